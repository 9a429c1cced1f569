#include "app/file_removal.h"

#include "common/os_text.h"
#include "common/unique_handle.h"

namespace app {

namespace {

// Names tried when a file is moved aside and the first one is taken.
constexpr int kMoveAsideAttempts = 16;

bool IsAbsence(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

std::string InUse(DWORD error) { return "in use (error " + std::to_string(error) + ")"; }

}  // namespace

std::string FailureText(DWORD error) { return "failed (error " + std::to_string(error) + ")"; }

std::string DeleteFileOutcome(const std::string& path) {
  if (::DeleteFileW(common::SystemPath(path).c_str())) return "removed";
  const DWORD error = ::GetLastError();
  return IsAbsence(error) ? "absent" : FailureText(error);
}

std::string DeleteKeyOutcome(HKEY parent, const char* name) {
  common::UniqueHkey key;
  const common::WideText wideName = common::Wide(name);
  const LSTATUS opened = ::RegOpenKeyExW(parent, wideName.c_str(), 0, KEY_READ, key.put());
  if (opened == ERROR_FILE_NOT_FOUND) return "absent";
  DWORD subkeys = 0;
  if (opened == ERROR_SUCCESS &&
      ::RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr) == ERROR_SUCCESS &&
      subkeys > 0)
    return "kept (not empty)";
  key.reset();
  const LSTATUS deleted = ::RegDeleteKeyW(parent, wideName.c_str());
  if (deleted == ERROR_SUCCESS) return "removed";
  return deleted == ERROR_FILE_NOT_FOUND ? "absent" : FailureText(static_cast<DWORD>(deleted));
}

std::string DeleteSubkeyOutcome(LSTATUS parentOpened, HKEY parent, const char* name) {
  if (parentOpened == ERROR_SUCCESS) return DeleteKeyOutcome(parent, name);
  const DWORD error = static_cast<DWORD>(parentOpened);
  return IsAbsence(error) ? "absent" : FailureText(error);
}

std::string RemoveFolderOutcome(const std::string& path) {
  if (::RemoveDirectoryW(common::SystemPath(path).c_str())) return "removed";
  const DWORD error = ::GetLastError();
  if (IsAbsence(error)) return "absent";
  return error == ERROR_DIR_NOT_EMPTY ? "kept (not empty)" : FailureText(error);
}

void ClearReadOnly(const std::string& path) {
  const common::WideText system = common::SystemPath(path);
  const DWORD attributes = ::GetFileAttributesW(system.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
    ::SetFileAttributesW(system.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
}

std::string MoveAside(const std::string& path, DWORD* error) {
  const DWORD seed = ::GetTickCount() ^ (::GetCurrentProcessId() << 16);
  for (int attempt = 0; attempt < kMoveAsideAttempts; ++attempt) {
    char suffix[16] = {};  // wsprintfA writes at most 1024 bytes; this takes 14
    ::wsprintfA(suffix, ".%08lx.del", static_cast<unsigned long>(seed + static_cast<DWORD>(attempt) * 0x9E3779B9u));
    const std::string aside = path + suffix;
    if (::MoveFileExW(common::SystemPath(path).c_str(), common::SystemPath(aside).c_str(), 0)) return aside;
    *error = ::GetLastError();
    if (*error != ERROR_ALREADY_EXISTS && *error != ERROR_FILE_EXISTS) return std::string();
  }
  return std::string();
}

bool ScheduleDeletionAtRestart(const std::string& path, DWORD* error) {
  if (::MoveFileExW(common::SystemPath(path).c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT)) return true;
  *error = ::GetLastError();
  return false;
}

std::string RemoveProgramFile(const std::string& path, bool* scheduled) {
  *scheduled = false;
  ClearReadOnly(path);
  if (::DeleteFileW(common::SystemPath(path).c_str())) return "removed";
  const DWORD deleteError = ::GetLastError();
  if (IsAbsence(deleteError)) return "absent";

  // In use: only a moved-aside name may be scheduled, since a reinstall
  // before the restart would put a new file under the original one.
  DWORD error = 0;
  const std::string aside = MoveAside(path, &error);
  if (!aside.empty()) {
    if (!ScheduleDeletionAtRestart(aside, &error))
      return "moved aside to " + aside + ", restart deletion " + FailureText(error);
    *scheduled = true;
    return InUse(deleteError) + ", moved aside to " + aside + ", scheduled for deletion at restart";
  }
  const DWORD moveError = error;
  if (!ScheduleDeletionAtRestart(path, &error)) return FailureText(deleteError);
  *scheduled = true;
  return InUse(deleteError) + ", move aside refused (error " + std::to_string(moveError) +
         "), original name scheduled for deletion at restart";
}

}  // namespace app
