// The two named shared-memory objects that tie the uninstaller to other
// processes: its own single-instance marker, and the main program's object,
// which publishes the window to ask to close.
#pragma once

#include <windows.h>

#include "app/shared_mapping.h"

namespace app {

// Whether this process may do the work.
enum class InstanceCheck {
  kAlone,           // the marker is ours
  kAnotherRunning,  // another uninstaller's marker exists
  kMarkerFailed,    // the name is held by an object of another kind, or creating failed
};

// How the wait for the main program ended.
struct MainProgramStop {
  enum class End {
    kNotRunning,    // no main program's object
    kProcessEnded,  // its process ended
    kGoneOnPoll,    // its object was gone at a poll
    kTimeBound,     // still there at the bound
    kObjectFailed,  // its object could not be opened
  };
  End end = End::kNotRunning;
  DWORD elapsedMs = 0;
  DWORD error = 0;  // for kObjectFailed
};

// Creates the marker in `marker`, which holds it until it is closed.
// `error` is the system's error code for kMarkerFailed.
InstanceCheck CreateInstanceMarker(SharedMapping& marker, DWORD* error);

// Sends the running main program's window the close request, once, and
// waits for the program's end: about 11 s at the most, whichever way the
// end is watched.
MainProgramStop AskMainProgramToClose();

}  // namespace app
