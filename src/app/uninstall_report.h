// Every word of the uninstall log (the -log: switch). The steps answer what
// happened; the lines here say it, one per step.
#pragma once

#include <windows.h>

#include <string>

#include "app/file_removal.h"
#include "app/instance_handshake.h"
#include "app/self_delete_script.h"
#include "app/uninstall_entry.h"

namespace app {

// "failed (error N)".
std::string FailureText(DWORD error);

std::string StartedLine(const std::string& modulePath);
std::string RestartExitCodeLine(const std::string& value, bool accepted);
std::string ResourceFolderLine(const std::string& folder, bool used);
std::string InstanceLine(InstanceCheck check, DWORD error);
std::string MainProgramLine(const MainProgramStop& stop);
std::string ResourceFileLine(int id, const char* what, bool loaded, bool present);

// "<subject>: <what happened>", such as "file C:\P\orvane.exe: removed".
std::string RemovalLine(const std::string& subject, const Removal& removal);
std::string SkippedLine(const std::string& subject, const char* why);

// The uninstall entry, removed or kept: `owner` says whose it is, and
// `filesLeft` that a program file is neither gone nor scheduled.
std::string EntryLine(const std::string& subject, const EntryOwner& owner, bool filesLeft, const Removal& removal);

std::string UninstallerMovedLine(const std::string& uninstaller, const std::string& movedTo, bool scheduled,
                                 DWORD error);
std::string UninstallerKeptInPlaceLine(const std::string& uninstaller, const char* why);
std::string ScriptWrittenLine(const std::string& script, const CSelfDeleteScript::Step& step);
std::string ScriptStartedLine(const std::string& script, const CSelfDeleteScript::Step& step);
std::string ScriptTooLongLine();

std::string FinishedLine(DWORD elapsedMs, bool restartNeeded, int exitCode);

}  // namespace app
