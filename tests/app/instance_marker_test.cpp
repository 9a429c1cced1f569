// The single-instance marker: another uninstaller's marker, of this version
// or an earlier one, keeps a run out; an object of another kind under a
// plain name does not. Wine offers no private namespace, so stand-ins of the
// namespace functions give one: its names become plain names of their own,
// so that the marker's logic meets a namespace that works, one that is
// refused, and none.
#include "app/instance_marker.h"

#include <gtest/gtest.h>
#include <sddl.h>

#include <memory>
#include <string>

#include "common/unique_handle.h"
#include "support/import_patch.h"
#include "support/table_rows.h"

namespace {

using app::CInstanceMarker;
using app::InstanceCheck;

constexpr wchar_t kSessionName[] = L"{B1F0424E-CCEF-479d-A5CFB-1D86A9184CDB}";
constexpr wchar_t kGlobalName[] = L"Global\\{B1F0424E-CCEF-479d-A5CFB-1D86A9184CDB}";
constexpr wchar_t kNamespacePrefix[] = L"OrvaneUninstall\\";

enum class Namespace { kNone, kRefused, kWorks };
Namespace g_namespace = Namespace::kNone;
bool g_namespace_exists = false;
std::wstring g_namespace_security;
bool g_boundary_is_administrators = false;
decltype(&::CreateFileMappingW) g_real_create_mapping = nullptr;

HANDLE FakeBoundary() { return reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(0xB0)); }

HANDLE WINAPI Boundary(LPCWSTR, ULONG) { return g_namespace == Namespace::kNone ? nullptr : FakeBoundary(); }

BOOL WINAPI AddSid(HANDLE* boundary, PSID sid) {
  g_boundary_is_administrators = *boundary == FakeBoundary() && ::IsWellKnownSid(sid, WinBuiltinAdministratorsSid);
  return TRUE;
}

VOID WINAPI DeleteBoundary(HANDLE) {}

// A namespace handle is a plain event: something the owner can close.
HANDLE WINAPI CreateNamespace(LPSECURITY_ATTRIBUTES security, LPVOID, LPCWSTR) {
  LPWSTR text = nullptr;
  if (security && ::ConvertSecurityDescriptorToStringSecurityDescriptorW(
                      security->lpSecurityDescriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text, nullptr)) {
    g_namespace_security = text;
    ::LocalFree(text);
  }
  if (g_namespace == Namespace::kRefused) {
    ::SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  if (g_namespace_exists) {
    ::SetLastError(ERROR_ALREADY_EXISTS);
    return nullptr;
  }
  g_namespace_exists = true;
  return ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

HANDLE WINAPI OpenNamespace(LPVOID, LPCWSTR) { return ::CreateEventW(nullptr, TRUE, FALSE, nullptr); }

BOOLEAN WINAPI CloseNamespace(HANDLE handle, ULONG) { return ::CloseHandle(handle) ? TRUE : FALSE; }

// A name in the namespace becomes a plain name of its own.
HANDLE WINAPI MappingInNamespace(HANDLE file, LPSECURITY_ATTRIBUTES security, DWORD protection, DWORD high, DWORD low,
                                 LPCWSTR name) {
  std::wstring actual = name ? name : L"";
  const std::wstring prefix = kNamespacePrefix;
  if (actual.compare(0, prefix.size(), prefix) == 0)
    actual = L"OrvaneUninstall-namespace-" + actual.substr(prefix.size());
  return g_real_create_mapping(file, security, protection, high, low, actual.c_str());
}

// Every namespace function in the program's import table, for one scope.
class NamespaceStandIns {
 public:
  NamespaceStandIns()
      : boundary_(test::Patch<&::CreateBoundaryDescriptorW>("kernel32.dll", "CreateBoundaryDescriptorW", &Boundary)),
        addSid_(test::Patch<&::AddSIDToBoundaryDescriptor>("kernel32.dll", "AddSIDToBoundaryDescriptor", &AddSid)),
        deleteBoundary_(
            test::Patch<&::DeleteBoundaryDescriptor>("kernel32.dll", "DeleteBoundaryDescriptor", &DeleteBoundary)),
        create_(test::Patch<&::CreatePrivateNamespaceW>("kernel32.dll", "CreatePrivateNamespaceW", &CreateNamespace)),
        open_(test::Patch<&::OpenPrivateNamespaceW>("kernel32.dll", "OpenPrivateNamespaceW", &OpenNamespace)),
        close_(test::Patch<&::ClosePrivateNamespace>("kernel32.dll", "ClosePrivateNamespace", &CloseNamespace)),
        mapping_(test::Patch<&::CreateFileMappingW>("kernel32.dll", "CreateFileMappingW", &MappingInNamespace)) {
    g_real_create_mapping = mapping_.real();
  }
  bool found() const {
    return boundary_.found() && addSid_.found() && deleteBoundary_.found() && create_.found() && open_.found() &&
           close_.found() && mapping_.found();
  }

 private:
  test::ImportPatch<decltype(&::CreateBoundaryDescriptorW)> boundary_;
  test::ImportPatch<decltype(&::AddSIDToBoundaryDescriptor)> addSid_;
  test::ImportPatch<decltype(&::DeleteBoundaryDescriptor)> deleteBoundary_;
  test::ImportPatch<decltype(&::CreatePrivateNamespaceW)> create_;
  test::ImportPatch<decltype(&::OpenPrivateNamespaceW)> open_;
  test::ImportPatch<decltype(&::ClosePrivateNamespace)> close_;
  test::ImportPatch<decltype(&::CreateFileMappingW)> mapping_;
};

enum class Held { kNothing, kMutex, kMapping };

// What holds a plain name before the run: nothing, a squatter's mutex, or
// an earlier uninstaller's mapping.
common::UniqueHandle Hold(Held held, const wchar_t* name) {
  switch (held) {
    case Held::kMutex:
      return common::UniqueHandle(::CreateMutexW(nullptr, FALSE, name));
    case Held::kMapping:
      return common::UniqueHandle(::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4, name));
    case Held::kNothing:
      break;
  }
  return common::UniqueHandle();
}

struct MarkerRow {
  const char* what;
  Namespace privateNamespace;
  Held global;
  Held session;
  bool anotherOfThisVersion;  // holds the marker in the namespace
  InstanceCheck want;
};
class TheMarker : public ::testing::TestWithParam<MarkerRow> {};

TEST_P(TheMarker, KeepsUninstallersApartAndSquattersOut) {
  const MarkerRow& row = GetParam();
  g_namespace = row.privateNamespace;
  g_namespace_exists = false;
  g_namespace_security.clear();
  g_boundary_is_administrators = false;
  const NamespaceStandIns standIns;
  ASSERT_TRUE(standIns.found());
  std::unique_ptr<CInstanceMarker> another;
  DWORD error = 0;
  if (row.anotherOfThisVersion) {
    another.reset(new CInstanceMarker);
    ASSERT_EQ(another->Take(&error), InstanceCheck::kAlone);
  }
  const common::UniqueHandle global = Hold(row.global, kGlobalName);
  const common::UniqueHandle session = Hold(row.session, kSessionName);
  ASSERT_EQ(row.global == Held::kNothing, !global);
  ASSERT_EQ(row.session == Held::kNothing, !session);

  CInstanceMarker marker;
  EXPECT_EQ(marker.Take(&error), row.want) << error;
  EXPECT_EQ(marker.Take(&error), row.want) << "asked again";
  if (row.privateNamespace != Namespace::kNone) {
    EXPECT_TRUE(g_boundary_is_administrators);
    EXPECT_EQ(g_namespace_security, L"D:P(A;;GA;;;BA)(A;;GA;;;SY)");
  }
}
INSTANTIATE_TEST_SUITE_P(Names, TheMarker,
                         ::testing::Values(MarkerRow{"Alone", Namespace::kWorks, Held::kNothing, Held::kNothing, false,
                                                     InstanceCheck::kAlone},
                                           MarkerRow{"BothPlainNamesSquatted", Namespace::kWorks, Held::kMutex,
                                                     Held::kMutex, false, InstanceCheck::kAlone},
                                           MarkerRow{"AnotherOfThisVersion", Namespace::kWorks, Held::kNothing,
                                                     Held::kNothing, true, InstanceCheck::kAnotherRunning},
                                           MarkerRow{"AnEarlierVersionInTheSession", Namespace::kWorks, Held::kNothing,
                                                     Held::kMapping, false, InstanceCheck::kAnotherRunning},
                                           MarkerRow{"AnEarlierVersionMachineWide", Namespace::kWorks, Held::kMapping,
                                                     Held::kNothing, false, InstanceCheck::kAnotherRunning},
                                           MarkerRow{"NamespaceRefused", Namespace::kRefused, Held::kNothing,
                                                     Held::kNothing, false, InstanceCheck::kAlone},
                                           MarkerRow{"NamespaceRefusedAndTheGlobalNameSquatted", Namespace::kRefused,
                                                     Held::kMutex, Held::kNothing, false, InstanceCheck::kAlone},
                                           MarkerRow{"NamespaceRefusedAndBothNamesSquatted", Namespace::kRefused,
                                                     Held::kMutex, Held::kMutex, false, InstanceCheck::kMarkerFailed},
                                           MarkerRow{"NoNamespaceAndAnEarlierVersion", Namespace::kNone, Held::kNothing,
                                                     Held::kMapping, false, InstanceCheck::kAnotherRunning}),
                         test::RowName());

}  // namespace
