#include "cmdline/elevation.h"

#include <memory>
#include <new>

#include "common/unique_handle.h"

namespace cmdline {

bool IsVistaOrLater() {
  OSVERSIONINFOA version = {};
  version.dwOSVersionInfoSize = sizeof(version);
  return ::GetVersionExA(&version) && version.dwMajorVersion >= 6;
}

bool IsLimitedIntegrity(DWORD level) { return level < SECURITY_MANDATORY_HIGH_RID; }

BOOL NeedElevation() {
  if (!IsVistaOrLater()) return FALSE;
  // Reading the level needs query access only.
  common::UniqueHandle token;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, token.put()) || !token) return FALSE;

  DWORD needed = 0;
  ::GetTokenInformation(token.get(), TokenIntegrityLevel, nullptr, 0, &needed);
  if (needed < sizeof(TOKEN_MANDATORY_LABEL)) return FALSE;
  std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[needed]);
  if (!buffer) return FALSE;
  if (!::GetTokenInformation(token.get(), TokenIntegrityLevel, buffer.get(), needed, &needed)) return FALSE;

  const PSID label = reinterpret_cast<const TOKEN_MANDATORY_LABEL*>(buffer.get())->Label.Sid;
  if (!label || *::GetSidSubAuthorityCount(label) == 0) return FALSE;
  return IsLimitedIntegrity(*::GetSidSubAuthority(label, 0)) ? TRUE : FALSE;
}

}  // namespace cmdline
