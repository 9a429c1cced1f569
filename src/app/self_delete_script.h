// The batch script that removes the uninstaller's file once the process has
// ended, and then itself, and the hidden command interpreter that runs it.
#pragma once

#include <windows.h>

#include <string>

#include "common/wide_text.h"

namespace app {

// Attempts of the retry loop, about one second apart: a file that can never
// be deleted must not leave a hidden command interpreter running forever.
constexpr int kSelfDeleteAttempts = 60;

// How a path is written into the script.
enum class ScriptPathForm {
  kConsoleCodePage,  // the path itself, every character of it in the code page
  kShortPath,        // its 8.3 form, for a path the code page cannot hold
  kNone,             // neither: the path cannot be written
};

// A path as the command interpreter reads it from a script, which it reads
// in the console code page `codepage`: the path when every character exists
// there, else its short form when that converts; empty with kNone
// otherwise. A short form needs the file to exist.
std::string ScriptPathText(const common::WideText& path, UINT codepage, ScriptPathForm* form);

// The script text, from the script texts of the file to remove, of the
// script itself and of the system's ping.exe: CR LF between lines, no line
// end after the last one.
std::string BuildSelfDeleteScript(const std::string& target, const std::string& script, const std::string& ping);

// A path as batch-script text: cmd.exe expands % in a script, so each one
// is doubled.
std::string EscapeForBatch(const std::string& path);

// Starts the script in the system's own command interpreter, hidden, from
// the system folder, with AutoRun commands skipped, delayed expansion off
// and command extensions on, whatever the registry says. Nothing waits for
// it; false when it did not start.
bool StartScript(const common::WideText& script);

// Text of the ANSI code page as UTF-16; empty when it does not convert.
common::WideText WideFromAnsi(const std::string& text);
// The system folder without a trailing backslash; empty when unknown.
common::WideText SystemFolder();

}  // namespace app
