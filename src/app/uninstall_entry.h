// Whose the product's uninstall entry is. The entry belongs to the
// installation its UninstallString starts: a copy of the uninstaller run
// from another folder must not take the entry of the installation it did
// not remove.
#pragma once

#include <windows.h>

#include <string>

namespace app {

struct EntryOwner {
  enum class Kind {
    kThisFile,     // its command starts the running file
    kAnotherFile,  // it starts `program`
    kNoCommand,    // no entry, no UninstallString, or an empty one
    kUnreadable,   // an UninstallString that is no text (`error`)
  };
  Kind kind = Kind::kUnreadable;
  std::string program;
  DWORD error = 0;
};

// Reads the UninstallString of `entry` below `root` and compares the program
// it starts with `runningFile`.
EntryOwner OwnerOfEntry(HKEY root, const char* entry, const std::string& runningFile);

// Whether `command` starts `program`, read as the system reads a command:
// a quoted program name is taken whole, an unquoted one may end at any
// blank, and the arguments after it are dropped.
bool CommandStarts(const std::string& command, const std::string& program, std::string* named);

// Whether two paths name the same file, compared as the system compares
// paths: made full, in their long form, without regard to case.
bool SamePath(const std::string& a, const std::string& b);

}  // namespace app
