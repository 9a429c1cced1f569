#include "common/file_identity.h"

#include "common/os_text.h"
#include "common/path_text.h"
#include "common/unique_handle.h"

namespace common {

namespace {

// The path made full and, where the file exists, long: 8.3 names and
// relative parts name the same file as the long form.
WideText ComparablePath(const std::string& path) {
  const WideText full = FullPathName(Wide(path));
  if (full.empty()) return Wide(path);
  const WideText longForm = LongPathName(full);
  return longForm.empty() ? full : longForm;
}

}  // namespace

// No access asked for, only the attributes: a file in use, even one held
// without sharing, still answers; folders need the backup flag to open.
bool ReadFileIdentity(const std::string& path, FileIdentity* identity) {
  UniqueFile file(::CreateFileW(SystemPath(path).c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION information;
  if (!file || !::GetFileInformationByHandle(file.get(), &information)) return false;
  identity->volume = information.dwVolumeSerialNumber;
  identity->indexHigh = information.nFileIndexHigh;
  identity->indexLow = information.nFileIndexLow;
  return true;
}

bool SamePathText(const std::string& a, const std::string& b) {
  const WideText left = ComparablePath(a);
  const WideText right = ComparablePath(b);
  return ::CompareStringOrdinal(left.c_str(), static_cast<int>(left.size()), right.c_str(),
                                static_cast<int>(right.size()), TRUE) == CSTR_EQUAL;
}

Sameness CompareFiles(const std::string& a, const std::string& b) {
  FileIdentity left;
  FileIdentity right;
  if (ReadFileIdentity(a, &left) && ReadFileIdentity(b, &right))
    return left == right ? Sameness::kSameFile : Sameness::kOtherFile;
  return SamePathText(a, b) ? Sameness::kSamePathText : Sameness::kOtherPathText;
}

}  // namespace common
