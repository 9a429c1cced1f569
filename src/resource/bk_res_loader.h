// Finds the bytes of a numbered resource: a file in the resource folder, or
// the executable's own resources.
#pragma once

#include <windows.h>

#include <string>

class BkResLoader {
 public:
  static BkResLoader* Instance();

  void SetResourcePath(const char* path);
  const char* GetResourcePath() const { return m_strResourcePath.c_str(); }

 private:
  BkResLoader() = default;
  std::string m_strResourcePath;
};
