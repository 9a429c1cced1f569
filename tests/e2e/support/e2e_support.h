// Staging and inspection of a real installation for the end-to-end runs of
// uninstall.exe under Wine.
#pragma once

#include <windows.h>

#include <string>

#include "common/unique_handle.h"

namespace e2e {

// A program built beside the tests, named by a Unix path in an environment
// variable; Wine maps the Unix root to drive Z:.
std::string BuiltProgram(const char* variable);

bool Exists(const std::string& path);
bool KeyExists(HKEY root, const std::string& path);
void WriteText(const std::string& path, const std::string& text);
std::string ReadText(const std::string& path);
bool CopyTo(const std::string& from, const std::string& to);
// A new empty folder under the temporary folder, its name starting with
// `prefix`; empty on failure. Ends without a backslash.
std::string MakeScratchFolder(const char* prefix);
// Deletes a folder with everything in it; false when something stays.
bool RemoveTree(const std::string& path);
std::string ShellFolder(int csidl);
// Waits until the path is gone; false when it is still there after `ms`.
bool WaitUntilGone(const std::string& path, DWORD ms);

// Starts a program with `arguments` after its quoted path; the process
// handle, null when it did not start.
common::UniqueHandle Start(const std::string& program, const std::string& arguments);
// Ends a process that still runs, and lets go of its handle.
void EndProcess(common::UniqueHandle& process);

struct RunResult {
  DWORD exitCode = 0xFFFFFFFF;
  DWORD elapsedMs = 0;
};
// Runs a program to its end (at most `timeoutMs`, then it is killed).
RunResult Run(const std::string& program, const std::string& arguments, DWORD timeoutMs);
// The same for a whole command line, such as the system's list of programs
// keeps: the program is what the line names, quoted or not.
RunResult RunCommandLine(const std::string& commandLine, DWORD timeoutMs);

}  // namespace e2e
