// Staging and inspection of a real installation for the end-to-end runs of
// uninstall.exe under Wine. Paths are UTF-8, as in the product; every call
// into the system goes through the wide interfaces.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "common/unique_handle.h"

namespace e2e {

// A program built beside the tests, named by a Unix path in an environment
// variable; Wine maps the Unix root to drive Z:.
std::string BuiltProgram(const char* variable);

bool Exists(const std::string& path);
bool KeyExists(HKEY root, const std::string& path);
// Creates the folder and every missing folder above it.
bool MakeFolders(const std::string& path);
void WriteText(const std::string& path, const std::string& text);
std::string ReadText(const std::string& path);
bool CopyTo(const std::string& from, const std::string& to);
bool SetAttributes(const std::string& path, DWORD attributes);
// The names in `folder` that match `pattern` ("*" for all), without "." and
// "..".
std::vector<std::string> NamesIn(const std::string& folder, const char* pattern = "*");
// A new empty folder under the temporary folder, its name starting with
// `prefix`; empty on failure. Ends without a backslash.
std::string MakeScratchFolder(const char* prefix);
// Deletes a folder with everything in it; false when something stays.
bool RemoveTree(const std::string& path);
std::string ShellFolder(int csidl);
// Waits until the path is gone; false when it is still there after `ms`.
bool WaitUntilGone(const std::string& path, DWORD ms);
// The system's temporary folder, where the uninstaller writes its removal
// script.
std::string RemovalScriptFolder();
// The removal scripts the uninstaller has written and not yet deleted.
std::vector<std::string> RemovalScripts();
// Waits until no removal script is left; false when one still is after `ms`.
bool WaitUntilNoRemovalScript(DWORD ms);

// The restart's list of operations: pairs of source and target, an empty
// target meaning deletion.
std::vector<std::string> PendingRenames();
// Whether the list deletes `path` at the restart, or names it at all.
bool IsPendingDeletion(const std::string& path);
bool NamesInPendingRenames(const std::string& path);

// The restart's list as it was when this was made; Restore puts it back so,
// or takes it away where there was none.
class SavedRestartList {
 public:
  SavedRestartList();
  void Restore() const;

 private:
  std::vector<BYTE> saved_;
  DWORD type_ = 0;
  bool had_ = false;
};

// The restart's list made unusable for one scope: it holds no text, so the
// system refuses to add to it. Whatever was there comes back.
class RestartListRefused {
 public:
  RestartListRefused();
  ~RestartListRefused() { saved_.Restore(); }
  RestartListRefused(const RestartListRefused&) = delete;
  RestartListRefused& operator=(const RestartListRefused&) = delete;

 private:
  SavedRestartList saved_;
};

// `bytes` of an 8-bit code page as UTF-8, such as the name an ANSI program
// of that code page would give a file.
std::string FromCodePage(const std::string& bytes, UINT codepage);

// Starts a program with `arguments` after its quoted path, in the working
// folder `folder` (the test's own when empty), inside `job` when one is
// given; the process handle, null when it did not start.
common::UniqueHandle Start(const std::string& program, const std::string& arguments,
                           const std::string& folder = std::string(), HANDLE job = nullptr);
// Ends a process that still runs, and lets go of its handle.
void EndProcess(common::UniqueHandle& process);

struct RunResult {
  DWORD exitCode = 0xFFFFFFFF;
  DWORD elapsedMs = 0;
};
// Runs a program to its end (at most `timeoutMs`, then it is killed).
RunResult Run(const std::string& program, const std::string& arguments, DWORD timeoutMs,
              const std::string& folder = std::string(), HANDLE job = nullptr);
// The same, with the program's standard output sent to the file `output`.
RunResult RunWithOutput(const std::string& program, const std::string& arguments, DWORD timeoutMs,
                        const std::string& output);
// The same for a whole command line, such as the system's list of programs
// keeps: the program is what the line names, quoted or not.
RunResult RunCommandLine(const std::string& commandLine, DWORD timeoutMs);

// Makes `link` a symbolic link to the file or folder `target`; to a folder,
// it is what a junction is on Windows: Wine follows a Unix symbolic link as
// Windows follows a junction or a symbolic link, and has none of its own,
// so the link is made by the host's ln. False when it could not be made.
bool SymbolicLink(const std::string& link, const std::string& target);

// `path` opened for reading with every sharing but delete's, as a program
// that reads a file holds it: it can be neither deleted nor moved aside.
// Null when it could not be opened.
common::UniqueFile HoldWithoutDeleteSharing(const std::string& path);

// A process that keeps a DLL of the installation loaded, as a process of
// the product would keep orvaneconf.dll: the file cannot be deleted, but it
// can be moved aside.
class DllHolder {
 public:
  explicit DllHolder(const std::string& dll);
  ~DllHolder() { Release(); }
  DllHolder(const DllHolder&) = delete;
  DllHolder& operator=(const DllHolder&) = delete;

  bool WaitUntilLoaded() const;
  void Release() { EndProcess(process_); }

 private:
  common::UniqueHandle ready_;
  common::UniqueHandle process_;
};

}  // namespace e2e
