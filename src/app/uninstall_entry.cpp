#include "app/uninstall_entry.h"

#include "common/os_text.h"
#include "common/path_text.h"

namespace app {

namespace {

constexpr wchar_t kUninstallString[] = L"UninstallString";

// The path made full and, where the file exists, long: 8.3 names and
// relative parts name the same file as the long form.
common::WideText ComparablePath(const std::string& path) {
  const common::WideText full = common::FullPathName(common::Wide(path));
  if (full.empty()) return common::Wide(path);
  const common::WideText longForm = common::LongPathName(full);
  return longForm.empty() ? full : longForm;
}

// The entry's command with environment strings expanded, as the system
// expands it before it starts anything: asked for as text, the value of
// either text type comes back expanded.
LSTATUS ReadCommand(HKEY root, const char* entry, std::string* command) {
  const common::WideText key = common::Wide(entry);
  DWORD size = 0;
  LSTATUS status = ::RegGetValueW(root, key.c_str(), kUninstallString, RRF_RT_REG_SZ, nullptr, nullptr, &size);
  if (status != ERROR_SUCCESS) return status;
  common::WideText text(size / sizeof(wchar_t) + 1, L'\0');
  size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
  status = ::RegGetValueW(root, key.c_str(), kUninstallString, RRF_RT_REG_SZ, nullptr, &text[0], &size);
  if (status != ERROR_SUCCESS) return status;
  text.resize(size / sizeof(wchar_t));
  while (!text.empty() && text.back() == L'\0') text.pop_back();
  *command = common::Utf8(text);
  return ERROR_SUCCESS;
}

}  // namespace

bool SamePath(const std::string& a, const std::string& b) {
  const common::WideText left = ComparablePath(a);
  const common::WideText right = ComparablePath(b);
  return ::CompareStringOrdinal(left.c_str(), static_cast<int>(left.size()), right.c_str(),
                                static_cast<int>(right.size()), TRUE) == CSTR_EQUAL;
}

// A quoted program name is the text up to the closing quote; an unquoted
// one may end at any blank, shortest first, or be the whole text. When none
// names `program`, `named` is the first name tried.
bool CommandStarts(const std::string& command, const std::string& program, std::string* named) {
  named->clear();
  const size_t start = command.find_first_not_of(' ');
  if (start == std::string::npos) return false;
  if (command[start] == '"') {
    const size_t end = command.find('"', start + 1);
    *named = command.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
    return SamePath(*named, program);
  }
  for (size_t end = command.find(' ', start);; end = command.find(' ', end + 1)) {
    const std::string candidate = command.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (named->empty()) *named = candidate;
    if (SamePath(candidate, program)) {
      *named = candidate;
      return true;
    }
    if (end == std::string::npos) return false;
  }
}

EntryOwner OwnerOfEntry(HKEY root, const char* entry, const std::string& runningFile) {
  EntryOwner owner;
  std::string command;
  const LSTATUS read = ReadCommand(root, entry, &command);
  // No entry, or no command in it: nothing names another installation.
  if (read == ERROR_FILE_NOT_FOUND || (read == ERROR_SUCCESS && command.find_first_not_of(' ') == std::string::npos)) {
    owner.kind = EntryOwner::Kind::kNoCommand;
  } else if (read != ERROR_SUCCESS) {
    owner.error = static_cast<DWORD>(read);
  } else {
    owner.kind = CommandStarts(command, runningFile, &owner.program) ? EntryOwner::Kind::kThisFile
                                                                     : EntryOwner::Kind::kAnotherFile;
  }
  return owner;
}

}  // namespace app
