// Removal of single files, folders and registry keys, each answering its
// outcome in the words of the uninstall log.
#pragma once

#include <windows.h>

#include <string>

namespace app {

// "failed (error N)".
std::string FailureText(DWORD error);

// "removed", "absent" or a failure.
std::string DeleteFileOutcome(const std::string& path);
// A plain key deletion: a key that still has subkeys stays, "kept (not
// empty)".
std::string DeleteKeyOutcome(HKEY parent, const char* name);
// The same for a key below a parent whose opening answered `parentOpened`.
std::string DeleteSubkeyOutcome(LSTATUS parentOpened, HKEY parent, const char* name);
// A folder goes only when empty; otherwise "kept (not empty)".
std::string RemoveFolderOutcome(const std::string& path);

void ClearReadOnly(const std::string& path);

// Renames `path` to a name beside it that nothing else uses, such as
// "orvaneconf.dll.1f2e3d4c.del": a file in use can still be renamed, and a
// later file of the original name, from a reinstall, is never touched by
// what is done to the moved one. Empty, with the error, when refused.
std::string MoveAside(const std::string& path, DWORD* error);
bool ScheduleDeletionAtRestart(const std::string& path, DWORD* error);

// A program file goes now, or else at the next restart: read-only or not,
// and when in use under a moved-aside name. `scheduled` tells whether
// something waits for the restart.
std::string RemoveProgramFile(const std::string& path, bool* scheduled);

}  // namespace app
