#include "app/zelka_module.h"

#include <knownfolders.h>
#include <shlobj.h>

#include <cstdlib>
#include <cwchar>
#include <utility>

#include "app/exit_codes.h"
#include "app/file_removal.h"
#include "app/self_delete_script.h"
#include "app/startup.h"
#include "app/uninstall_entry.h"
#include "app/uninstall_report.h"
#include "cmdline/elevation.h"
#include "common/os_text.h"
#include "common/path_text.h"
#include "common/system_library.h"
#include "resource/bk_res_loader.h"
#include "skin/bk_skin_kit.h"

namespace app {

using cmdline::CCmdLineParser;
using cmdline::DecideElevation;
using cmdline::ElevationStep;
using cmdline::ReadTokenState;
using resource::BkResLoader;
using skin::BkSkinKitLoad;
using skin::kBkSkinsId;
using skin::kBkStringTableId;
using skin::kBkStylesId;
using skin::LoadSkinKit;

namespace {

constexpr char kUninstallEntryKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\orvane";
constexpr char kClassKey[] = "ORVANE";
constexpr char kShortcutName[] = "Lumetra.lnk";
// "卸载.lnk" under its true name, which a Unicode installer gives it; an
// ANSI installer writes the code-page-936 bytes of that name instead, which
// the system reads in the ANSI code page of the machine it runs on.
constexpr char kUninstallShortcutName[] = "\xE5\x8D\xB8\xE8\xBD\xBD.lnk";
constexpr char kUninstallShortcutAnsiBytes[] = "\xD0\xB6\xD4\xD8.lnk";
constexpr char kStartMenuFolder[] = "Lumetra";
constexpr const char* kProgramFiles[] = {"orvane.exe", "orvaneconf.dll", "orvane.ini"};
constexpr char kUninstallerName[] = "uninstall.exe";
constexpr char kResourceFolder[] = "res";
constexpr char kLogSwitch[] = "log";
constexpr char kRestartExitCodeSwitch[] = "restartexitcode";
// Marks the copy started through "runas", which must not start another.
constexpr char kRelaunchedSwitch[] = "orvane-elevated";
// As long as a moved-aside name: ".1a2b3c4d.del".
constexpr char kMovedAsideSuffixSample[] = ".00000000.del";

// "请使用管理员账户运行本软件"
constexpr wchar_t kRunAsAdministratorMessage[] =
    L"\u8BF7\u4F7F\u7528\u7BA1\u7406\u5458\u8D26\u6237\u8FD0\u884C\u672C\u8F6F\u4EF6";

std::string InFolder(const std::string& folder, const std::string& name) { return folder + "\\" + name; }

// An all-users shell folder, created when missing; empty when the lookup
// fails.
std::string ShellFolder(REFKNOWNFOLDERID folder) {
  common::UniqueCoTaskText path;
  if (FAILED(::SHGetKnownFolderPath(folder, KF_FLAG_CREATE, nullptr, path.put())) || !path) return std::string();
  return common::Utf8(path.get(), std::wcslen(path.get()));
}

// The name an ANSI installer gives the uninstall shortcut on this machine;
// empty when the bytes are no text in the machine's ANSI code page.
std::string AnsiUninstallShortcutName() {
  std::string name;
  return common::Utf8FromCodePage(kUninstallShortcutAnsiBytes, CP_ACP, &name) ? name : std::string();
}

// The command interpreter, run in the installation folder, reaches a file
// there only while the file's full path is shorter than MAX_PATH.
bool ReachableByScript(const std::string& path) { return common::Wide(path).size() < MAX_PATH; }

// A whole decimal number that fits an exit code, or false.
bool ReadExitCode(const std::string& text, int* code) {
  if (text.empty() || text.size() > 10) return false;
  unsigned long long value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value > 0xFFFFFFFFull) return false;
  *code = static_cast<int>(static_cast<DWORD>(value));
  return true;
}

// Looked up: systems before Vista lack the filter.
void AllowDropMessages() {
  const auto filter = common::LookUp<decltype(&::ChangeWindowMessageFilter)>(::GetModuleHandleW(L"user32.dll"),
                                                                             "ChangeWindowMessageFilter");
  if (!filter) return;
  constexpr DWORD kAdd = 1;  // MSGFLT_ADD
  filter(0x0049, kAdd);      // WM_COPYGLOBALDATA
  filter(WM_DROPFILES, kAdd);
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
  const bool relaunchedCopy = m_cmdLine.GetSwitches().Lookup(kRelaunchedSwitch) != nullptr;
  switch (DecideElevation(ReadTokenState(), relaunchedCopy)) {
    case ElevationStep::kGoOn:
      return TRUE;
    case ElevationStep::kRelaunch:
      m_cmdLine.SetIntValue(kRelaunchedSwitch, 1);
      if (m_cmdLine.Relaunch(m_strModulePath, CCmdLineParser::StartAs::kAdministrator, CCmdLineParser::Wait::kNo))
        return FALSE;
      break;
    case ElevationStep::kRefuse:
      break;
  }
  ::MessageBoxW(nullptr, kRunAsAdministratorMessage, nullptr, MB_OK);
  return FALSE;
}

void CZelkaModule::StartCommonControls() { app::StartCommonControls(m_hCommonControls); }

void CZelkaModule::LoadRichEdit() {
  if (!m_hRichEdit) m_hRichEdit.reset(common::LoadSystemLibrary("RICHED20.DLL"));
}

// Shortcuts first and the uninstall entry last: as long as a program file
// can be neither removed nor scheduled, the entry stays, so the user can run
// the uninstaller again once the cause is gone.
int CZelkaModule::Uninstall() {
  OpenLog();
  SetResourceFolder();
  const InstanceCheck instance = CheckSingleInstance();
  if (instance != InstanceCheck::kAlone) {
    const int code = instance == InstanceCheck::kMarkerFailed ? kExitMarkerFailed : kExitDone;
    m_log.Write(FinishedLine(m_log.ElapsedMs(), false, code));
    return code;
  }
  StopMainProgram();
  LoadSkinResources();
  AllowDropMessages();
  RemoveShortcuts();
  const FileSweep files = RemoveProgramFiles();
  RemoveClassKey();
  RemoveUninstallEntry(files);
  RemoveUninstaller();
  const int code = ExitCode(files);
  m_log.Write(FinishedLine(m_log.ElapsedMs(), files.restartNeeded, code));
  std::exit(code);
}

void CZelkaModule::OpenLog() {
  const std::string* path = LogSwitchPath();
  if (path && m_log.Open(*path)) m_log.Write(StartedLine(m_strModulePath));
  ReadRestartExitCode();
}

// A bad value is ignored: the run goes on as without the switch.
void CZelkaModule::ReadRestartExitCode() {
  const std::string* value = m_cmdLine.GetSwitches().Lookup(kRestartExitCodeSwitch);
  if (!value) return;
  const bool accepted = ReadExitCode(*value, &m_nRestartExitCode);
  m_log.Write(RestartExitCodeLine(*value, accepted));
}

void CZelkaModule::SetResourceFolder() {
  const std::string path = common::ModuleFileName(GetModuleInstance());
  if (path.empty()) return;
  const std::string folder = common::DirectoryOf(path) + kResourceFolder;
  const bool used = common::PathExists(folder);
  if (used) BkResLoader::Instance()->SetResourcePath(folder.c_str());
  m_log.Write(ResourceFolderLine(folder, used));
}

InstanceCheck CZelkaModule::CheckSingleInstance() {
  DWORD error = 0;
  const InstanceCheck check = CreateInstanceMarker(m_instanceMark, &error);
  m_log.Write(InstanceLine(check, error));
  return check;
}

void CZelkaModule::StopMainProgram() { m_log.Write(MainProgramLine(AskMainProgramToClose())); }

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
    std::string path;
    const bool present = BkResLoader::Instance()->BuildFileName(file.id, "xml", path) && common::PathExists(path);
    m_log.Write(ResourceFileLine(file.id, file.what, file.loaded != FALSE, present));
  }
}

void CZelkaModule::RemoveShortcuts() {
  const std::string desktop = ShellFolder(FOLDERID_PublicDesktop);
  const std::string programs = ShellFolder(FOLDERID_CommonPrograms);
  // A failed lookup would name files at the root of the current drive.
  if (desktop.empty()) {
    m_log.Write(SkippedLine("shortcuts on the all-users desktop", "folder unknown"));
  } else {
    // The uninstall shortcut by each name it may have, once: under code page
    // 936 its two names are one.
    const std::string shortcutName = kShortcutName;
    const std::string ansiName = AnsiUninstallShortcutName();
    const std::string trueName = kUninstallShortcutName;
    for (const std::string* name : {&shortcutName, &ansiName, &trueName}) {
      if (name->empty() || (name == &trueName && trueName == ansiName)) continue;
      const std::string path = InFolder(desktop, *name);
      m_log.Write(RemovalLine("shortcut " + path, DeleteFileStep(path)));
    }
  }
  if (programs.empty()) {
    m_log.Write(SkippedLine("Start-menu folder", "folder unknown"));
    return;
  }
  const std::string startMenu = InFolder(programs, kStartMenuFolder);
  const std::string shortcut = InFolder(startMenu, kShortcutName);
  m_log.Write(RemovalLine("shortcut " + shortcut, DeleteFileStep(shortcut)));
  m_log.Write(RemovalLine("folder " + startMenu, RemoveFolder(startMenu)));
}

CZelkaModule::FileSweep CZelkaModule::RemoveProgramFiles() {
  FileSweep sweep;
  if (m_strModuleDir.empty()) return sweep;  // the names would be taken from the drive's root
  for (const char* name : kProgramFiles) {
    const std::string path = GetModuleDir() + name;
    const Removal removal = RemoveProgramFile(path);
    m_log.Write(RemovalLine("file " + path, removal));
    sweep.allGoneOrScheduled = sweep.allGoneOrScheduled && removal.IsGoneOrScheduled();
    sweep.restartNeeded = sweep.restartNeeded || removal.WaitsForRestart();
  }
  return sweep;
}

void CZelkaModule::RemoveClassKey() {
  m_log.Write(RemovalLine(std::string("registry HKCR\\") + kClassKey, DeleteKeyTree(HKEY_CLASSES_ROOT, kClassKey)));
}

// The entry goes only when this run is the installation's own: a copy of
// the uninstaller started from another folder leaves it to its owner.
void CZelkaModule::RemoveUninstallEntry(const FileSweep& files) {
  const std::string subject = std::string("registry HKLM\\") + kUninstallEntryKey;
  const EntryOwner owner = OwnerOfEntry(HKEY_LOCAL_MACHINE, kUninstallEntryKey, m_strModulePath);
  const bool ours = owner.kind == EntryOwner::Kind::kThisFile || owner.kind == EntryOwner::Kind::kNoCommand;
  const Removal removal =
      files.allGoneOrScheduled && ours ? DeleteKeyTree(HKEY_LOCAL_MACHINE, kUninstallEntryKey) : Removal();
  m_log.Write(EntryLine(subject, owner, !files.allGoneOrScheduled, removal));
}

int CZelkaModule::ExitCode(const FileSweep& files) const {
  if (!files.allGoneOrScheduled) return kExitIncomplete;
  return files.restartNeeded ? m_nRestartExitCode : kExitDone;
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
    m_log.Write(UninstallerKeptInPlaceLine(uninstaller, "a moved name would be too long for the script"));
    ClearReadOnly(uninstaller);
    StartSelfDeleteScript(uninstaller);
    return;
  }
  DWORD error = 0;
  std::string target = MoveAside(uninstaller, &error);
  const bool scheduled = !target.empty() && ScheduleDeletionAtRestart(target, &error);
  m_log.Write(UninstallerMovedLine(uninstaller, target, scheduled, error));
  if (target.empty()) target = uninstaller;
  ClearReadOnly(target);
  if (!movedNameFits) {
    m_log.Write(ScriptTooLongLine());
    return;
  }
  StartSelfDeleteScript(target);
}

void CZelkaModule::StartSelfDeleteScript(const std::string& target) {
  CSelfDeleteScript script(GetModuleDir(), common::FileNameOf(target));
  const CSelfDeleteScript::Step written = script.Write();
  m_log.Write(ScriptWrittenLine(script.Path(), written));
  if (!written.Succeeded()) return;
  const CSelfDeleteScript::Step started = script.Start();
  if (!started.Succeeded()) script.Discard();
  m_log.Write(ScriptStartedLine(script.Path(), started));
}

}  // namespace app
