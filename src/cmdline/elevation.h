// Whether the process must start again with a full administrator token.
#pragma once

#include <windows.h>

namespace cmdline {

// The operating system's major version is 6 or higher.
bool IsVistaOrLater();

// A mandatory integrity level below high is a limited token: untrusted, low,
// medium and everything up to high.
bool IsLimitedIntegrity(DWORD level);

// 1 on Vista or later when the token's integrity level is below high; 0
// otherwise, and whenever the level cannot be read.
BOOL NeedElevation();

// The elevation check once `limited` is known: 1 to go on in this process;
// otherwise `relaunch` runs, `showRefusal` runs when it did not start
// anything, and the answer is 0.
template <typename Relaunch, typename ShowRefusal>
BOOL CheckElevationWith(BOOL limited, Relaunch&& relaunch, ShowRefusal&& showRefusal) {
  if (!limited) return TRUE;
  if (!relaunch()) showRefusal();
  return FALSE;
}

}  // namespace cmdline
