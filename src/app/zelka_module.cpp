#include "app/zelka_module.h"

#include <shlobj.h>
#include <shlwapi.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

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

constexpr DWORD kMarkSize = 4;
constexpr DWORD kPollIntervalMs = 1000;
constexpr int kMaxPolls = 10;

// Resources of the skin start-up.
constexpr int kStringTableId = 102;
constexpr int kDefaultFaceStringId = 0;
constexpr int kDefaultFontHeight = -12;
constexpr int kSkinsId = 100;
constexpr int kStylesId = 101;

bool Fits(const std::string& text, size_t buffer) { return text.size() < buffer; }

// An all-users shell folder, created when missing; empty when the lookup
// fails.
std::string ShellFolder(int csidl) {
  char buffer[kFolderBuffer] = {};
  if (!::SHGetSpecialFolderPathA(nullptr, buffer, csidl, TRUE)) return std::string();
  return buffer;
}

void DeleteFileIfFits(const std::string& path, size_t buffer) {
  if (Fits(path, buffer)) ::DeleteFileA(path.c_str());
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

DWORD RemainingMs(DWORD start, DWORD budget) {
  const DWORD elapsed = ::GetTickCount() - start;
  return elapsed >= budget ? 0 : budget - elapsed;
}

// Without the process to wait for, the object itself tells: it disappears
// once the main program has closed it. Returns 0 when a poll cannot open it.
BOOL PollUntilMainProgramGone() {
  ::Sleep(kPollIntervalMs);
  for (int poll = 0; poll < kMaxPolls; ++poll) {
    SharedMapping probe;
    BOOL existed = FALSE;
    if (FAILED(OpenSharedObject(probe, kMainProgramObjectName, &existed))) return FALSE;
    if (!existed) return TRUE;
    probe.Close();
    ::Sleep(kPollIntervalMs);
  }
  return TRUE;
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

HRESULT CZelkaModule::ParseCommandLine(const char* text) { return m_cmdLine.Parse(text) ? S_OK : E_FAIL; }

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
  SetResourceFolder();
  if (!CheckSingleInstance()) return 0;
  StopMainProgram();
  if (!m_bUninstallEnabled) return 0;
  LoadSkinResources();
  AllowDropMessages();
  RemoveRegistryKeys();
  RemoveShortcuts();
  RemoveProgramFiles();
  WriteSelfDeleteScript();
  std::exit(0);
}

void CZelkaModule::SetResourceFolder() {
  const std::string path = common::ModuleFileName(GetModuleInstance());
  if (path.empty()) return;
  const std::string folder = common::DirectoryOf(path) + "\\res";
  if (::PathFileExistsA(folder.c_str())) BkResLoader::Instance()->SetResourcePath(folder.c_str());
}

BOOL CZelkaModule::CheckSingleInstance() {
  if (m_instanceMark.IsOpen()) return TRUE;
  BOOL existed = FALSE;
  if (FAILED(OpenSharedObject(m_instanceMark, kInstanceMarkName, &existed))) return FALSE;
  return existed ? FALSE : TRUE;
}

BOOL CZelkaModule::StopMainProgram() {
  SharedMapping object;
  BOOL existed = FALSE;
  if (FAILED(OpenSharedObject(object, kMainProgramObjectName, &existed))) return FALSE;
  if (!existed) return TRUE;  // closing our mapping removes the object we just created

  const DWORD start = ::GetTickCount();
  const HWND window = ReadWindowHandle(object);
  common::UniqueHandle process(OpenWindowProcess(window));
  RequestClose(window);
  if (process) {
    ::WaitForSingleObject(process.get(), RemainingMs(start, kMainProgramWaitMs));
    return TRUE;
  }
  object.Close();
  return PollUntilMainProgramGone();
}

// The order is fixed: the default font takes its face from string 0, and
// the styles take their fonts from the default font while they load. No
// resource may keep the removals from running: resources too large for the
// memory end the start-up with what it has loaded.
HRESULT CZelkaModule::LoadSkinResources() {
  try {
    BkString::Instance()->Load(kStringTableId);
    BkFontPool::Instance()->SetDefaultFont(BkString::Instance()->Get(kDefaultFaceStringId), kDefaultFontHeight);
    BkSkinPool::LoadSkinsById(kSkinsId);
    return BkStylePool::Load(kStylesId) ? S_OK : S_FALSE;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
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
  if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kUninstallKey, 0, KEY_READ | KEY_WRITE, uninstall.put()) == ERROR_SUCCESS)
    ::RegDeleteKeyA(uninstall.get(), kUninstallEntry);

  common::UniqueHkey classKey;
  if (::RegOpenKeyExA(HKEY_CLASSES_ROOT, kClassKey, 0, KEY_READ | KEY_WRITE, classKey.put()) == ERROR_SUCCESS)
    ::RegDeleteKeyA(classKey.get(), kClassShellKey);
  classKey.reset();
  ::RegDeleteKeyA(HKEY_CLASSES_ROOT, kClassKey);
}

void CZelkaModule::RemoveShortcuts() {
  const std::string desktop = ShellFolder(CSIDL_COMMON_DESKTOPDIRECTORY);
  const std::string programs = ShellFolder(CSIDL_COMMON_PROGRAMS);
  // A failed lookup would name files at the root of the current drive.
  if (!desktop.empty()) {
    DeleteFileIfFits(desktop + kShortcutName, kShortcutBuffer);
    DeleteFileIfFits(desktop + kUninstallShortcutName, kShortcutBuffer);
  }
  if (programs.empty()) return;
  const std::string startMenu = programs + kStartMenuFolder;
  if (!Fits(startMenu, kFolderBuffer)) return;
  DeleteFileIfFits(startMenu + kShortcutName, kShortcutBuffer);
  ::RemoveDirectoryA(startMenu.c_str());
}

void CZelkaModule::RemoveProgramFiles() {
  if (m_strModuleDir.empty()) return;  // the names would be taken from the drive's root
  for (const char* name : kProgramFiles) ::DeleteFileA((GetModuleDir() + name).c_str());
}

void CZelkaModule::WriteSelfDeleteScript() {
  if (m_strModuleDir.empty()) return;
  const std::string uninstaller = GetModuleDir() + kUninstallerName;
  const std::string script = GetModuleDir() + kScriptName;
  if (!Fits(uninstaller, kUninstallerPathBuffer) || !Fits(script, kScriptPathBuffer)) return;

  const std::string text = BuildSelfDeleteScript(uninstaller, script);
  {
    common::UniqueFile file(
        ::CreateFileA(script.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return;
    DWORD written = 0;
    ::WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  }
  ::ShellExecuteA(nullptr, "open", script.c_str(), nullptr, nullptr, SW_HIDE);
}
