// The main program's named shared-memory object, which publishes the window
// to ask to close, and the close request itself.
#pragma once

#include <windows.h>

#include <string>

namespace app {

// How the wait for the main program ended.
struct MainProgramStop {
  enum class End {
    kNotRunning,  // no main program's object, and no process of it to be seen
    // No object in this session, but a process runs the main program: in
    // another session, or without its object; no close request can reach it.
    kOutOfReach,
    kNotOurs,       // the object names a window of another program, which was not asked to close
    kProcessEnded,  // its process ended
    kTimeBound,     // still there at the bound
    kObjectFailed,  // its object could not be opened
  };
  End end = End::kNotRunning;
  DWORD elapsedMs = 0;
  DWORD error = 0;      // for kObjectFailed, and for kNotOurs when the process could not be read
  DWORD processId = 0;  // behind the published window, or out of reach, where it could be learned
  std::string image;    // that process's program file, where it could be read
  DWORD session = 0;    // of the process out of reach
  bool sameSession = false;
};

// Sends the window the main program's object names the close request, once,
// and waits for its process to end: about 11 s at the most. Only a window of
// a process whose program file is `mainProgram` itself is asked: any
// process in the session can publish an object of that name, and the
// request comes from an elevated process. Without an object in this
// session, a process of `mainProgram` in any session, as far as this process
// may see them, is reported as out of reach; nothing is ended by force.
MainProgramStop AskMainProgramToClose(const std::string& mainProgram);

}  // namespace app
