// The removal script's start, recorded instead of made. Every run of the
// sweep would otherwise start a command interpreter that lives a second or
// more after the routine ends; the script's text and its start are the
// end-to-end tests' (self_removal_e2e_test.cpp), so here the start is
// recorded, and the test then does what the script does: deletes its
// target in the folder it starts in, then the script itself.
#pragma once

#include <windows.h>

#include <string>

namespace sweep {

// CreateProcessW's stand-in for the calls not failed: records the start and
// answers handles of the caller's own, which it may close.
BOOL WINAPI RecordScriptStart(LPCWSTR application, LPWSTR commandLine, LPSECURITY_ATTRIBUTES processSecurity,
                              LPSECURITY_ATTRIBUTES threadSecurity, BOOL inherit, DWORD flags, LPVOID environment,
                              LPCWSTR folder, LPSTARTUPINFOW startup, LPPROCESS_INFORMATION started);

// Carries out the scripts recorded since the last call, as the command
// interpreter would; what was wrong with a start, or empty.
std::string CarryOutRecordedScripts();

}  // namespace sweep
