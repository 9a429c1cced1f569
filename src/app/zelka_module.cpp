#include "app/zelka_module.h"

#include <shlobj.h>
#include <shlwapi.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "app/exit_codes.h"
#include "app/self_delete_script.h"
#include "cmdline/elevation.h"
#include "common/path_text.h"
#include "common/system_library.h"
#include "common/unique_handle.h"
#include "resource/bk_font_pool.h"
#include "resource/bk_res_loader.h"
#include "resource/bk_string.h"
#include "skin/bk_skin_pool.h"
#include "skin/bk_style_pool.h"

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

constexpr DWORD kMarkSize = 4;
constexpr DWORD kPollIntervalMs = 1000;
// Names tried when a file is moved aside and the first one is taken.
constexpr int kMoveAsideAttempts = 16;

// Resources of the skin start-up.
constexpr int kStringTableId = 102;
constexpr int kDefaultFaceStringId = 0;
constexpr int kDefaultFontHeight = -12;
constexpr int kSkinsId = 100;
constexpr int kStylesId = 101;

bool Fits(const std::string& text, size_t buffer) { return text.size() < buffer; }

std::string Failed(DWORD error) { return "failed (error " + std::to_string(error) + ")"; }

bool IsAbsence(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

// An all-users shell folder, created when missing; empty when the lookup
// fails.
std::string ShellFolder(int csidl) {
  char buffer[kFolderBuffer] = {};
  if (!::SHGetSpecialFolderPathA(nullptr, buffer, csidl, TRUE)) return std::string();
  return buffer;
}

std::string DeleteFileOutcome(const std::string& path) {
  if (::DeleteFileA(path.c_str())) return "removed";
  const DWORD error = ::GetLastError();
  return IsAbsence(error) ? "absent" : Failed(error);
}

std::string DeleteFileIfFits(const std::string& path, size_t buffer) {
  return Fits(path, buffer) ? DeleteFileOutcome(path) : "skipped (path too long)";
}

// A plain key deletion: a key that still has subkeys stays.
std::string DeleteKeyOutcome(HKEY parent, const char* name) {
  common::UniqueHkey key;
  const LSTATUS opened = ::RegOpenKeyExA(parent, name, 0, KEY_READ, key.put());
  if (opened == ERROR_FILE_NOT_FOUND) return "absent";
  DWORD subkeys = 0;
  if (opened == ERROR_SUCCESS &&
      ::RegQueryInfoKeyA(key.get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr) == ERROR_SUCCESS &&
      subkeys > 0)
    return "kept (not empty)";
  key.reset();
  const LSTATUS deleted = ::RegDeleteKeyA(parent, name);
  if (deleted == ERROR_SUCCESS) return "removed";
  return deleted == ERROR_FILE_NOT_FOUND ? "absent" : Failed(static_cast<DWORD>(deleted));
}

// The same for a key below a parent that had to be opened first.
std::string DeleteSubkeyOutcome(LSTATUS parentOpened, HKEY parent, const char* name) {
  if (parentOpened == ERROR_SUCCESS) return DeleteKeyOutcome(parent, name);
  const DWORD error = static_cast<DWORD>(parentOpened);
  return IsAbsence(error) ? "absent" : Failed(error);
}

void ClearReadOnly(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
    ::SetFileAttributesA(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
}

// Renames `path` to a name beside it that nothing else uses, such as
// "orvaneconf.dll.1f2e3d4c.del": a file in use can still be renamed, and a
// later file of the original name, from a reinstall, is never touched by
// what is done to the moved one. Empty, with the error, when refused.
std::string MoveAside(const std::string& path, DWORD* error) {
  const DWORD seed = ::GetTickCount() ^ (::GetCurrentProcessId() << 16);
  for (int attempt = 0; attempt < kMoveAsideAttempts; ++attempt) {
    char suffix[16] = {};
    std::snprintf(suffix, sizeof(suffix), ".%08lx.del",
                  static_cast<unsigned long>(seed + static_cast<DWORD>(attempt) * 0x9E3779B9u));
    const std::string aside = path + suffix;
    if (!Fits(aside, MAX_PATH)) {
      *error = ERROR_FILENAME_EXCED_RANGE;
      return std::string();
    }
    if (::MoveFileExA(path.c_str(), aside.c_str(), 0)) return aside;
    *error = ::GetLastError();
    if (*error != ERROR_ALREADY_EXISTS && *error != ERROR_FILE_EXISTS) return std::string();
  }
  return std::string();
}

bool ScheduleDeletionAtRestart(const std::string& path, DWORD* error) {
  if (::MoveFileExA(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT)) return true;
  *error = ::GetLastError();
  return false;
}

// A program file goes now, or else at the next restart. Returns the log's
// outcome; `scheduled` tells whether something waits for the restart.
std::string RemoveProgramFile(const std::string& path, bool* scheduled) {
  *scheduled = false;
  ClearReadOnly(path);
  if (::DeleteFileA(path.c_str())) return "removed";
  const DWORD deleteError = ::GetLastError();
  if (IsAbsence(deleteError)) return "absent";

  // In use: only a moved-aside name may be scheduled, since a reinstall
  // before the restart would put a new file under the original one.
  DWORD error = 0;
  const std::string aside = MoveAside(path, &error);
  if (!aside.empty()) {
    if (!ScheduleDeletionAtRestart(aside, &error))
      return "moved aside to " + aside + ", restart deletion " + Failed(error);
    *scheduled = true;
    return "in use (error " + std::to_string(deleteError) + "), moved aside to " + aside +
           ", scheduled for deletion at restart";
  }
  const DWORD moveError = error;
  if (!ScheduleDeletionAtRestart(path, &error)) return Failed(deleteError);
  *scheduled = true;
  return "in use (error " + std::to_string(deleteError) + "), move aside refused (error " + std::to_string(moveError) +
         "), original name scheduled for deletion at restart";
}

HRESULT OpenSharedObject(SharedMapping& mapping, const char* name, BOOL* existed) {
  return mapping.CreateOrOpen(kMarkSize, name, existed, nullptr, PAGE_READWRITE, FILE_MAP_ALL_ACCESS);
}

HWND ReadWindowHandle(const SharedMapping& mapping) {
  uint32_t value = 0;
  std::memcpy(&value, mapping.GetView(), sizeof(value));
  return static_cast<HWND>(ULongToHandle(value));
}

// The process behind the main program's window, opened only to wait for
// its end; null when it cannot be learned.
HANDLE OpenWindowProcess(HWND window) {
  DWORD pid = 0;
  if (!::GetWindowThreadProcessId(window, &pid) || pid == 0 || pid == ::GetCurrentProcessId()) return nullptr;
  return ::OpenProcess(SYNCHRONIZE, FALSE, pid);
}

void RequestClose(HWND window) {
  DWORD_PTR ignored = 0;
  ::SendMessageTimeoutA(window, kCloseRequestMessage, kCloseRequestCommand, 0, SMTO_ABORTIFHUNG, kCloseRequestTimeoutMs,
                        &ignored);
}

DWORD ElapsedMs(DWORD start) { return ::GetTickCount() - start; }

DWORD RemainingMs(DWORD start, DWORD budget) {
  const DWORD elapsed = ElapsedMs(start);
  return elapsed >= budget ? 0 : budget - elapsed;
}

MainProgramStop Stopped(MainProgramStop::End end, DWORD start, DWORD error = 0) {
  MainProgramStop stop;
  stop.end = end;
  stop.elapsedMs = ElapsedMs(start);
  stop.error = error;
  return stop;
}

// Without the process to wait for, the object itself tells: it disappears
// once the main program has closed it. Polls about once a second within
// what is left of the bound since `start`.
MainProgramStop PollUntilMainProgramGone(DWORD start) {
  using End = MainProgramStop::End;
  for (;;) {
    const DWORD left = RemainingMs(start, kMainProgramWaitMs);
    if (left == 0) return Stopped(End::kTimeBound, start);
    ::Sleep(std::min(kPollIntervalMs, left));
    SharedMapping probe;
    BOOL existed = FALSE;
    const HRESULT hr = OpenSharedObject(probe, kMainProgramObjectName, &existed);
    if (FAILED(hr)) return Stopped(End::kObjectFailed, start, HRESULT_CODE(hr));
    if (!existed) return Stopped(End::kGoneOnPoll, start);
  }
}

// Which of the script's paths had to be written in their 8.3 form.
std::string ShortFormsText(ScriptPathForm target, ScriptPathForm script, ScriptPathForm ping) {
  std::string names;
  const std::pair<ScriptPathForm, const char*> paths[] = {
      {target, "uninstaller"}, {script, "script"}, {ping, "ping.exe"}};
  for (const auto& path : paths) {
    if (path.first != ScriptPathForm::kShortPath) continue;
    names += names.empty() ? ", short forms for: " : ", ";
    names += path.second;
  }
  return names;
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
      NeedElevation(), [this] { return m_cmdLine.Relaunch(m_strModulePath.c_str(), TRUE, FALSE); },
      [] {
        // "请使用管理员账户运行本软件"
        ::MessageBoxA(nullptr,
                      "\xC7\xEB\xCA\xB9\xD3\xC3\xB9\xDC\xC0\xED\xD4\xB1\xD5\xCB\xBB\xA7\xD4\xCB\xD0\xD0\xB1\xBE"
                      "\xC8\xED\xBC\xFE",
                      nullptr, MB_OK);
      });
}

void CZelkaModule::LoadRichEdit() {
  if (!m_hRichEdit) m_hRichEdit = common::LoadSystemLibrary("RICHED20.DLL");
}

int CZelkaModule::Uninstall() {
  OpenLog();
  SetResourceFolder();
  const InstanceCheck instance = CheckSingleInstance();
  if (instance != InstanceCheck::kAlone) {
    m_log.Finish(false);
    return instance == InstanceCheck::kMarkerFailed ? kExitMarkerFailed : kExitDone;
  }
  LogMainProgramStop(StopMainProgram());
  if (!m_bUninstallEnabled) {
    m_log.Finish(false);
    return kExitDone;
  }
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
  const std::string folder = common::DirectoryOf(path) + "\\res";
  if (!::PathFileExistsA(folder.c_str())) {
    m_log.Write("resource folder " + folder + ": absent");
    return;
  }
  BkResLoader::Instance()->SetResourcePath(folder.c_str());
  m_log.Write("resource folder " + folder + ": used");
}

InstanceCheck CZelkaModule::CheckSingleInstance() {
  if (m_instanceMark.IsOpen()) return InstanceCheck::kAlone;
  BOOL existed = FALSE;
  const HRESULT hr = OpenSharedObject(m_instanceMark, kInstanceMarkName, &existed);
  // A mapping of that name is another uninstaller's marker, even when its
  // view could not be mapped here.
  if (existed) {
    m_log.Write("single instance: another uninstaller is running");
    return InstanceCheck::kAnotherRunning;
  }
  if (FAILED(hr)) {
    m_log.Write("single instance: marker not created, " + Failed(HRESULT_CODE(hr)));
    return InstanceCheck::kMarkerFailed;
  }
  m_log.Write("single instance: marker created");
  return InstanceCheck::kAlone;
}

MainProgramStop CZelkaModule::StopMainProgram() {
  using End = MainProgramStop::End;
  const DWORD start = ::GetTickCount();
  SharedMapping object;
  BOOL existed = FALSE;
  const HRESULT hr = OpenSharedObject(object, kMainProgramObjectName, &existed);
  if (FAILED(hr)) return Stopped(End::kObjectFailed, start, HRESULT_CODE(hr));
  if (!existed) return Stopped(End::kNotRunning, start);  // closing our mapping removes the object we just created

  const HWND window = ReadWindowHandle(object);
  common::UniqueHandle process(OpenWindowProcess(window));
  RequestClose(window);
  if (process) {
    const DWORD waited = ::WaitForSingleObject(process.get(), RemainingMs(start, kMainProgramWaitMs));
    return Stopped(waited == WAIT_OBJECT_0 ? End::kProcessEnded : End::kTimeBound, start);
  }
  object.Close();
  return PollUntilMainProgramGone(start);
}

void CZelkaModule::LogMainProgramStop(const MainProgramStop& stop) {
  using End = MainProgramStop::End;
  const std::string after = " after " + std::to_string(stop.elapsedMs) + " ms";
  switch (stop.end) {
    case End::kNotRunning:
      m_log.Write("main program: not running");
      break;
    case End::kProcessEnded:
      m_log.Write("main program: close request sent, process ended" + after);
      break;
    case End::kGoneOnPoll:
      m_log.Write("main program: close request sent, gone on poll" + after);
      break;
    case End::kTimeBound:
      m_log.Write("main program: close request sent, time bound reached" + after);
      break;
    case End::kObjectFailed:
      m_log.Write("main program: shared object " + Failed(stop.error) + after);
      break;
  }
}

// The order is fixed: the default font takes its face from string 0, and
// the styles take their fonts from the default font while they load.
HRESULT CZelkaModule::LoadSkinResources() {
  LogResource(kStringTableId, "strings", BkString::Instance()->Load(kStringTableId));
  BkFontPool::Instance()->SetDefaultFont(BkString::Instance()->Get(kDefaultFaceStringId), kDefaultFontHeight);
  LogResource(kSkinsId, "skins", BkSkinPool::LoadSkinsById(kSkinsId));
  const BOOL styles = BkStylePool::Load(kStylesId);
  LogResource(kStylesId, "styles", styles);
  return styles ? S_OK : S_FALSE;
}

// A resource that did not load although its file is there was malformed
// or refused by the reader's bounds.
void CZelkaModule::LogResource(int id, const char* what, BOOL loaded) {
  if (!m_log.IsOpen()) return;
  const std::string subject = "resource " + std::to_string(id) + ".xml (" + what + "): ";
  if (loaded) {
    m_log.Write(subject + "loaded");
    return;
  }
  std::string file;
  const bool present = BkResLoader::Instance()->BuildFileName(id, "xml", file) &&
                       ::GetFileAttributesA(file.c_str()) != INVALID_FILE_ATTRIBUTES;
  m_log.Write(subject + (present ? "malformed or refused" : "missing"));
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
  std::string outcome = "removed";
  if (!::RemoveDirectoryA(startMenu.c_str())) {
    const DWORD error = ::GetLastError();
    outcome = IsAbsence(error) ? "absent" : error == ERROR_DIR_NOT_EMPTY ? "kept (not empty)" : Failed(error);
  }
  m_log.Write("folder " + startMenu + ": " + outcome);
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
    m_log.Write("uninstaller " + uninstaller + ": not moved aside, " + Failed(error) + "; left to the script");
    target = uninstaller;
  } else if (ScheduleDeletionAtRestart(target, &error)) {
    m_log.Write("uninstaller " + uninstaller + ": moved aside to " + target +
                ", scheduled for deletion at restart in case the script cannot delete it");
  } else {
    m_log.Write("uninstaller " + uninstaller + ": moved aside to " + target + ", restart deletion " + Failed(error));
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
  const std::wstring wideScript = WideFromAnsi(script);
  const std::wstring ping = SystemFolder() + L"\\ping.exe";
  {
    common::UniqueFile file(
        ::CreateFileA(script.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
      m_log.Write(subject + "not written, " + Failed(::GetLastError()));
      return;
    }
    // The script's own short form exists only once the file does.
    const UINT codepage = ::GetOEMCP();
    ScriptPathForm targetForm, scriptForm, pingForm;
    const std::string targetText = ScriptPathText(WideFromAnsi(target), codepage, &targetForm);
    const std::string scriptText = ScriptPathText(wideScript, codepage, &scriptForm);
    const std::string pingText = ScriptPathText(ping, codepage, &pingForm);
    if (targetForm == ScriptPathForm::kNone || scriptForm == ScriptPathForm::kNone ||
        pingForm == ScriptPathForm::kNone) {
      // cmd.exe would read another path than the one meant.
      file.reset();
      ::DeleteFileA(script.c_str());
      m_log.Write(subject + "not written: a path has no form in console code page " + std::to_string(codepage));
      return;
    }
    const std::string text = BuildSelfDeleteScript(targetText, scriptText, pingText);
    DWORD written = 0;
    const BOOL wrote = ::WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    if (!wrote || written != text.size()) {
      const std::string failure =
          wrote ? "cut short (" + std::to_string(written) + " of " + std::to_string(text.size()) + " bytes)"
                : "write " + Failed(::GetLastError());
      file.reset();
      ::DeleteFileA(script.c_str());  // a cut-off script must never run
      m_log.Write(subject + failure + ", removed and not started");
      return;
    }
    m_log.Write(subject + "written, paths in console code page " + std::to_string(codepage) +
                ShortFormsText(targetForm, scriptForm, pingForm));
  }
  m_log.Write(subject + (StartScript(wideScript) ? "started" : "start " + Failed(::GetLastError())));
}
