// The batch script that removes the uninstaller's file once the process has
// ended, and then itself: its text, its file, the hidden command interpreter
// that runs it, and what is done when it cannot run.
//
// No path of the installation ever reaches the command interpreter as text:
// it reads a script in the console code page and expands %...% and !...!
// in what it reads, so a folder named "X %OS% Y", or one the code page
// cannot hold, would make it act on another path. The interpreter starts
// in the installation folder instead, a folder handed over as UTF-16 and
// never parsed, and the script names its target by a plain ASCII file name.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace app {

// Attempts of the retry loop, about one second apart: a file that can never
// be deleted must not leave a hidden command interpreter running forever.
constexpr int kSelfDeleteAttempts = 60;
// The longest a script can live, with room for a machine ten times slower
// than the loop's pace: a script older than this is read by nobody.
constexpr ULONGLONG kScriptLongestLifeMs = 10ull * kSelfDeleteAttempts * 1000;

// The folder scripts are written to: the system's temporary folder, shared
// by every session; empty when unknown.
std::string ScriptFolder();
// Whether `name` is of exactly the form a script is named by,
// "orvane-" and 16 hex digits (8 before the names were random) and ".bat".
bool IsScriptName(const std::string& name);
// Scripts of earlier runs ended by force between writing their script and
// starting it, by their full paths: older than any script can live, so no
// command interpreter can still be reading them.
std::vector<std::string> LeftoverScripts();

// Whether `text` may stand in the script as it is: ASCII letters, digits,
// blanks and . _ - : \ ( ) only, nothing the interpreter expands or reads
// as an operator.
bool IsPlainScriptText(const std::string& text);

// The script text: it deletes `targetName`, a plain file name in the folder
// the interpreter starts in, retrying with `ping` (the plain full path of
// the system's ping.exe) as the pause, and then deletes itself by the full
// path it was started with. CR LF between lines, no line end after the last
// one.
std::string BuildSelfDeleteScript(const std::string& targetName, const std::string& ping);

class CSelfDeleteScript {
 public:
  // How a step of the script's life ended; `error` is the system's code.
  struct Step {
    enum class End {
      kDone,
      kStartedInJob,   // started, but inside the caller's job, which allows no breakaway
      kNoPlainFolder,  // the temporary or system folder has no plain ASCII path
      kFailed,
      kCutShort,
    };
    End end = End::kFailed;
    DWORD error = 0;
    DWORD written = 0;  // for kCutShort, of `size`
    DWORD size = 0;
    bool Succeeded() const { return end == End::kDone || end == End::kStartedInJob; }
  };

  // The script that deletes `targetName` in `folder` (UTF-8).
  CSelfDeleteScript(std::string folder, std::string targetName);
  CSelfDeleteScript(const CSelfDeleteScript&) = delete;
  CSelfDeleteScript& operator=(const CSelfDeleteScript&) = delete;

  // Writes the script under a fresh random name in the system's temporary
  // folder, where standard users may create files of their own but not
  // change those of others, as a new file only Administrators and SYSTEM may
  // open: nobody can put other commands in it between the write and the
  // run, and a name taken first gives way to another. A file that could not
  // be written whole is deleted.
  Step Write();
  // Starts it in the system's own command interpreter, hidden, in the
  // installation folder, with AutoRun commands skipped, delayed expansion
  // off and command extensions on, whatever the registry says; outside the
  // caller's job where the job allows, so that a deployment tool ending its
  // job does not end the script with it. Nothing waits for it.
  Step Start();
  // Deletes a script that did not start: one that never runs must not stay.
  void Discard();

  // The script's full path once written.
  const std::string& Path() const { return m_strPath; }

 private:
  std::string m_strFolder;
  std::string m_strTargetName;
  std::string m_strPath;
};

}  // namespace app
