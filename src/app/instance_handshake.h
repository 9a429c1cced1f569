// The main program's named shared-memory object, which publishes the window
// to ask to close, and the close request itself.
#pragma once

#include <windows.h>

#include <string>

namespace app {

// How the wait for the main program ended.
struct MainProgramStop {
  enum class End {
    kNotRunning,    // no main program's object
    kNotOurs,       // the object names a window of another program, which was not asked to close
    kProcessEnded,  // its process ended
    kTimeBound,     // still there at the bound
    kObjectFailed,  // its object could not be opened
  };
  End end = End::kNotRunning;
  DWORD elapsedMs = 0;
  DWORD error = 0;      // for kObjectFailed, and for kNotOurs when the process could not be read
  DWORD processId = 0;  // behind the published window, where it could be learned
  std::string image;    // that process's program file, where it could be read
};

// Sends the window the main program's object names the close request, once,
// and waits for its process to end: about 11 s at the most. Only a window of
// a process whose program file is `mainProgram` itself is asked: any
// process in the session can publish an object of that name, and the
// request comes from an elevated process.
MainProgramStop AskMainProgramToClose(const std::string& mainProgram);

}  // namespace app
