// Finds the bytes of a numbered resource: a file "<id>.<type>" in the
// resource folder, or else the executable's own resource of that type.
#pragma once

#include <windows.h>

#include <string>

namespace resource {

class BkResLoader {
 public:
  static BkResLoader* Instance();

  // The folder, UTF-8. A null path gives an empty path, meaning no folder.
  void SetResourcePath(const char* path);
  const char* GetResourcePath() const { return m_strResourcePath.c_str(); }

  // The file "<folder>\<id>.<type>" of the resource folder. False when there
  // is no folder.
  bool BuildFileName(int id, const char* type, std::string& name) const;

  // The bytes of resource `id`: the folder's file, or else the executable's
  // resource of that type. `out` is the caller's empty buffer. On success it
  // holds the bytes (its size is the byte count; a zero byte follows the
  // data); on failure it is empty.
  BOOL LoadResourceData(int id, std::string& out, const char* type);
  // The same from the executable's resources alone, of the low 16 bits of
  // `id`.
  BOOL LoadModuleResourceData(int id, std::string& out, const char* type);

 private:
  BkResLoader() = default;
  BOOL LoadFileData(int id, std::string& out, const char* type);

  std::string m_strResourcePath;
};

}  // namespace resource
