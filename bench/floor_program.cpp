// The floor of the uninstaller's start-up: a program that makes the system
// calls the uninstaller's start-up and routine cannot do without, in their
// order, and nothing else. Each of them pays for a first GUI, COM or shell
// start in a fresh process; scripts/bench.sh times uninstall.exe against it.
#include <windows.h>

#include <commctrl.h>
#include <knownfolders.h>
#include <objbase.h>
#include <ole2.h>
#include <shellapi.h>
#include <shlobj.h>

#include <string>

#include "app/self_delete_script.h"
#include "common/os_text.h"
#include "common/path_text.h"
#include "common/system_library.h"
#include "common/unique_handle.h"

using app::CSelfDeleteScript;

namespace {

// A name of its own, so a floor run never meets an uninstaller's marker.
constexpr wchar_t kMarkName[] = L"orvane-bench-floor-mark";
constexpr wchar_t kUninstallKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

void StartComAndControls() {
  INITCOMMONCONTROLSEX controls = {};
  controls.dwSize = sizeof(controls);
  controls.dwICC = ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES;
  ::InitCommonControlsEx(&controls);
  ::OleInitialize(nullptr);
  ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  ::CoInitializeSecurity(nullptr, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_DEFAULT, RPC_C_IMP_LEVEL_IMPERSONATE, nullptr,
                         EOAC_NONE, nullptr);
}

void LookUpShellFolders() {
  for (REFKNOWNFOLDERID folder : {FOLDERID_PublicDesktop, FOLDERID_CommonPrograms}) {
    common::UniqueCoTaskText path;
    ::SHGetKnownFolderPath(folder, KF_FLAG_CREATE, nullptr, path.put());
  }
}

// The same script the uninstaller writes, started the same way: it removes
// this program's file, and then itself.
void StartSelfDeleteScript() {
  const std::string program = common::ModuleFileName(nullptr);
  CSelfDeleteScript script(common::DirectoryOf(program), common::FileNameOf(program));
  if (script.Write().Succeeded() && !script.Start().Succeeded()) script.Discard();
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  StartComAndControls();
  const HMODULE richEdit = common::LoadSystemLibrary("RICHED20.DLL");
  common::UniqueHandle mark(::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4, kMarkName));
  common::UniqueHkey key;
  ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kUninstallKey, 0, KEY_READ | KEY_WRITE, key.put());
  LookUpShellFolders();
  StartSelfDeleteScript();
  return richEdit && mark ? 0 : 1;
}
