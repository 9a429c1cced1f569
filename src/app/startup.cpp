#include "app/startup.h"

#include <commctrl.h>
#include <objbase.h>
#include <ole2.h>

#include "common/system_library.h"

namespace app {

void RestrictDllSearch() {
  // Looked up: systems without the update that brought it lack it.
  const auto setDefaultDirectories = common::LookUp<decltype(&::SetDefaultDllDirectories)>(
      ::GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories");
  if (setDefaultDirectories && setDefaultDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32)) return;
  // There the working folder at least leaves the search.
  ::SetDllDirectoryW(L"");
}

void StartCommonControls(common::UniqueModule& library) {
  library.reset(common::LoadSystemLibrary("comctl32.dll"));
  const auto init = common::LookUp<decltype(&::InitCommonControlsEx)>(library.get(), "InitCommonControlsEx");
  if (!init) return;
  INITCOMMONCONTROLSEX controls = {};
  controls.dwSize = sizeof(controls);
  controls.dwICC = ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES;
  init(&controls);
}

HRESULT InitCom() {
  ::OleInitialize(nullptr);
  HRESULT hr = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (FAILED(hr)) return hr;
  hr = ::CoInitializeSecurity(nullptr, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_DEFAULT, RPC_C_IMP_LEVEL_IMPERSONATE,
                              nullptr, EOAC_NONE, nullptr);
  if (hr == RPC_E_TOO_LATE) return S_OK;
  if (FAILED(hr)) ::CoUninitialize();
  return hr;
}

}  // namespace app
