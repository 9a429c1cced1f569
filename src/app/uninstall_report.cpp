#include "app/uninstall_report.h"

#include "app/product_version.h"

namespace app {

namespace {

using Outcome = Removal::Outcome;

std::string Number(DWORD value) { return std::to_string(value); }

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
    case Outcome::kEmptiedAtRestart:
      return "holds only what the restart deletes, scheduled for deletion after it";
    case Outcome::kFailed:
      break;
  }
  return FailureText(removal.error);
}

std::string HowDecided(const EntryOwner& owner) { return owner.byIdentity ? "by file identity" : "by path"; }

std::string SubjectText(const PlannedStep& step) {
  switch (step.kind) {
    case ItemKind::kShortcut:
      return "shortcut " + step.subject;
    case ItemKind::kStartMenuFolder:
      return "folder " + step.subject;
    case ItemKind::kProgramFile:
      return "file " + step.subject;
    case ItemKind::kClassKey:
    case ItemKind::kUninstallEntry:
      return "registry " + step.subject;
    case ItemKind::kLeftoverScript:
      return "script " + step.subject;
    case ItemKind::kUninstaller:
      break;
  }
  return "uninstaller " + step.subject;
}

std::string ActionText(const PlannedStep& step) {
  using Why = PlannedStep::Why;
  switch (step.why) {
    case Why::kAbsent:
      return "nothing to do (absent)";
    case Why::kAnotherInstallation:
      return "leave (another installation's)";
    case Why::kFolderUnknown:
      return "leave (its folder is unknown)";
    case Why::kUnreadableEntry:
    case Why::kEntryUnread:
      return "leave (its UninstallString cannot be read)";
    case Why::kOlderThanAnyScript:
      return "remove (left by a run that was ended by force)";
    case Why::kReadOnly:
      return "remove (read-only)";
    case Why::kThere:
      break;
  }
  if (step.kind == ItemKind::kUninstallEntry) return "remove once every item above is gone or scheduled";
  if (step.kind == ItemKind::kUninstaller)
    return "remove once every item above is gone or scheduled: moved aside, then deleted by a script once this run "
           "has ended";
  return "remove";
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

std::string InstanceLine(InstanceCheck check, DWORD error, bool privateNamespace) {
  switch (check) {
    case InstanceCheck::kAlone:
      return privateNamespace ? "single instance: marker created"
                              : "single instance: marker created under the plain names only, the system offers no "
                                "private namespace";
    case InstanceCheck::kAnotherRunning:
      return "single instance: another uninstaller is running";
    case InstanceCheck::kMarkerFailed:
      break;
  }
  return "single instance: no marker could be created, " + FailureText(error);
}

std::string MainProgramLine(const MainProgramStop& stop) {
  using End = MainProgramStop::End;
  const std::string after = " after " + Number(stop.elapsedMs) + " ms";
  switch (stop.end) {
    case End::kNotRunning:
      return "main program: not running";
    case End::kNotOurs:
      return "main program: the published window belongs to " +
             (stop.processId == 0  ? std::string("no process")
              : stop.image.empty() ? "process " + Number(stop.processId) + ", whose program cannot be read (error " +
                                         Number(stop.error) + ")"
                                   : "process " + Number(stop.processId) + " (" + stop.image + ")") +
             ", not this installation's main program: not asked to close";
    case End::kProcessEnded:
      return "main program: close request sent, process ended" + after;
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
  return "resource " + std::to_string(id) + ".xml (" + what + "): " +
         (loaded    ? "loaded"
          : present ? "malformed or refused"
                    : "missing");
}

static std::string OwnerLine(const EntryOwner& owner) {
  using Kind = EntryOwner::Kind;
  const std::string line = "plan: owner: ";
  switch (owner.kind) {
    case Kind::kThisFile:
      return line + "this installation, whose uninstall entry starts this file as " + owner.program + " (" +
             HowDecided(owner) + ")";
    case Kind::kAnotherFile:
      return line + "another installation, whose uninstall entry starts " + owner.program + " (" + HowDecided(owner) +
             "): its entry, class key, shortcuts and Start-menu folder stay";
    case Kind::kGone:
      return line + "an installation that is gone: its uninstall entry starts " + owner.program +
             ", which does not exist";
    case Kind::kNoCommand:
      return line + "no installation is named: no uninstall entry, or no UninstallString in it";
    case Kind::kUnreadable:
    case Kind::kUnread:
      break;
  }
  return line + "unknown, the UninstallString cannot be read (error " + Number(owner.error) + ")";
}

std::vector<std::string> PlanLines(const RemovalPlan& plan) {
  std::vector<std::string> lines = {OwnerLine(plan.owner)};
  for (const PlannedStep& step : plan.steps) lines.push_back("plan: " + SubjectText(step) + ": " + ActionText(step));
  return lines;
}

std::string DryRunLine() { return "dry run: nothing was removed, and the main program was not asked to close"; }

std::string ResultLine(const PlannedStep& step, const Removal& removal) {
  return SubjectText(step) + ": " + RemovalText(removal);
}

std::string KeptLine(const PlannedStep& step) {
  if (step.kind == ItemKind::kUninstaller)
    return SubjectText(step) + ": kept in place, for the uninstall entry to start it again";
  return SubjectText(step) +
         ": kept, an item above is neither removed nor scheduled; run the uninstaller again once it is free";
}

std::string StayedLine(const PlannedStep& step, const Removal& removal) {
  return "stayed: " + ResultLine(step, removal);
}

std::string StayedLine(const PlannedStep& step) { return "stayed: " + SubjectText(step) + ": " + ActionText(step); }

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
  return "finished in " + Number(elapsedMs) + " ms with exit code " + std::to_string(exitCode) +
         "; restart needed: " + (restartNeeded ? "yes" : "no");
}

}  // namespace app
