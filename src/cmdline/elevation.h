// Whether the process must start again with a full administrator token, and
// whether starting again could give it one.
#pragma once

#include <windows.h>

namespace cmdline {

// The operating system's major version is 6 or higher.
bool IsVistaOrLater();

// A mandatory integrity level below high is a limited token: untrusted, low,
// medium and everything up to high.
bool IsLimitedIntegrity(DWORD level);

// What the process token says.
struct TokenState {
  bool limited = false;  // Vista or later, and the integrity level below high
  // Limited: a split token whose full half "runas" can give; default: no
  // split at all (UAC off, or a standard user).
  TOKEN_ELEVATION_TYPE type = TokenElevationTypeDefault;
};

// The process token's elevation; a level or type that cannot be read counts
// as not limited, and as the default type.
TokenState ReadTokenState();

// 1 on Vista or later when the token's integrity level is below high; 0
// otherwise, and whenever the level cannot be read.
BOOL NeedElevation();

enum class ElevationStep {
  kGoOn,      // the token is full enough
  kRelaunch,  // start again through "runas", then stop
  kRefuse,    // tell the user, then stop
};

// Only a limited split token gains anything from "runas". Without a split
// (UAC off) "runas" starts the same limited token again, which would
// relaunch in turn without end; and a copy that was relaunched once and is
// still limited never relaunches again.
ElevationStep DecideElevation(const TokenState& token, bool relaunchedCopy);

}  // namespace cmdline
