#include "app/zelka_module.h"

#include <knownfolders.h>
#include <shlobj.h>

#include <cstdlib>
#include <cwchar>
#include <utility>
#include <vector>

#include "app/exit_codes.h"
#include "app/file_removal.h"
#include "app/self_delete_script.h"
#include "cmdline/elevation.h"
#include "common/os_text.h"
#include "common/path_text.h"
#include "common/system_library.h"
#include "resource/bk_res_loader.h"
#include "skin/bk_skin_kit.h"

namespace app {

using cmdline::CCmdLineParser;
using cmdline::CheckElevationWith;
using cmdline::NeedElevation;
using resource::BkResLoader;
using skin::BkSkinKitLoad;
using skin::kBkSkinsId;
using skin::kBkStringTableId;
using skin::kBkStylesId;
using skin::LoadSkinKit;

namespace {

constexpr char kUninstallKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
constexpr char kUninstallEntry[] = "orvane";
constexpr char kClassKey[] = "ORVANE";
constexpr char kClassShellKey[] = "shell";
constexpr char kShortcutName[] = "Lumetra.lnk";
// "卸载.lnk" under its true name, which a Unicode installer gives it; an
// ANSI installer writes the code-page-936 bytes of that name instead, which
// the system reads in the ANSI code page of the machine it runs on.
constexpr char kUninstallShortcutName[] = "\xE5\x8D\xB8\xE8\xBD\xBD.lnk";
constexpr char kUninstallShortcutAnsiBytes[] = "\xD0\xB6\xD4\xD8.lnk";
constexpr char kStartMenuFolder[] = "Lumetra";
constexpr const char* kProgramFiles[] = {"orvane.exe", "orvaneconf.dll", "orvane.ini"};
constexpr char kUninstallerName[] = "uninstall.exe";
constexpr char kScriptName[] = "delselt.bat";
constexpr char kResourceFolder[] = "res";
constexpr char kLogSwitch[] = "log";

// "请使用管理员账户运行本软件"
constexpr wchar_t kRunAsAdministratorMessage[] =
    L"\u8BF7\u4F7F\u7528\u7BA1\u7406\u5458\u8D26\u6237\u8FD0\u884C\u672C\u8F6F\u4EF6";

// As long as a moved-aside name: ".1a2b3c4d.del".
constexpr char kMovedAsideSuffixSample[] = ".00000000.del";

// The command interpreter, run in the installation folder, reaches a file
// there only while the file's full path is shorter than MAX_PATH.
bool ReachableByScript(const std::string& path) { return common::Wide(path).size() < MAX_PATH; }

std::string InFolder(const std::string& folder, const char* name) { return folder + "\\" + name; }

// An all-users shell folder, created when missing; empty when the lookup
// fails.
std::string ShellFolder(REFKNOWNFOLDERID folder) {
  common::UniqueCoTaskText path;
  if (FAILED(::SHGetKnownFolderPath(folder, KF_FLAG_CREATE, nullptr, path.put())) || !path) return std::string();
  return common::Utf8(path.get(), std::wcslen(path.get()));
}

// Each name the uninstall shortcut may have on this machine, once.
std::vector<std::string> UninstallShortcutNames() {
  std::vector<std::string> names;
  std::string ansi;
  if (common::Utf8FromCodePage(kUninstallShortcutAnsiBytes, CP_ACP, &ansi)) names.push_back(ansi);
  if (ansi != kUninstallShortcutName) names.push_back(kUninstallShortcutName);
  return names;
}

void AllowDropMessages() {
  using ChangeWindowMessageFilterFn = BOOL(WINAPI*)(UINT, DWORD);
  HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
  if (!user32) return;
  // Through void* because the looked-up address has no prototype.
  const auto filter = reinterpret_cast<ChangeWindowMessageFilterFn>(
      reinterpret_cast<void*>(::GetProcAddress(user32, "ChangeWindowMessageFilter")));
  if (!filter) return;
  constexpr DWORD kAdd = 1;  // MSGFLT_ADD
  filter(0x0049, kAdd);      // WM_COPYGLOBALDATA
  filter(WM_DROPFILES, kAdd);
}

std::string MainProgramOutcome(const MainProgramStop& stop) {
  using End = MainProgramStop::End;
  const std::string after = " after " + std::to_string(stop.elapsedMs) + " ms";
  switch (stop.end) {
    case End::kNotRunning:
      return "not running";
    case End::kProcessEnded:
      return "close request sent, process ended" + after;
    case End::kGoneOnPoll:
      return "close request sent, gone on poll" + after;
    case End::kTimeBound:
      return "close request sent, time bound reached" + after;
    case End::kObjectFailed:
      break;
  }
  return "shared object " + FailureText(stop.error) + after;
}

// Deletes a script that could not be written whole or started: a cut-off
// script must never run, and one that never runs must not stay.
bool DiscardScript(common::UniqueFile& file, const std::string& script, std::string* outcome, const std::string& why) {
  file.reset();
  ::DeleteFileW(common::SystemPath(script).c_str());
  *outcome = why + ", removed and not started";
  return false;
}

bool WriteScriptFile(const std::string& script, const std::string& text, std::string* outcome) {
  common::UniqueFile file(::CreateFileW(common::SystemPath(script).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    *outcome = "not written, " + FailureText(::GetLastError());
    return false;
  }
  DWORD written = 0;
  if (!::WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr))
    return DiscardScript(file, script, outcome, "write " + FailureText(::GetLastError()));
  if (written != text.size())
    return DiscardScript(file, script, outcome,
                         "cut short (" + std::to_string(written) + " of " + std::to_string(text.size()) + " bytes)");
  *outcome = "written";
  return true;
}

}  // namespace

HRESULT CZelkaModule::Init(HINSTANCE instance) {
  const HRESULT hr = CAppModule::Init(instance);
  if (FAILED(hr)) return hr;
  m_strModulePath = common::ModuleFileName(nullptr);
  if (m_strModulePath.empty()) return E_FAIL;
  m_strModuleDir = common::DirectoryOf(m_strModulePath);
  return hr;
}

HRESULT CZelkaModule::ParseCommandLine(const wchar_t* text) {
  if (!text || !m_cmdLine.Parse(common::Utf8(text, std::wcslen(text)).c_str())) return E_FAIL;
  const std::string* log = LogSwitchPath();
  if (log) {
    const std::string full = common::FullPath(*log);
    if (!full.empty()) m_cmdLine.SetValue(kLogSwitch, full.c_str());
  }
  return S_OK;
}

// A bare "-log" has the parser's value "1" and names no file.
const std::string* CZelkaModule::LogSwitchPath() const {
  const std::string* path = m_cmdLine.GetSwitches().Lookup(kLogSwitch);
  return path && !path->empty() && *path != "1" ? path : nullptr;
}

BOOL CZelkaModule::CheckElevation() {
  return CheckElevationWith(
      NeedElevation(),
      [this] {
        return m_cmdLine.Relaunch(m_strModulePath, CCmdLineParser::StartAs::kAdministrator, CCmdLineParser::Wait::kNo);
      },
      [] { ::MessageBoxW(nullptr, kRunAsAdministratorMessage, nullptr, MB_OK); });
}

void CZelkaModule::LoadRichEdit() {
  if (!m_hRichEdit) m_hRichEdit.reset(common::LoadSystemLibrary("RICHED20.DLL"));
}

int CZelkaModule::Uninstall() {
  OpenLog();
  SetResourceFolder();
  const InstanceCheck instance = CheckSingleInstance();
  if (instance != InstanceCheck::kAlone) {
    m_log.Finish(false);
    return instance == InstanceCheck::kMarkerFailed ? kExitMarkerFailed : kExitDone;
  }
  StopMainProgram();
  LoadSkinResources();
  AllowDropMessages();
  RemoveRegistryKeys();
  RemoveShortcuts();
  const bool restartNeeded = RemoveProgramFiles();
  RemoveUninstaller();
  m_log.Finish(restartNeeded);
  std::exit(kExitDone);
}

void CZelkaModule::OpenLog() {
  const std::string* path = LogSwitchPath();
  if (!path || !m_log.Open(*path)) return;
  m_log.Write("started: " + m_strModulePath);
}

void CZelkaModule::SetResourceFolder() {
  const std::string path = common::ModuleFileName(GetModuleInstance());
  if (path.empty()) return;
  const std::string folder = common::DirectoryOf(path) + kResourceFolder;
  if (!common::PathExists(folder)) {
    m_log.Write("resource folder " + folder + ": absent");
    return;
  }
  BkResLoader::Instance()->SetResourcePath(folder.c_str());
  m_log.Write("resource folder " + folder + ": used");
}

InstanceCheck CZelkaModule::CheckSingleInstance() {
  DWORD error = 0;
  const InstanceCheck check = CreateInstanceMarker(m_instanceMark, &error);
  switch (check) {
    case InstanceCheck::kAlone:
      m_log.Write("single instance: marker created");
      break;
    case InstanceCheck::kAnotherRunning:
      m_log.Write("single instance: another uninstaller is running");
      break;
    case InstanceCheck::kMarkerFailed:
      m_log.Write("single instance: marker not created, " + FailureText(error));
      break;
  }
  return check;
}

void CZelkaModule::StopMainProgram() { m_log.Write("main program: " + MainProgramOutcome(AskMainProgramToClose())); }

void CZelkaModule::LoadSkinResources() {
  const BkSkinKitLoad load = LoadSkinKit();
  if (!m_log.IsOpen()) return;
  struct File {
    int id;
    const char* what;
    BOOL loaded;
  };
  const File files[] = {{kBkStringTableId, "strings", load.strings},
                        {kBkSkinsId, "skins", load.skins},
                        {kBkStylesId, "styles", load.styles}};
  for (const File& file : files) {
    // A file that is there but did not load was malformed or refused by
    // the reader's bounds.
    std::string path;
    const bool present = BkResLoader::Instance()->BuildFileName(file.id, "xml", path) && common::PathExists(path);
    m_log.Write("resource " + std::to_string(file.id) + ".xml (" + file.what + "): " +
                (file.loaded ? "loaded"
                 : present   ? "malformed or refused"
                             : "missing"));
  }
}

void CZelkaModule::RemoveRegistryKeys() {
  common::UniqueHkey uninstall;
  const LSTATUS opened = ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, common::Wide(kUninstallKey).c_str(), 0,
                                         KEY_READ | KEY_WRITE, uninstall.put());
  m_log.Write(std::string("registry HKLM\\") + kUninstallKey + "\\" + kUninstallEntry + ": " +
              DeleteSubkeyOutcome(opened, uninstall.get(), kUninstallEntry));

  common::UniqueHkey classKey;
  const LSTATUS classOpened =
      ::RegOpenKeyExW(HKEY_CLASSES_ROOT, common::Wide(kClassKey).c_str(), 0, KEY_READ | KEY_WRITE, classKey.put());
  m_log.Write(std::string("registry HKCR\\") + kClassKey + "\\" + kClassShellKey + ": " +
              DeleteSubkeyOutcome(classOpened, classKey.get(), kClassShellKey));
  classKey.reset();
  m_log.Write(std::string("registry HKCR\\") + kClassKey + ": " + DeleteKeyOutcome(HKEY_CLASSES_ROOT, kClassKey));
}

void CZelkaModule::RemoveShortcuts() {
  const std::string desktop = ShellFolder(FOLDERID_PublicDesktop);
  const std::string programs = ShellFolder(FOLDERID_CommonPrograms);
  // A failed lookup would name files at the root of the current drive.
  if (desktop.empty()) {
    m_log.Write("shortcuts on the all-users desktop: skipped (folder unknown)");
  } else {
    std::vector<std::string> names = UninstallShortcutNames();
    names.insert(names.begin(), kShortcutName);
    for (const std::string& name : names) {
      const std::string path = InFolder(desktop, name.c_str());
      m_log.Write("shortcut " + path + ": " + DeleteFileOutcome(path));
    }
  }
  if (programs.empty()) {
    m_log.Write("Start-menu folder: skipped (folder unknown)");
    return;
  }
  const std::string startMenu = InFolder(programs, kStartMenuFolder);
  const std::string shortcut = InFolder(startMenu, kShortcutName);
  m_log.Write("shortcut " + shortcut + ": " + DeleteFileOutcome(shortcut));
  m_log.Write("folder " + startMenu + ": " + RemoveFolderOutcome(startMenu));
}

bool CZelkaModule::RemoveProgramFiles() {
  if (m_strModuleDir.empty()) return false;  // the names would be taken from the drive's root
  bool restartNeeded = false;
  for (const char* name : kProgramFiles) {
    const std::string path = GetModuleDir() + name;
    bool scheduled = false;
    m_log.Write("file " + path + ": " + RemoveProgramFile(path, &scheduled));
    restartNeeded = restartNeeded || scheduled;
  }
  return restartNeeded;
}

// The running file can be renamed but not deleted. Moved aside, its name is
// free at once for a reinstall, and the moved name can be scheduled for the
// restart in case the script gives up. The original name is never
// scheduled: a reinstall could put a new uninstaller there.
//
// The command interpreter reaches no path of MAX_PATH or more. In a folder
// whose moved name would pass it, the script deletes the original name; in
// one where even that passes it, no script could help, and the moved name
// waits for the restart.
void CZelkaModule::RemoveUninstaller() {
  if (m_strModuleDir.empty()) return;
  const std::string uninstaller = GetModuleDir() + kUninstallerName;
  const bool movedNameFits = ReachableByScript(uninstaller + kMovedAsideSuffixSample);
  if (!movedNameFits && ReachableByScript(uninstaller)) {
    m_log.Write("uninstaller " + uninstaller + ": not moved aside, a moved name would be too long for the script");
    ClearReadOnly(uninstaller);
    WriteSelfDeleteScript(uninstaller);
    return;
  }
  DWORD error = 0;
  std::string target = MoveAside(uninstaller, &error);
  if (target.empty()) {
    m_log.Write("uninstaller " + uninstaller + ": not moved aside, " + FailureText(error) + "; left to the script");
    target = uninstaller;
  } else if (ScheduleDeletionAtRestart(target, &error)) {
    m_log.Write("uninstaller " + uninstaller + ": moved aside to " + target +
                ", scheduled for deletion at restart in case the script cannot delete it");
  } else {
    m_log.Write("uninstaller " + uninstaller + ": moved aside to " + target + ", restart deletion " +
                FailureText(error));
  }
  ClearReadOnly(target);
  if (!movedNameFits) {
    m_log.Write("script " + GetModuleDir() + kScriptName + ": not written, the folder is too long for the script");
    return;
  }
  WriteSelfDeleteScript(target);
}

void CZelkaModule::WriteSelfDeleteScript(const std::string& target) {
  const std::string script = GetModuleDir() + kScriptName;
  const std::string subject = "script " + script + ": ";
  const std::string ping = common::Utf8(common::SystemFolder()) + "\\ping.exe";
  if (!IsPlainScriptText(ping)) {
    m_log.Write(subject + "not written, the system folder's path " + ping + " is not plain ASCII");
    return;
  }
  std::string outcome;
  const bool written = WriteScriptFile(script, BuildSelfDeleteScript(common::FileNameOf(target), ping), &outcome);
  m_log.Write(subject + outcome);
  if (!written) return;
  if (StartScript(kScriptName, common::Wide(GetModuleDir()))) {
    m_log.Write(subject + "started");
    return;
  }
  common::UniqueFile none;
  DiscardScript(none, script, &outcome, "start " + FailureText(::GetLastError()));
  m_log.Write(subject + outcome);
}

}  // namespace app
