#include "app/uninstall_entry.h"

#include <utility>

#include "common/file_identity.h"
#include "common/os_text.h"

namespace app {

namespace {

using Kind = EntryOwner::Kind;

constexpr wchar_t kUninstallString[] = L"UninstallString";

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

bool IsExistingFile(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(common::SystemPath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

EntryOwner Owner(Kind kind, std::string program = std::string(), bool byIdentity = false) {
  EntryOwner owner;
  owner.kind = kind;
  owner.program = std::move(program);
  owner.byIdentity = byIdentity;
  return owner;
}

}  // namespace

// Each program name the command may start is tried: quoted, the text up to
// the closing quote; unquoted, the text up to each blank, shortest first,
// then the whole text. The first that is the running file decides; else
// the first that exists is another installation's uninstaller; else the
// installation the command names is gone.
EntryOwner OwnerOfCommand(const std::string& command, const std::string& runningFile) {
  const size_t start = command.find_first_not_of(' ');
  if (start == std::string::npos) return Owner(Kind::kNoCommand);
  const bool quoted = command[start] == '"';
  const size_t nameStart = quoted ? start + 1 : start;
  std::string firstNamed;
  std::string firstExisting;
  bool existingByIdentity = false;
  for (size_t end = command.find(quoted ? '"' : ' ', nameStart);; end = command.find(' ', end + 1)) {
    const std::string candidate =
        command.substr(nameStart, end == std::string::npos ? std::string::npos : end - nameStart);
    const common::Sameness sameness = common::CompareFiles(candidate, runningFile);
    if (common::IsSame(sameness)) return Owner(Kind::kThisFile, candidate, sameness == common::Sameness::kSameFile);
    if (firstNamed.empty()) firstNamed = candidate;
    if (firstExisting.empty() && IsExistingFile(candidate)) {
      firstExisting = candidate;
      existingByIdentity = sameness == common::Sameness::kOtherFile;
    }
    if (quoted || end == std::string::npos) break;
  }
  if (!firstExisting.empty()) return Owner(Kind::kAnotherFile, firstExisting, existingByIdentity);
  return Owner(Kind::kGone, firstNamed);
}

EntryOwner OwnerOfEntry(HKEY root, const char* entry, const std::string& runningFile) {
  std::string command;
  const LSTATUS read = ReadCommand(root, entry, &command);
  // No entry, or no command in it: nothing names another installation.
  if (read == ERROR_FILE_NOT_FOUND) return Owner(Kind::kNoCommand);
  if (read != ERROR_SUCCESS) {
    // Only a value of another type is no text; any other failure leaves it
    // unknown what the entry starts.
    EntryOwner owner = Owner(read == ERROR_UNSUPPORTED_TYPE ? Kind::kUnreadable : Kind::kUnread);
    owner.error = static_cast<DWORD>(read);
    return owner;
  }
  return OwnerOfCommand(command, runningFile);
}

}  // namespace app
