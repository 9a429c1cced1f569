#include "sweep_world.h"

#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "common/os_text.h"
#include "common/unique_handle.h"
#include "e2e_support.h"

namespace sweep {

namespace {

using common::Utf8;
using common::Wide;
using common::WideText;

constexpr char kUninstallParent[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
constexpr char kClassNeighbour[] = "ORVANE.Document";
constexpr char kEntryNeighbour[] = "orvane-helper";
constexpr char kNeighbourFolder[] = "C:\\orvane-e2e\\Neighbour";
constexpr char kForeignStartMenuFile[] = "Foreign.txt";
constexpr char kNeighbourShortcut[] = "Lumetra Guide.lnk";
// The main program's stand-in writes the close requests it receives here.
constexpr char kStandInLog[] = "messages.log";
// Removal scripts in the temporary folder: one of a run ended by force an
// hour ago, the product's to remove, and one of a run that may still be
// going, which is not.
constexpr char kOldScript[] = "orvane-00000000000000aa.bat";
constexpr char kFreshScript[] = "orvane-00000000000000bb.bat";
constexpr ULONGLONG kHourIn100Ns = 36000000000ull;
// What an earlier run put after the names of the files it moved aside and
// could have neither deleted at the restart nor moved back.
constexpr char kEarlierRunsStamp[] = ".00000000000000a1.del";

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

bool SamePath(const std::string& a, const std::string& b) { return Lower(a) == Lower(b); }

// "name.1a2b3c4d5e6f7a8b.del" beside `path`, as a file moved aside is named.
bool IsMovedAsideCopyOf(const std::string& candidate, const std::string& path) {
  constexpr size_t kSuffix = 1 + 16 + 4;
  if (candidate.size() != path.size() + kSuffix || !SamePath(candidate.substr(0, path.size()), path)) return false;
  const std::string suffix = candidate.substr(path.size());
  if (suffix[0] != '.' || suffix.compare(17, 4, ".del") != 0) return false;
  return std::all_of(suffix.begin() + 1, suffix.begin() + 17,
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

void CaptureFiles(const std::string& folder, std::map<std::string, std::string>* files) {
  WIN32_FIND_DATAW found;
  common::UniqueFind search(::FindFirstFileW(common::SystemPath(folder + "\\*").c_str(), &found));
  if (!search) return;
  do {
    const std::string name = Utf8(WideText(found.cFileName));
    if (name == "." || name == "..") continue;
    const std::string path = folder + "\\" + name;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      (*files)[path] = "<folder>";
      CaptureFiles(path, files);
    } else {
      (*files)[path] = e2e::ReadText(path);
    }
  } while (::FindNextFileW(search.get(), &found));
}

std::string Hex(const BYTE* data, DWORD size) {
  std::string text;
  char digits[3];
  for (DWORD i = 0; i < size; ++i) {
    std::snprintf(digits, sizeof(digits), "%02x", data[i]);
    text += digits;
  }
  return text;
}

// Every key below `path` and every value in them.
void CaptureKey(HKEY root, const std::string& rootName, const std::string& path,
                std::map<std::string, std::string>* entries) {
  common::UniqueHkey key;
  if (::RegOpenKeyExW(root, Wide(path).c_str(), 0, KEY_READ, key.put()) != ERROR_SUCCESS) return;
  const std::string name = rootName + "\\" + path;
  (*entries)[name] = "<key>";
  for (DWORD i = 0;; ++i) {
    wchar_t valueName[16384];
    DWORD nameLength = 16384;
    BYTE data[4096];
    DWORD size = sizeof(data);
    DWORD type = 0;
    if (::RegEnumValueW(key.get(), i, valueName, &nameLength, nullptr, &type, data, &size) != ERROR_SUCCESS) break;
    (*entries)[name + "\\:" + Utf8(valueName, nameLength)] = std::to_string(type) + ":" + Hex(data, size);
  }
  std::vector<std::string> children;
  for (DWORD i = 0;; ++i) {
    wchar_t child[256];
    DWORD length = 256;
    if (::RegEnumKeyExW(key.get(), i, child, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    children.push_back(Utf8(child, length));
  }
  for (const std::string& child : children) CaptureKey(root, rootName, path + "\\" + child, entries);
}

bool SetString(HKEY root, const std::string& path, const char* name, const std::string& value) {
  common::UniqueHkey key;
  if (::RegCreateKeyExW(root, Wide(path).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.put(), nullptr) !=
      ERROR_SUCCESS)
    return false;
  const WideText text = Wide(value);
  return ::RegSetValueExW(key.get(), name ? Wide(name).c_str() : nullptr, 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

std::string EntryNeighbourKey() { return std::string(kUninstallParent) + "\\" + kEntryNeighbour; }

// Written an hour ago.
bool AgeByAnHour(const std::string& path) {
  common::UniqueFile file(::CreateFileW(common::SystemPath(path).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  FILETIME now;
  ::GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER time;
  time.LowPart = now.dwLowDateTime;
  time.HighPart = now.dwHighDateTime;
  time.QuadPart -= kHourIn100Ns;
  const FILETIME then = {time.LowPart, time.HighPart};
  return file && ::SetFileTime(file.get(), &then, &then, &then);
}

std::string ScriptPath(const char* name) { return e2e::RemovalScriptFolder() + "\\" + name; }

}  // namespace

e2e::InstallOptions SweepOptions() {
  e2e::InstallOptions options;
  options.folderName = "Lumetra Program";
  options.shellSubkey = true;
  options.entrySubkey = true;
  options.extraStartMenuFiles = {kForeignStartMenuFile};
  // The uninstall shortcut by both its names: the true one, and the one an
  // ANSI installer gives it on this machine.
  options.uninstallShortcutNames = {e2e::kUninstallShortcutName};
  const std::string ansi = e2e::AnsiUninstallShortcutName();
  if (!ansi.empty() && ansi != e2e::kUninstallShortcutName) options.uninstallShortcutNames.push_back(ansi);
  return options;
}

namespace {

std::string Desktop() { return e2e::ShellFolder(CSIDL_COMMON_DESKTOPDIRECTORY); }

// The restart's operations, source and target each: the list may end with
// an empty string of its own, which is no operation.
std::vector<std::pair<std::string, std::string>> Operations(const std::vector<std::string>& list) {
  std::vector<std::pair<std::string, std::string>> operations;
  for (size_t i = 0; i + 1 < list.size(); i += 2) operations.emplace_back(list[i], list[i + 1]);
  return operations;
}

void RemoveNeighbours() {
  for (const char* script : {kOldScript, kFreshScript}) ::DeleteFileW(common::SystemPath(ScriptPath(script)).c_str());
  ::RegDeleteTreeW(HKEY_CLASSES_ROOT, Wide(kClassNeighbour).c_str());
  ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, Wide(EntryNeighbourKey()).c_str());
  ::DeleteFileW(common::SystemPath(Desktop() + "\\" + kNeighbourShortcut).c_str());
}

}  // namespace

World::World() : installation_(SweepOptions()) {}

World::~World() { Clear(); }

void World::Clear() {
  // Copies of the shortcuts moved aside by a case, which the restart
  // would delete, go now.
  for (const std::string& file : ProductFiles()) {
    const std::string folder = file.substr(0, file.rfind('\\'));
    for (const std::string& name : e2e::NamesIn(folder, "*.del"))
      if (IsMovedAsideCopyOf(folder + "\\" + name, file))
        ::DeleteFileW(common::SystemPath(folder + "\\" + name).c_str());
  }
  e2e::Installation::Clean();
  RemoveNeighbours();
  TakeLeftoverScripts();
  restartList_.Restore();
}

bool World::Stage() {
  Clear();
  if (!installation_.Stage() || !e2e::MakeFolders(kNeighbourFolder)) return false;
  const std::string decoy = std::string(kNeighbourFolder) + "\\uninstall.exe";
  e2e::WriteText(decoy, "another product's uninstaller");
  e2e::WriteText(Desktop() + "\\" + kNeighbourShortcut, "another program's shortcut");
  e2e::WriteText(ScriptPath(kOldScript), "rem a run ended by force");
  e2e::WriteText(ScriptPath(kFreshScript), "rem a run that may still be going");
  for (const std::string& file :
       {installation_.InFolder("orvaneconf.dll"), installation_.DesktopShortcut(), installation_.StartMenuShortcut()})
    e2e::WriteText(file + kEarlierRunsStamp, "moved aside by an earlier run");
  return e2e::Exists(decoy) && AgeByAnHour(ScriptPath(kOldScript)) &&
         e2e::SetAttributes(installation_.InFolder("orvane.ini"), FILE_ATTRIBUTE_READONLY) &&
         e2e::Installation::SetUninstallString(installation_.Uninstaller() + " /S") &&
         SetString(HKEY_CLASSES_ROOT, kClassNeighbour, nullptr, "Lumetra document") &&
         SetString(HKEY_LOCAL_MACHINE, EntryNeighbourKey(), "UninstallString", "\"" + decoy + "\"");
}

State World::Capture() const {
  State state;
  CaptureFiles(e2e::kInstallRoot, &state.files);
  CaptureFiles(installation_.StartMenu(), &state.files);
  state.files[installation_.StartMenu()] = e2e::Exists(installation_.StartMenu()) ? "<folder>" : "<gone>";
  for (const std::string& name : e2e::NamesIn(Desktop())) {
    const std::string path = Desktop() + "\\" + name;
    state.files[path] = e2e::ReadText(path);
  }
  for (const std::string& name : e2e::RemovalScripts()) {
    const std::string path = ScriptPath(name.c_str());
    state.files[path] = e2e::ReadText(path);
  }
  CaptureKey(HKEY_LOCAL_MACHINE, "HKLM", kUninstallParent, &state.registry);
  CaptureKey(HKEY_CLASSES_ROOT, "HKCR", e2e::kClassKey, &state.registry);
  CaptureKey(HKEY_CLASSES_ROOT, "HKCR", kClassNeighbour, &state.registry);
  state.pendingRenames = e2e::PendingRenames();
  return state;
}

std::vector<std::string> World::ProductFiles() const {
  std::vector<std::string> files = {installation_.DesktopShortcut(), installation_.StartMenuShortcut(),
                                    installation_.Uninstaller()};
  for (const std::string& name : installation_.UninstallShortcutNames()) files.push_back(installation_.OnDesktop(name));
  for (const char* name : e2e::kProgramFiles) files.push_back(installation_.InFolder(name));
  return files;
}

bool World::IsProductFile(const std::string& path) const {
  for (const std::string& file : ProductFiles())
    if (SamePath(path, file) || IsMovedAsideCopyOf(path, file)) return true;
  return false;
}

bool World::IsProductPath(const std::string& path) const {
  if (IsProductFile(path) || SamePath(path, installation_.StartMenu()) || SamePath(path, ScriptPath(kOldScript)) ||
      SamePath(path, installation_.InFolder(kStandInLog)))
    return true;
  // The product's key trees.
  const std::string entry = Lower("HKLM\\" + std::string(e2e::kUninstallKey));
  const std::string classKey = Lower("HKCR\\" + std::string(e2e::kClassKey));
  const std::string lower = Lower(path);
  for (const std::string& tree : {entry, classKey})
    if (lower == tree || lower.compare(0, tree.size() + 1, tree + "\\") == 0) return true;
  return false;
}

std::vector<std::string> World::Changed(const State& before, const State& after) {
  std::vector<std::string> changes;
  const auto compare = [&changes](const std::map<std::string, std::string>& was,
                                  const std::map<std::string, std::string>& is) {
    for (const auto& entry : was) {
      const auto now = is.find(entry.first);
      if (now == is.end()) {
        changes.push_back("gone: " + entry.first);
      } else if (now->second != entry.second) {
        changes.push_back("changed: " + entry.first);
      }
    }
    for (const auto& entry : is)
      if (was.find(entry.first) == was.end()) changes.push_back("new: " + entry.first);
  };
  compare(before.files, after.files);
  compare(before.registry, after.registry);
  if (Operations(before.pendingRenames) != Operations(after.pendingRenames))
    changes.push_back("changed: the restart's list");
  return changes;
}

std::vector<std::string> World::ChangedOutside(const State& before, const State& after) const {
  std::vector<std::string> changes;
  for (const std::string& change : Changed(before, after)) {
    const std::string path = change.substr(change.find(": ") + 2);
    if (path != "the restart's list" && !IsProductPath(path)) changes.push_back(change);
  }
  // The restart's list only grows, and only by deletions of the product's
  // items.
  const auto was = Operations(before.pendingRenames);
  const auto is = Operations(after.pendingRenames);
  if (is.size() < was.size() || !std::equal(was.begin(), was.end(), is.begin())) {
    changes.push_back("the restart's list lost an operation");
    return changes;
  }
  for (size_t i = was.size(); i < is.size(); ++i) {
    std::string source = is[i].first;
    if (source.compare(0, 4, "\\??\\") == 0) source.erase(0, 4);
    if (!IsProductPath(source) || !is[i].second.empty())
      changes.push_back("the restart's list: " + is[i].first + " -> " + is[i].second);
  }
  return changes;
}

std::vector<std::string> World::ProductLeft() const {
  std::vector<std::string> left;
  for (const std::string& file : ProductFiles()) {
    if (SamePath(file, installation_.Uninstaller())) continue;
    if (e2e::Exists(file) && !e2e::IsPendingDeletion(file)) left.push_back(file);
    const std::string folder = file.substr(0, file.rfind('\\'));
    for (const std::string& name : e2e::NamesIn(folder, (file.substr(folder.size() + 1) + ".*.del").c_str())) {
      const std::string copy = folder + "\\" + name;
      if (IsMovedAsideCopyOf(copy, file) && !e2e::IsPendingDeletion(copy)) left.push_back(copy + " (moved aside)");
    }
  }
  // The Start-menu folder stays for the foreign file, and only for it;
  // what waits in it for the restart does not count.
  const std::string startMenu = installation_.StartMenu();
  std::vector<std::string> staying;
  for (const std::string& name : e2e::NamesIn(startMenu))
    if (!e2e::IsPendingDeletion(startMenu + "\\" + name)) staying.push_back(name);
  if (e2e::Exists(startMenu) && !e2e::IsPendingDeletion(startMenu) &&
      staying != std::vector<std::string>{kForeignStartMenuFile})
    left.push_back(startMenu);
  if (e2e::KeyExists(HKEY_CLASSES_ROOT, e2e::kClassKey)) left.push_back("HKCR\\" + std::string(e2e::kClassKey));
  if (e2e::KeyExists(HKEY_LOCAL_MACHINE, e2e::kUninstallKey))
    left.push_back("HKLM\\" + std::string(e2e::kUninstallKey));
  return left;
}

std::string World::EntryCommand() {
  wchar_t command[1024] = {};
  DWORD size = sizeof(command) - sizeof(wchar_t);
  if (::RegGetValueW(HKEY_LOCAL_MACHINE, Wide(e2e::kUninstallKey).c_str(), L"UninstallString",
                     RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr, command, &size) != ERROR_SUCCESS)
    return std::string();
  return Utf8(WideText(command));
}

std::string World::EntryWithoutUninstaller() const {
  std::string named = EntryCommand();
  if (!named.empty() && named[0] == '"') named.erase(0, 1);
  const std::string uninstaller = installation_.Uninstaller();
  if (!SamePath(named.substr(0, uninstaller.size()), uninstaller) || e2e::Exists(uninstaller)) return std::string();
  return "the uninstall entry starts " + uninstaller + ", which is gone";
}

std::vector<std::string> World::TakeLeftoverScripts() {
  std::vector<std::string> scripts;
  for (const std::string& name : e2e::RemovalScripts()) {
    if (name == kOldScript || name == kFreshScript) continue;
    ::DeleteFileW(common::SystemPath(ScriptPath(name.c_str())).c_str());
    scripts.push_back(name);
  }
  return scripts;
}

std::vector<std::string> World::ProductScripts() {
  std::vector<std::string> scripts;
  for (const std::string& name : e2e::RemovalScripts())
    if (name != kFreshScript) scripts.push_back(ScriptPath(name.c_str()));
  return scripts;
}

void World::AgeProductScripts() {
  for (const std::string& script : ProductScripts()) AgeByAnHour(script);
}

}  // namespace sweep
