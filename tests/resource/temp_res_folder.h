// A resource folder made for one test: a fresh temporary folder becomes the
// locator's folder, and on destruction the folder goes with its files and
// the locator's previous folder comes back.
#pragma once

#include <string>

#include "resource/bk_res_loader.h"
#include "temp_folder.h"

namespace fixture {

class TempResFolder {
 public:
  TempResFolder() : previous_(resource::BkResLoader::Instance()->GetResourcePath()) {
    resource::BkResLoader::Instance()->SetResourcePath(folder_.path().c_str());
  }
  ~TempResFolder() { resource::BkResLoader::Instance()->SetResourcePath(previous_.c_str()); }
  TempResFolder(const TempResFolder&) = delete;
  TempResFolder& operator=(const TempResFolder&) = delete;

  const std::string& path() const { return folder_.path(); }
  std::string PathOf(const std::string& name) const { return folder_.File(name); }
  // Writes (or replaces) a file of the folder.
  bool Write(const std::string& name, const std::string& bytes) const { return folder_.Write(name, bytes); }
  bool Remove(const std::string& name) const { return folder_.Remove(name); }

 private:
  std::string previous_;
  test::TempFolder folder_;
};

}  // namespace fixture
