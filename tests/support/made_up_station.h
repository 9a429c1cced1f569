// A window station's flags, made up: Wine's station always has a visible
// display, so one without (SYSTEM's and a scheduled task's in session 0)
// exists only as this stand-in of GetUserObjectInformationW, patched into a
// program's import of it (import_patch.h).
#pragma once

#include <windows.h>

namespace test {

enum class MadeUpStation {
  kVisible,
  kInvisible,
  kUnreadable,  // its flags cannot be read
};

// What AnswerFromMadeUpStation answers from.
inline MadeUpStation g_made_up_station = MadeUpStation::kVisible;

// The station's flags as the system answers them; every other class of
// information fails.
inline BOOL WINAPI AnswerFromMadeUpStation(HANDLE, int what, PVOID data, DWORD size, LPDWORD needed) {
  if (g_made_up_station == MadeUpStation::kUnreadable || what != UOI_FLAGS || size < sizeof(USEROBJECTFLAGS)) {
    ::SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  *needed = sizeof(USEROBJECTFLAGS);
  USEROBJECTFLAGS* flags = static_cast<USEROBJECTFLAGS*>(data);
  *flags = {};
  flags->dwFlags = g_made_up_station == MadeUpStation::kVisible ? WSF_VISIBLE : 0;
  return TRUE;
}

}  // namespace test
