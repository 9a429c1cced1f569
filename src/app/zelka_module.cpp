#include "app/zelka_module.h"

#include <shlobj.h>
#include <shlwapi.h>

#include <cstdlib>
#include <utility>

#include "app/exit_codes.h"
#include "app/file_removal.h"
#include "app/product_version.h"
#include "app/self_delete_script.h"
#include "cmdline/elevation.h"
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

// Buffer sizes of the removal steps, terminator included: a path that would
// not fit its buffer skips its step.
constexpr size_t kFolderBuffer = MAX_PATH;
constexpr size_t kShortcutBuffer = 264;
constexpr size_t kUninstallerPathBuffer = 264;
constexpr size_t kScriptPathBuffer = MAX_PATH;

constexpr char kUninstallKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
constexpr char kUninstallEntry[] = "orvane";
constexpr char kClassKey[] = "ORVANE";
constexpr char kClassShellKey[] = "shell";
constexpr char kShortcutName[] = "\\Lumetra.lnk";
constexpr char kUninstallShortcutName[] = "\\\xD0\xB6\xD4\xD8.lnk";  // "\卸载.lnk"
constexpr char kStartMenuFolder[] = "\\Lumetra";
constexpr const char* kProgramFiles[] = {"\\orvane.exe", "\\orvaneconf.dll", "\\orvane.ini"};
constexpr char kUninstallerName[] = "\\uninstall.exe";
constexpr char kScriptName[] = "\\delselt.bat";
constexpr char kLogSwitch[] = "log";

bool Fits(const std::string& text, size_t buffer) { return text.size() < buffer; }

// An all-users shell folder, created when missing; empty when the lookup
// fails.
std::string ShellFolder(int csidl) {
  char buffer[kFolderBuffer] = {};
  if (!::SHGetSpecialFolderPathA(nullptr, buffer, csidl, TRUE)) return std::string();
  return buffer;
}

std::string DeleteFileIfFits(const std::string& path, size_t buffer) {
  return Fits(path, buffer) ? DeleteFileOutcome(path) : "skipped (path too long)";
}

void AllowDropMessages() {
  using ChangeWindowMessageFilterFn = BOOL(WINAPI*)(UINT, DWORD);
  HMODULE user32 = ::GetModuleHandleA("user32.dll");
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

// Which of the script's paths had to be written in their 8.3 form.
std::string ShortFormsText(const ScriptPathForm (&forms)[3]) {
  static const char* const kNames[] = {"uninstaller", "script", "ping.exe"};
  std::string names;
  for (size_t i = 0; i < 3; ++i) {
    if (forms[i] != ScriptPathForm::kShortPath) continue;
    names += names.empty() ? ", short forms for: " : ", ";
    names += kNames[i];
  }
  return names;
}

// Deletes a script that could not be written whole: a cut-off script must
// never run.
bool DiscardScript(common::UniqueFile& file, const std::string& script, std::string* outcome, const std::string& why) {
  file.reset();
  ::DeleteFileA(script.c_str());
  *outcome = why + ", removed and not started";
  return false;
}

// Writes the script that deletes `target`, with each path in a form the
// command interpreter reads as meant; `outcome` says what happened.
bool WriteScriptFile(const std::string& script, const std::string& target, std::string* outcome) {
  common::UniqueFile file(
      ::CreateFileA(script.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    *outcome = "not written, " + FailureText(::GetLastError());
    return false;
  }
  // The script's own short form exists only once the file does.
  const UINT codepage = ::GetOEMCP();
  ScriptPathForm forms[3] = {};
  const std::string texts[] = {ScriptPathText(WideFromAnsi(target), codepage, &forms[0]),
                               ScriptPathText(WideFromAnsi(script), codepage, &forms[1]),
                               ScriptPathText(SystemFolder() + L"\\ping.exe", codepage, &forms[2])};
  for (const ScriptPathForm form : forms) {
    if (form == ScriptPathForm::kNone)
      return DiscardScript(file, script, outcome,
                           "a path has no form in console code page " + std::to_string(codepage));
  }
  const std::string text = BuildSelfDeleteScript(texts[0], texts[1], texts[2]);
  DWORD written = 0;
  if (!::WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr))
    return DiscardScript(file, script, outcome, "write " + FailureText(::GetLastError()));
  if (written != text.size())
    return DiscardScript(file, script, outcome,
                         "cut short (" + std::to_string(written) + " of " + std::to_string(text.size()) + " bytes)");
  *outcome = "written, paths in console code page " + std::to_string(codepage) + ShortFormsText(forms);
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

HRESULT CZelkaModule::ParseCommandLine(const char* text) {
  if (!m_cmdLine.Parse(text)) return E_FAIL;
  const std::string* log = LogSwitchPath();
  if (log) {
    char full[MAX_PATH] = {};
    const DWORD length = ::GetFullPathNameA(log->c_str(), MAX_PATH, full, nullptr);
    if (length > 0 && length < MAX_PATH) m_cmdLine.SetValue(kLogSwitch, full);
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
        return m_cmdLine.Relaunch(m_strModulePath.c_str(), CCmdLineParser::StartAs::kAdministrator,
                                  CCmdLineParser::Wait::kNo);
      },
      [] {
        // "请使用管理员账户运行本软件"
        ::MessageBoxA(nullptr,
                      "\xC7\xEB\xCA\xB9\xD3\xC3\xB9\xDC\xC0\xED\xD4\xB1\xD5\xCB\xBB\xA7\xD4\xCB\xD0\xD0\xB1\xBE"
                      "\xC8\xED\xBC\xFE",
                      nullptr, MB_OK);
      });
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
  m_log.Write("started: " + m_strModulePath + ", version " + kProductVersion);
}

void CZelkaModule::SetResourceFolder() {
  const std::string path = common::ModuleFileName(GetModuleInstance());
  if (path.empty()) return;
  const std::string folder = common::DirectoryOf(path) + "\\res";
  if (!::PathFileExistsA(folder.c_str())) {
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
    const bool present = BkResLoader::Instance()->BuildFileName(file.id, "xml", path) &&
                         ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    m_log.Write("resource " + std::to_string(file.id) + ".xml (" + file.what + "): " +
                (file.loaded ? "loaded"
                 : present   ? "malformed or refused"
                             : "missing"));
  }
}

void CZelkaModule::RemoveRegistryKeys() {
  common::UniqueHkey uninstall;
  const LSTATUS opened = ::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kUninstallKey, 0, KEY_READ | KEY_WRITE, uninstall.put());
  m_log.Write(std::string("registry HKLM\\") + kUninstallKey + "\\" + kUninstallEntry + ": " +
              DeleteSubkeyOutcome(opened, uninstall.get(), kUninstallEntry));

  common::UniqueHkey classKey;
  const LSTATUS classOpened = ::RegOpenKeyExA(HKEY_CLASSES_ROOT, kClassKey, 0, KEY_READ | KEY_WRITE, classKey.put());
  m_log.Write(std::string("registry HKCR\\") + kClassKey + "\\" + kClassShellKey + ": " +
              DeleteSubkeyOutcome(classOpened, classKey.get(), kClassShellKey));
  classKey.reset();
  m_log.Write(std::string("registry HKCR\\") + kClassKey + ": " + DeleteKeyOutcome(HKEY_CLASSES_ROOT, kClassKey));
}

void CZelkaModule::RemoveShortcuts() {
  const std::string desktop = ShellFolder(CSIDL_COMMON_DESKTOPDIRECTORY);
  const std::string programs = ShellFolder(CSIDL_COMMON_PROGRAMS);
  // A failed lookup would name files at the root of the current drive.
  if (desktop.empty()) {
    m_log.Write("shortcuts on the all-users desktop: skipped (folder unknown)");
  } else {
    for (const char* name : {kShortcutName, kUninstallShortcutName}) {
      const std::string path = desktop + name;
      m_log.Write("shortcut " + path + ": " + DeleteFileIfFits(path, kShortcutBuffer));
    }
  }
  if (programs.empty()) {
    m_log.Write("Start-menu folder: skipped (folder unknown)");
    return;
  }
  const std::string startMenu = programs + kStartMenuFolder;
  if (!Fits(startMenu, kFolderBuffer)) {
    m_log.Write("folder " + startMenu + ": skipped (path too long)");
    return;
  }
  const std::string shortcut = startMenu + kShortcutName;
  m_log.Write("shortcut " + shortcut + ": " + DeleteFileIfFits(shortcut, kShortcutBuffer));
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
void CZelkaModule::RemoveUninstaller() {
  if (m_strModuleDir.empty()) return;
  const std::string uninstaller = GetModuleDir() + kUninstallerName;
  if (!Fits(uninstaller, kUninstallerPathBuffer)) {
    m_log.Write("uninstaller " + uninstaller + ": skipped (path too long)");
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
  WriteSelfDeleteScript(target);
}

void CZelkaModule::WriteSelfDeleteScript(const std::string& target) {
  const std::string script = GetModuleDir() + kScriptName;
  const std::string subject = "script " + script + ": ";
  if (!Fits(script, kScriptPathBuffer)) {
    m_log.Write(subject + "skipped (path too long)");
    return;
  }
  std::string outcome;
  const bool written = WriteScriptFile(script, target, &outcome);
  m_log.Write(subject + outcome);
  if (!written) return;
  m_log.Write(subject + (StartScript(WideFromAnsi(script)) ? "started" : "start " + FailureText(::GetLastError())));
}

}  // namespace app
