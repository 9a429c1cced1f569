// The floor of the uninstaller's start-up: a program that makes the system
// calls the uninstaller's start-up and routine cannot do without, in their
// order, and nothing else. Each of them pays for a first GUI, COM or shell
// start in a fresh process; scripts/bench.sh times uninstall.exe against it.
#include <windows.h>

#include <knownfolders.h>
#include <shellapi.h>
#include <shlobj.h>

#include <string>

#include "app/self_delete_script.h"
#include "app/startup.h"
#include "common/os_text.h"
#include "common/path_text.h"
#include "common/system_library.h"
#include "common/unique_handle.h"

using app::CSelfDeleteScript;

namespace {

// A name of its own, so a floor run never meets an uninstaller's marker.
constexpr wchar_t kMarkName[] = L"orvane-bench-floor-mark";
constexpr wchar_t kUninstallKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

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
  app::RestrictDllSearch();
  common::UniqueModule commonControls;
  app::StartCommonControls(commonControls);
  app::InitCom();
  const HMODULE richEdit = common::LoadSystemLibrary("RICHED20.DLL");
  common::UniqueHandle mark(::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4, kMarkName));
  common::UniqueHkey key;
  ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kUninstallKey, 0, KEY_READ | KEY_WRITE, key.put());
  LookUpShellFolders();
  StartSelfDeleteScript();
  return richEdit && mark ? 0 : 1;
}
