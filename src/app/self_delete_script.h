// The batch script that removes the uninstaller's file once the process has
// ended, and then itself.
#pragma once

#include <string>

// Attempts of the retry loop, about one second apart: a file that can never
// be deleted must not leave a hidden command interpreter running forever.
constexpr int kSelfDeleteAttempts = 60;

// The script text: CR LF between lines, no line end after the last one.
std::string BuildSelfDeleteScript(const std::string& uninstallerPath, const std::string& scriptPath);

// A path as batch-script text: cmd.exe expands % in a script, so each one
// is doubled.
std::string EscapeForBatch(const std::string& path);
