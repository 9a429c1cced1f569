// A uniquely named folder under the temporary path that removes itself and
// the files written into it, and a guard that points the resource locator
// at a folder for one test.
#pragma once

#include <windows.h>

#include <string>

#include "common/os_text.h"
#include "common/unique_handle.h"
#include "resource/bk_res_loader.h"

namespace test {

class TempFolder {
 public:
  // The folder's name starts with `tag` (UTF-8), and its path is padded to
  // `pathLength` bytes when it is shorter.
  explicit TempFolder(size_t pathLength = 0, const char* tag = "bkres-") {
    static unsigned counter = 0;
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    do {
      path_ = common::Utf8(common::WideText(temp)) + tag + std::to_string(::GetCurrentProcessId()) + "-" +
              std::to_string(++counter);
      if (path_.size() < pathLength) path_.append(pathLength - path_.size(), 'p');
    } while (!::CreateDirectoryW(common::SystemPath(path_).c_str(), nullptr) &&
             ::GetLastError() == ERROR_ALREADY_EXISTS);
  }
  ~TempFolder() {
    WIN32_FIND_DATAW found = {};
    {
      common::UniqueFind find(::FindFirstFileW(common::SystemPath(File("*")).c_str(), &found));
      if (find) {
        do {
          const std::string name = common::Utf8(common::WideText(found.cFileName));
          if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            ::DeleteFileW(common::SystemPath(File(name)).c_str());
        } while (::FindNextFileW(find.get(), &found));
      }
    }
    ::RemoveDirectoryW(common::SystemPath(path_).c_str());
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "\\" + name; }

  // Writes `bytes` to the file `name`, replacing what was there.
  bool Write(const std::string& name, const std::string& bytes) const {
    common::UniqueFile file(Create(name));
    DWORD written = 0;
    return file && (bytes.empty() ||
                    (::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                     written == bytes.size()));
  }
  bool Remove(const std::string& name) const { return ::DeleteFileW(common::SystemPath(File(name)).c_str()) != FALSE; }

  // A file of `size` bytes that takes no room on disk: only its end is set.
  bool WriteSparse(const std::string& name, LONGLONG size) const {
    common::UniqueFile file(Create(name));
    LARGE_INTEGER end = {};
    end.QuadPart = size;
    return file && ::SetFilePointerEx(file.get(), end, nullptr, FILE_BEGIN) && ::SetEndOfFile(file.get());
  }

 private:
  HANDLE Create(const std::string& name) const {
    return ::CreateFileW(common::SystemPath(File(name)).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  }

  std::string path_;
};

// Sets the locator's folder for one scope and empties it afterwards.
class ResourcePathScope {
 public:
  explicit ResourcePathScope(const std::string& path) {
    resource::BkResLoader::Instance()->SetResourcePath(path.c_str());
  }
  ~ResourcePathScope() { resource::BkResLoader::Instance()->SetResourcePath(nullptr); }
  ResourcePathScope(const ResourcePathScope&) = delete;
  ResourcePathScope& operator=(const ResourcePathScope&) = delete;
};

}  // namespace test
