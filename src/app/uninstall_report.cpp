#include "app/uninstall_report.h"

#include "app/product_version.h"
#include "common/number_text.h"

namespace app {

namespace {

using Outcome = Removal::Outcome;

std::string Number(DWORD value) { return common::DecimalText(value); }

std::string InUse(DWORD error) { return "in use (error " + Number(error) + ")"; }

std::string RemovalText(const Removal& removal) {
  switch (removal.outcome) {
    case Outcome::kRemoved:
      return "removed";
    case Outcome::kAbsent:
      return "absent";
    case Outcome::kKeptNotEmpty:
      return "kept (not empty)";
    case Outcome::kMovedAsideForRestart:
      return InUse(removal.error) + ", moved aside to " + removal.movedTo + ", scheduled for deletion at restart";
    case Outcome::kScheduledInPlace:
      return InUse(removal.error) + ", move aside refused (error " + Number(removal.moveError) +
             "), original name scheduled for deletion at restart; a reinstall before the restart loses this file";
    case Outcome::kMovedAsideOnly:
      return "moved aside to " + removal.movedTo + ", restart deletion " + FailureText(removal.error);
    case Outcome::kFailed:
      break;
  }
  return FailureText(removal.error);
}

std::string EntryOwnerText(const EntryOwner& owner) {
  switch (owner.kind) {
    case EntryOwner::Kind::kThisFile:
      return "its UninstallString starts this file";
    case EntryOwner::Kind::kNoCommand:
      return "it has no UninstallString";
    case EntryOwner::Kind::kAnotherFile:
      return "its UninstallString starts " + owner.program + ", not this file";
    case EntryOwner::Kind::kUnreadable:
      break;
  }
  return "its UninstallString cannot be read (error " + Number(owner.error) + ")";
}

}  // namespace

std::string FailureText(DWORD error) { return "failed (error " + Number(error) + ")"; }

std::string StartedLine(const std::string& modulePath) {
  return "started: " + modulePath + ", version " + kProductVersion;
}

std::string RestartExitCodeLine(const std::string& value, bool accepted) {
  if (accepted) return "exit code when a restart is needed: " + value;
  return "switch restartexitcode ignored: \"" + value + "\" is not a whole number from 0 to 4294967295";
}

std::string ResourceFolderLine(const std::string& folder, bool used) {
  return "resource folder " + folder + (used ? ": used" : ": absent");
}

std::string InstanceLine(InstanceCheck check, DWORD error) {
  switch (check) {
    case InstanceCheck::kAlone:
      return "single instance: marker created";
    case InstanceCheck::kAnotherRunning:
      return "single instance: another uninstaller is running";
    case InstanceCheck::kMarkerFailed:
      break;
  }
  return "single instance: marker not created, " + FailureText(error);
}

std::string MainProgramLine(const MainProgramStop& stop) {
  using End = MainProgramStop::End;
  const std::string after = " after " + Number(stop.elapsedMs) + " ms";
  switch (stop.end) {
    case End::kNotRunning:
      return "main program: not running";
    case End::kProcessEnded:
      return "main program: close request sent, process ended" + after;
    case End::kGoneOnPoll:
      return "main program: close request sent, gone on poll" + after;
    case End::kTimeBound:
      return "main program: close request sent, time bound reached" + after;
    case End::kObjectFailed:
      break;
  }
  return "main program: shared object " + FailureText(stop.error) + after;
}

// A file that is there but did not load was malformed or refused by the
// reader's bounds.
std::string ResourceFileLine(int id, const char* what, bool loaded, bool present) {
  return "resource " + common::DecimalText(id) + ".xml (" + what + "): " +
         (loaded    ? "loaded"
          : present ? "malformed or refused"
                    : "missing");
}

std::string RemovalLine(const std::string& subject, const Removal& removal) {
  return subject + ": " + RemovalText(removal);
}

std::string SkippedLine(const std::string& subject, const char* why) { return subject + ": skipped (" + why + ")"; }

std::string EntryLine(const std::string& subject, const EntryOwner& owner, bool filesLeft, const Removal& removal) {
  if (filesLeft)
    return subject +
           ": kept, a program file is neither removed nor scheduled; run the uninstaller again once it is "
           "free";
  if (owner.kind == EntryOwner::Kind::kAnotherFile || owner.kind == EntryOwner::Kind::kUnreadable)
    return subject + ": kept, " + EntryOwnerText(owner);
  return RemovalLine(subject, removal) + (removal.outcome == Outcome::kAbsent ? "" : ", " + EntryOwnerText(owner));
}

std::string UninstallerMovedLine(const std::string& uninstaller, const std::string& movedTo, bool scheduled,
                                 DWORD error) {
  const std::string subject = "uninstaller " + uninstaller + ": ";
  if (movedTo.empty()) return subject + "not moved aside, " + FailureText(error) + "; left to the script";
  if (!scheduled) return subject + "moved aside to " + movedTo + ", restart deletion " + FailureText(error);
  return subject + "moved aside to " + movedTo +
         ", scheduled for deletion at restart in case the script cannot delete it";
}

std::string UninstallerKeptInPlaceLine(const std::string& uninstaller, const char* why) {
  return "uninstaller " + uninstaller + ": not moved aside, " + why;
}

std::string ScriptWrittenLine(const std::string& script, const CSelfDeleteScript::Step& step) {
  using End = CSelfDeleteScript::Step::End;
  switch (step.end) {
    case End::kDone:
    case End::kStartedInJob:
      return "script " + script + ": written";
    case End::kNoPlainFolder:
      return "script: not written, the temporary or the system folder has no plain ASCII path";
    case End::kCutShort:
      return "script: cut short (" + Number(step.written) + " of " + Number(step.size) + " bytes), removed";
    case End::kFailed:
      break;
  }
  return "script: not written, " + FailureText(step.error);
}

std::string ScriptStartedLine(const std::string& script, const CSelfDeleteScript::Step& step) {
  using End = CSelfDeleteScript::Step::End;
  if (step.end == End::kDone) return "script " + script + ": started";
  if (step.end == End::kStartedInJob) return "script " + script + ": started inside a job that allows no breakaway";
  return "script " + script + ": start " + FailureText(step.error) + ", removed";
}

std::string ScriptTooLongLine() {
  return "script: not written, the folder is too long for the command interpreter; the moved file waits for the "
         "restart";
}

// The last line ends with whether a restart is needed, which is what the
// exit code of -restartexitcode: answers.
std::string FinishedLine(DWORD elapsedMs, bool restartNeeded, int exitCode) {
  return "finished in " + Number(elapsedMs) + " ms with exit code " + common::DecimalText(exitCode) +
         "; restart needed: " + (restartNeeded ? "yes" : "no");
}

}  // namespace app
