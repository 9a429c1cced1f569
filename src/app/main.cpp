// The uninstaller's entry: start-up in a fixed order, then the uninstall
// routine, which ends the process itself when it runs to its end.
#include <windows.h>

#include <commctrl.h>
#include <objbase.h>
#include <ole2.h>

#include "app/exit_codes.h"
#include "app/zelka_module.h"

app::CZelkaModule g_module;

namespace {

void StartCommonControls() {
  INITCOMMONCONTROLSEX controls = {};
  controls.dwSize = sizeof(controls);
  controls.dwICC = ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES;
  ::InitCommonControlsEx(&controls);
}

HRESULT InitCom() {
  ::OleInitialize(nullptr);
  HRESULT hr = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (FAILED(hr)) return hr;
  hr = ::CoInitializeSecurity(nullptr, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_DEFAULT, RPC_C_IMP_LEVEL_IMPERSONATE,
                              nullptr, EOAC_NONE, nullptr);
  if (FAILED(hr)) ::CoUninitialize();
  return hr;
}

}  // namespace

// The wide entry: the command line as the system holds it, not as the ANSI
// code page can render it.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int) {
  if (FAILED(g_module.Init(instance))) return app::kExitInitFailed;
  if (FAILED(g_module.ParseCommandLine(commandLine))) return app::kExitBadCommandLine;
  if (!g_module.CheckElevation()) return app::kExitNotElevated;
  StartCommonControls();
  if (FAILED(InitCom())) return app::kExitComFailed;
  g_module.LoadRichEdit();
  const int exitCode = g_module.Uninstall();
  ::CoUninitialize();
  return exitCode;
}
