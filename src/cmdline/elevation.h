// Whether the process must start again with a full administrator token.
#pragma once

#include <windows.h>

#include <functional>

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
BOOL CheckElevationWith(BOOL limited, const std::function<BOOL()>& relaunch, const std::function<void()>& showRefusal);

}  // namespace cmdline
