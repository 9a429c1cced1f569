#include "cmdline/elevation.h"

#include <vector>

#include "common/unique_handle.h"

namespace cmdline {

namespace {

// The integrity level of `token`, or false when it cannot be read. The size
// comes from the system and is checked like any outside size.
bool ReadIntegrityLevel(HANDLE token, DWORD* level) {
  DWORD needed = 0;
  ::GetTokenInformation(token, TokenIntegrityLevel, nullptr, 0, &needed);
  if (needed < sizeof(TOKEN_MANDATORY_LABEL) || needed > 4096) return false;
  std::vector<BYTE> buffer(needed);
  if (!::GetTokenInformation(token, TokenIntegrityLevel, buffer.data(), needed, &needed)) return false;
  const PSID label = reinterpret_cast<const TOKEN_MANDATORY_LABEL*>(buffer.data())->Label.Sid;
  if (!label || !::IsValidSid(label) || *::GetSidSubAuthorityCount(label) == 0) return false;
  *level = *::GetSidSubAuthority(label, 0);
  return true;
}

}  // namespace

bool IsVistaOrLater() {
  OSVERSIONINFOA version = {};
  version.dwOSVersionInfoSize = sizeof(version);
  return ::GetVersionExA(&version) && version.dwMajorVersion >= 6;
}

bool IsLimitedIntegrity(DWORD level) { return level < SECURITY_MANDATORY_HIGH_RID; }

TokenState ReadTokenState() {
  TokenState elevation;
  if (!IsVistaOrLater()) return elevation;
  // Reading needs query access only.
  common::UniqueHandle token;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, token.put()) || !token) return elevation;
  DWORD level = 0;
  elevation.limited = ReadIntegrityLevel(token.get(), &level) && IsLimitedIntegrity(level);
  TOKEN_ELEVATION_TYPE type = TokenElevationTypeDefault;
  DWORD size = 0;
  if (::GetTokenInformation(token.get(), TokenElevationType, &type, sizeof(type), &size) && size == sizeof(type))
    elevation.type = type;
  return elevation;
}

BOOL NeedElevation() { return ReadTokenState().limited ? TRUE : FALSE; }

ElevationStep DecideElevation(const TokenState& token, bool relaunchedCopy) {
  if (!token.limited) return ElevationStep::kGoOn;
  if (token.type == TokenElevationTypeLimited && !relaunchedCopy) return ElevationStep::kRelaunch;
  return ElevationStep::kRefuse;
}

}  // namespace cmdline
