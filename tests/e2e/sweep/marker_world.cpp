#include "marker_world.h"

#include <sddl.h>

#include "common/unique_handle.h"

namespace sweep {

namespace {

// The marker's names, as the uninstaller writes them.
constexpr wchar_t kNamespaceName[] = L"OrvaneUninstall";
constexpr wchar_t kSessionMarkName[] = L"{B1F0424E-CCEF-479d-A5CFB-1D86A9184CDB}";
constexpr wchar_t kMainProgramObjectName[] = L"{B1F0424E-0EEE-479d-A5FB-1D86A91840AB}";

constexpr test::Caller kEndingUninstaller{test::Account::kAdministrator, 2};
constexpr test::Caller kSquatter{test::Account::kStandardUser, 1};

}  // namespace

MarkerWorld::MarkerWorld() {
  objects_.LeaveToSystem(kMainProgramObjectName);
  ready_ = objects_.found() && HoldEndingUninstallersNamespace() && HoldSquattersMapping();
  objects_.ActAs(test::Caller());
}

// Held, as every handle the stand-in hands out, until the stand-in goes.
bool MarkerWorld::HoldEndingUninstallersNamespace() {
  objects_.ActAs(kEndingUninstaller);
  HANDLE descriptor = ::CreateBoundaryDescriptorW(kNamespaceName, 0);
  BYTE administrators[SECURITY_MAX_SID_SIZE];
  DWORD size = sizeof(administrators);
  const bool added = descriptor && ::CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, administrators, &size) &&
                     ::AddSIDToBoundaryDescriptor(&descriptor, administrators);
  const common::UniqueBoundary boundary(descriptor);
  if (!added) return false;
  common::UniqueLocal security;
  if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;GA;;;BA)(A;;GA;;;SY)", SDDL_REVISION_1,
                                                              reinterpret_cast<PSECURITY_DESCRIPTOR*>(security.put()),
                                                              nullptr))
    return false;
  SECURITY_ATTRIBUTES attributes = {sizeof(attributes), security.get(), FALSE};
  return ::CreatePrivateNamespaceW(&attributes, boundary.get(), kNamespaceName) != nullptr;
}

bool MarkerWorld::HoldSquattersMapping() {
  objects_.ActAs(kSquatter);
  return test::ObjectNamespace::CreateMapping(kSessionMarkName, L"D:(A;;GA;;;WD)") != nullptr;
}

}  // namespace sweep
