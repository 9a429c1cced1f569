// A resource folder made for one test: a fresh folder under the temporary
// path becomes the locator's folder, and on destruction its files are
// deleted, the folder removed and the locator's previous folder restored.
#pragma once

#include <windows.h>

#include <string>

#include "common/unique_handle.h"
#include "resource/bk_res_loader.h"

namespace fixture {

struct FindTraits {
  using type = HANDLE;
  static HANDLE invalid() { return INVALID_HANDLE_VALUE; }
  static void close(HANDLE h) { ::FindClose(h); }
};

class TempResFolder {
 public:
  TempResFolder() : previous_(BkResLoader::Instance()->GetResourcePath()) {
    char temp[MAX_PATH] = {};
    char name[MAX_PATH] = {};
    // The unique name comes as an empty file; the folder takes its place.
    if (::GetTempPathA(MAX_PATH, temp) && ::GetTempFileNameA(temp, "bkr", 0, name)) {
      ::DeleteFileA(name);
      if (::CreateDirectoryA(name, nullptr)) path_ = name;
    }
    BkResLoader::Instance()->SetResourcePath(path_.c_str());
  }
  ~TempResFolder() {
    BkResLoader::Instance()->SetResourcePath(previous_.c_str());
    if (path_.empty()) return;
    WIN32_FIND_DATAA found = {};
    {
      common::Unique<FindTraits> find(::FindFirstFileA((path_ + "\\*").c_str(), &found));
      if (find) {
        do {
          if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ::DeleteFileA(PathOf(found.cFileName).c_str());
        } while (::FindNextFileA(find.get(), &found));
      }
    }
    ::RemoveDirectoryA(path_.c_str());
  }
  TempResFolder(const TempResFolder&) = delete;
  TempResFolder& operator=(const TempResFolder&) = delete;

  // Empty when the folder could not be made.
  const std::string& path() const { return path_; }
  std::string PathOf(const std::string& name) const { return path_ + "\\" + name; }

  // Writes (or replaces) a file of the folder.
  bool Write(const std::string& name, const std::string& bytes) const {
    common::UniqueFile file(
        ::CreateFileA(PathOf(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    DWORD written = 0;
    return bytes.empty() ||
           (::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
            written == bytes.size());
  }
  bool Remove(const std::string& name) const { return ::DeleteFileA(PathOf(name).c_str()) != FALSE; }

 private:
  std::string previous_;
  std::string path_;
};

}  // namespace fixture
