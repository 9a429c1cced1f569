#include "app/instance_marker.h"

#include <sddl.h>

#include <utility>

namespace app {

namespace {

// The marker's name, character for character, in each namespace; not a
// well-formed GUID, it is used as a plain name.
constexpr wchar_t kSessionMarkName[] = L"{B1F0424E-CCEF-479d-A5CFB-1D86A9184CDB}";
constexpr wchar_t kGlobalMarkName[] = L"Global\\{B1F0424E-CCEF-479d-A5CFB-1D86A9184CDB}";
constexpr wchar_t kNamespaceName[] = L"OrvaneUninstall";
constexpr wchar_t kPrivateMarkName[] = L"OrvaneUninstall\\{B1F0424E-CCEF-479d-A5CFB-1D86A9184CDB}";
// Only Administrators and SYSTEM may open the namespace, and nothing is
// inherited.
constexpr wchar_t kNamespaceSecurity[] = L"D:P(A;;GA;;;BA)(A;;GA;;;SY)";
constexpr DWORD kMarkerSize = 4;

// The boundary every uninstaller names: the Administrators group.
common::UniqueBoundary AdministratorsBoundary() {
  common::UniqueBoundary boundary(::CreateBoundaryDescriptorW(kNamespaceName, 0));
  BYTE sid[SECURITY_MAX_SID_SIZE];
  DWORD size = sizeof(sid);
  if (!boundary || !::CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, sid, &size)) return {};
  // Adding may move the descriptor; the owner takes back whatever it is.
  HANDLE descriptor = boundary.release();
  const BOOL added = ::AddSIDToBoundaryDescriptor(&descriptor, sid);
  boundary.reset(descriptor);
  return added ? std::move(boundary) : common::UniqueBoundary();
}

}  // namespace

InstanceCheck CInstanceMarker::Take(DWORD* error) {
  *error = 0;
  if (!m_bTaken) m_answer = TakeFirst(error);
  m_bTaken = true;
  return m_answer;
}

InstanceCheck CInstanceMarker::TakeFirst(DWORD* error) {
  if (TakeInPrivateNamespace(error) == NameAnswer::kExisted) return InstanceCheck::kAnotherRunning;
  DWORD plainError = 0;
  const NameAnswer global = TakeName(m_global, kGlobalMarkName, &plainError);
  const NameAnswer session = TakeName(m_session, kSessionMarkName, &plainError);
  if (global == NameAnswer::kExisted || session == NameAnswer::kExisted) return InstanceCheck::kAnotherRunning;
  if (IsHeld()) {
    *error = 0;
    return InstanceCheck::kAlone;
  }
  if (*error == 0) *error = plainError;
  return InstanceCheck::kMarkerFailed;
}

// Created by the first uninstaller, opened by every later one; the handle
// is held as long as the marker, since a namespace nobody holds is gone.
CInstanceMarker::NameAnswer CInstanceMarker::TakeInPrivateNamespace(DWORD* error) {
  const common::UniqueBoundary boundary = AdministratorsBoundary();
  if (!boundary) return NameAnswer::kRefused;
  common::UniqueLocal security;
  if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(
          kNamespaceSecurity, SDDL_REVISION_1, reinterpret_cast<PSECURITY_DESCRIPTOR*>(security.put()), nullptr))
    return NameAnswer::kRefused;
  SECURITY_ATTRIBUTES attributes = {sizeof(attributes), security.get(), FALSE};
  m_namespace.reset(::CreatePrivateNamespaceW(&attributes, boundary.get(), kNamespaceName));
  if (!m_namespace && ::GetLastError() == ERROR_ALREADY_EXISTS)
    m_namespace.reset(::OpenPrivateNamespaceW(boundary.get(), kNamespaceName));
  if (!m_namespace) return NameAnswer::kRefused;
  return TakeName(m_private, kPrivateMarkName, error);
}

// A mapping of that name is an uninstaller's marker, even when its view
// could not be mapped here; anything else under the name is not.
CInstanceMarker::NameAnswer CInstanceMarker::TakeName(SharedMapping& mapping, const wchar_t* name, DWORD* error) {
  BOOL existed = FALSE;
  const HRESULT hr = mapping.CreateOrOpen(kMarkerSize, name, &existed, nullptr, PAGE_READWRITE, FILE_MAP_ALL_ACCESS);
  if (existed) return NameAnswer::kExisted;
  if (SUCCEEDED(hr)) return NameAnswer::kHeld;
  *error = HRESULT_CODE(hr);
  return NameAnswer::kRefused;
}

}  // namespace app
