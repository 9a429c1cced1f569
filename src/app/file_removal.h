// The removal steps for single files, folders and registry keys. Each step
// does its work and answers what happened; the words for the log are the
// report's (uninstall_report.h).
#pragma once

#include <windows.h>

#include <string>

namespace app {

// What one removal step did.
struct Removal {
  enum class Outcome {
    kRemoved,
    kAbsent,
    kKeptNotEmpty,  // a folder that still holds something
    // In use: moved aside to `movedTo` and that name scheduled for deletion
    // at the restart.
    kMovedAsideForRestart,
    // In use and refused a new name (`moveError`): the original name is
    // scheduled, and a reinstall before the restart loses its file.
    kScheduledInPlace,
    // Moved aside to `movedTo`, but the restart refused it (`error`): the
    // moved file stays.
    kMovedAsideOnly,
    kFailed,  // with the system's `error`
  };

  Outcome outcome = Outcome::kFailed;
  DWORD error = 0;      // the failure, or why a file in use could not go now
  DWORD moveError = 0;  // for kScheduledInPlace
  std::string movedTo;  // for the moved-aside outcomes

  // Gone now, or sure to go at the next restart.
  bool IsGoneOrScheduled() const;
  // Something waits for the next restart.
  bool WaitsForRestart() const;
};

// A file deletion.
Removal DeleteFileStep(const std::string& path);
// A key with everything below it. Only the one key named is touched.
Removal DeleteKeyTree(HKEY parent, const char* name);
// A folder goes only when empty.
Removal RemoveFolder(const std::string& path);
// A program file goes now, or else at the next restart: read-only or not,
// and when in use under a moved-aside name where the system allows one.
Removal RemoveProgramFile(const std::string& path);

void ClearReadOnly(const std::string& path);

// Eight hex digits for a fresh name: the time and the process, and a step
// per `attempt`, so that a taken name is followed by another.
std::string FreshStamp(int attempt);

// Renames `path` to a name beside it that nothing else uses, such as
// "orvaneconf.dll.1f2e3d4c.del": a file in use can still be renamed, and a
// later file of the original name, from a reinstall, is never touched by
// what is done to the moved one. Empty, with the error, when refused.
std::string MoveAside(const std::string& path, DWORD* error);
bool ScheduleDeletionAtRestart(const std::string& path, DWORD* error);

}  // namespace app
