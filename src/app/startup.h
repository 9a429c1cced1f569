// The start-up steps that guard the elevated process against what Windows
// does where Wine is lenient: where libraries are searched for, and how COM
// security answers when something set it first.
#pragma once

#include <windows.h>

#include "common/unique_handle.h"

namespace app {

// Keeps every later load of a library by name, the system's own included,
// out of the program's folder and the working folder: a standard user who
// can write to the installation could otherwise plant a DLL there that the
// next administrator's uninstall runs elevated. Must come before anything
// loads a library.
void RestrictDllSearch();

// Loads the common controls, version 6 through the manifest, from the
// system, and starts them; `library` holds them as long as the program.
void StartCommonControls(common::UniqueModule& library);

// OLE, then COM apartment-threaded, then COM security. Security already set
// by a module injected before the program's entry (an input method, an
// accessibility or antivirus hook) answers RPC_E_TOO_LATE, and the program
// goes on with it.
HRESULT InitCom();

}  // namespace app
