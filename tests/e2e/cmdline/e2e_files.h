// Files and folders of the end-to-end tests, in a scratch folder of their own.
#pragma once

#include <windows.h>

#include <string>

// A new empty folder under the temporary folder whose name holds blanks;
// empty on failure. Ends without a backslash.
std::string MakeScratchFolder(const char* prefix);
// Deletes the files of a scratch folder and the folder; false when something
// stays.
bool RemoveScratchFolder(const std::string& folder);
// The folder that holds the running test program, with its last backslash.
std::string TestProgramFolder();
// A path from the environment: a host path (starting with '/') is reached
// through drive Z:.
std::string WindowsPath(const std::string& path);
bool ReadWholeFile(const std::string& path, std::string* text);
// Waits up to `timeoutMs` for the file to disappear.
bool WaitUntilGone(const std::string& path, DWORD timeoutMs);
