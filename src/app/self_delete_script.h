// The batch script that removes the uninstaller's file once the process has
// ended, and then itself, and the hidden command interpreter that runs it.
//
// No path of the installation ever reaches the command interpreter as text:
// it reads a script in the console code page and expands %...% and !...!
// in what it reads, so a folder named "X %OS% Y", or one the code page
// cannot hold, would make it act on another path. The interpreter starts
// in the installation folder instead, a folder handed over as UTF-16 and
// never parsed, and the script names its files by plain ASCII names.
#pragma once

#include <windows.h>

#include <string>

#include "common/wide_text.h"

namespace app {

// Attempts of the retry loop, about one second apart: a file that can never
// be deleted must not leave a hidden command interpreter running forever.
constexpr int kSelfDeleteAttempts = 60;

// Whether `text` may stand in the script as it is: ASCII letters, digits,
// blanks and . _ - : \ ( ) only, nothing the interpreter expands or reads
// as an operator.
bool IsPlainScriptText(const std::string& text);

// The script text: it deletes `targetName`, a plain file name in the folder
// the interpreter starts in, retrying with `ping` (the plain full path of
// the system's ping.exe) as the pause, and then deletes itself by its own
// name. CR LF between lines, no line end after the last one.
std::string BuildSelfDeleteScript(const std::string& targetName, const std::string& ping);

// Starts the script `scriptName` (a plain file name) of `folder` in the
// system's own command interpreter, hidden, with `folder` as its working
// folder, AutoRun commands skipped, delayed expansion off and command
// extensions on, whatever the registry says. Nothing waits for it; false
// when it did not start.
bool StartScript(const std::string& scriptName, const common::WideText& folder);

}  // namespace app
