// The single-instance marker: another uninstaller's marker, of this version
// or an earlier one, in any session and whoever ran it, keeps a run out;
// what any other process holds under a plain name does not. Every row runs
// twice, as a deployment tool runs the uninstaller (SYSTEM, in session 0)
// and as an administrator does (elevated, in session 1), in a stand-in of
// the system's object manager (support/object_namespace.h): Wine has one
// session, gives objects no owner and checks no access.
#include "app/instance_marker.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/unique_handle.h"
#include "support/object_namespace.h"
#include "support/table_rows.h"
#define OLD_MARKER

namespace {

using app::CInstanceMarker;
using app::InstanceCheck;
using app::MarkerFinding;
using test::Account;
using test::Caller;
using test::ObjectNamespace;
using test::PrivateNamespaces;

constexpr wchar_t kSessionName[] = L"{B1F0424E-CCEF-479d-A5CFB-1D86A9184CDB}";
constexpr wchar_t kGlobalName[] = L"Global\\{B1F0424E-CCEF-479d-A5CFB-1D86A9184CDB}";
constexpr wchar_t kAdministrators[] = L"S-1-5-32-544";

constexpr Caller kSystem{Account::kSystem, 0};
constexpr Caller kAdministrator{Account::kAdministrator, 1};
constexpr Caller kAdministratorElsewhere{Account::kAdministrator, 2};
constexpr Caller kStandardUser{Account::kStandardUser, 1};
constexpr Caller kFilteredAdministrator{Account::kFilteredAdministrator, 1};

// What one process holds before the run.
struct Held {
  enum What { kNothing, kMarker, kMapping, kOtherKind };
  What what = kNothing;
  Caller who;
  const wchar_t* name = nullptr;      // for a mapping or an object of another kind
  const wchar_t* security = nullptr;  // a mapping's descriptor; its maker's default when null
};

struct MarkerRow {
  const char* what;
  PrivateNamespaces namespaces;
  Held first;
  Held second;
  InstanceCheck asSystem;
  InstanceCheck asAdministrator;
};

// Whatever the row's processes hold, held until the run is over.
class Holders {
 public:
  // False when a mapping or object that should be made was not.
  bool Hold(ObjectNamespace& objects, const Held& held) {
    objects.ActAs(held.who);
    switch (held.what) {
      case Held::kNothing:
        return true;
      case Held::kMarker: {
        markers_.push_back(std::make_unique<CInstanceMarker>());
        DWORD error = 0;
        return markers_.back()->Take(&error) == InstanceCheck::kAlone;
      }
      case Held::kMapping:
        handles_.emplace_back(ObjectNamespace::CreateMapping(held.name, held.security));
        return true;  // may be refused: a standard user in the global namespace
      case Held::kOtherKind:
        handles_.emplace_back(objects.CreateOther(held.name));
        return static_cast<bool>(handles_.back());
    }
    return false;
  }

 private:
  std::vector<std::unique_ptr<CInstanceMarker>> markers_;
  std::vector<common::UniqueHandle> handles_;
};

class TheMarker : public ::testing::TestWithParam<MarkerRow> {
 protected:
  void RunAs(Caller caller, InstanceCheck want) {
    const MarkerRow& row = GetParam();
    const char* who = caller.session == 0 ? "as SYSTEM in session 0" : "as an administrator in session 1";
    ObjectNamespace objects(row.namespaces);
    ASSERT_TRUE(objects.found());
    {
      Holders holders;
      ASSERT_TRUE(holders.Hold(objects, row.first)) << who;
      ASSERT_TRUE(holders.Hold(objects, row.second)) << who;

      objects.ActAs(caller);
      CInstanceMarker marker;
      DWORD error = 0;
      EXPECT_EQ(marker.Take(&error), want) << who << ", error " << error;
      EXPECT_EQ(marker.Take(&error), want) << who << ", asked again";
      if (want == InstanceCheck::kAlone) ExpectHeldAsAnUninstallersOwn(objects, marker, caller, who);
    }
    if (row.namespaces != PrivateNamespaces::kNone) {
      EXPECT_TRUE(objects.BoundaryIsAdministrators()) << who;
      EXPECT_EQ(objects.NamespaceSecurity(), L"D:P(A;;GA;;;BA)(A;;GA;;;SY)") << who;
    }
  }

  // Every name the run holds is owned by the Administrators group, so that
  // SYSTEM's and an administrator's runs see each other's; in session 0 the
  // session's name is the global one, taken once.
  static void ExpectHeldAsAnUninstallersOwn(ObjectNamespace& objects, const CInstanceMarker& marker, Caller caller,
                                            const char* who) {
    const MarkerFinding* findings = marker.Findings();
    for (const MarkerFinding& finding : std::vector<MarkerFinding>(findings, findings + CInstanceMarker::kNames)) {
      if (finding.name != MarkerFinding::Name::kSession) continue;
      const bool oneName = finding.found == MarkerFinding::Found::kOneWithTheGlobalName;
      EXPECT_EQ(oneName, caller.session == 0) << who;
    }
    for (const MarkerFinding& finding : std::vector<MarkerFinding>(findings, findings + CInstanceMarker::kNames)) {
      if (finding.found != MarkerFinding::Found::kHeld || finding.name == MarkerFinding::Name::kPrivate) continue;
      const wchar_t* name = finding.name == MarkerFinding::Name::kGlobal ? kGlobalName : kSessionName;
      EXPECT_EQ(objects.OwnerOf(name), kAdministrators) << who;
    }
  }
};

TEST_P(TheMarker, KeepsUninstallersApartAndSquattersOut) {
  RunAs(kSystem, GetParam().asSystem);
  RunAs(kAdministrator, GetParam().asAdministrator);
}

constexpr PrivateNamespaces kWorks = PrivateNamespaces::kWorks;
constexpr PrivateNamespaces kRefused = PrivateNamespaces::kRefused;
constexpr PrivateNamespaces kNone = PrivateNamespaces::kNone;
constexpr InstanceCheck kAlone = InstanceCheck::kAlone;
constexpr InstanceCheck kAnother = InstanceCheck::kAnotherRunning;
constexpr InstanceCheck kFailed = InstanceCheck::kMarkerFailed;
const Held kNoOne{};

Held Marker(Caller who) { return {Held::kMarker, who, nullptr, nullptr}; }
Held Mapping(Caller who, const wchar_t* name, const wchar_t* security = nullptr) {
  return {Held::kMapping, who, name, security};
}
Held OtherKind(Caller who, const wchar_t* name) { return {Held::kOtherKind, who, name, nullptr}; }

INSTANTIATE_TEST_SUITE_P(
    Names, TheMarker,
    ::testing::Values(MarkerRow{"Alone", kWorks, kNoOne, kNoOne, kAlone, kAlone},
                      // Two uninstallers of this version, whoever runs them, in any sessions.
                      MarkerRow{"SystemsRunFirst", kWorks, Marker(kSystem), kNoOne, kAnother, kAnother},
                      MarkerRow{"AnAdministratorsRunFirst", kWorks, Marker(kAdministrator), kNoOne, kAnother, kAnother},
                      MarkerRow{"AnAdministratorsRunInAnotherSession", kWorks, Marker(kAdministratorElsewhere), kNoOne,
                                kAnother, kAnother},
                      // Squatters: any process of the session may make these.
                      MarkerRow{"AStandardUsersMappingUnderTheSessionsName", kWorks,
                                Mapping(kStandardUser, kSessionName), kNoOne, kAlone, kAlone},
                      MarkerRow{"AFilteredAdministratorsMappingUnderTheSessionsName", kWorks,
                                Mapping(kFilteredAdministrator, kSessionName), kNoOne, kAlone, kAlone},
                      MarkerRow{"AStandardUsersMappingWithItsOwnerNamed", kWorks,
                                Mapping(kStandardUser, kSessionName,
                                        L"O:S-1-5-21-1004336348-1177238915-682003330-1001D:(A;;GA;;;WD)"),
                                kNoOne, kAlone, kAlone},
                      MarkerRow{"AStandardUserCannotMakeTheGlobalNameAMapping", kWorks,
                                Mapping(kStandardUser, kGlobalName), kNoOne, kAlone, kAlone},
                      MarkerRow{"BothPlainNamesSquatted", kWorks, OtherKind(kStandardUser, kGlobalName),
                                OtherKind(kStandardUser, kSessionName), kAlone, kAlone},
                      // Earlier versions mark themselves under the plain names, with their
                      // maker's default security; a session's name is seen in that session.
                      MarkerRow{"AnEarlierVersionInTheSession", kWorks, Mapping(kAdministrator, kSessionName), kNoOne,
                                kAlone, kAnother},
                      MarkerRow{"AnEarlierVersionMachineWide", kWorks, Mapping(kAdministrator, kGlobalName), kNoOne,
                                kAnother, kAnother},
                      MarkerRow{"AnEarlierVersionRunBySystem", kWorks, Mapping(kSystem, kSessionName), kNoOne, kAnother,
                                kAnother},
                      MarkerRow{"AGlobalMappingOnlySystemMayOpen", kWorks,
                                Mapping(kSystem, kGlobalName, L"D:P(A;;GA;;;SY)"), kNoOne, kAnother, kAnother},
                      // Without the private namespace the plain names decide.
                      MarkerRow{"NamespaceRefused", kRefused, kNoOne, kNoOne, kAlone, kAlone},
                      // In session 0 the global name is the only plain one.
                      MarkerRow{"NamespaceRefusedAndTheGlobalNameSquatted", kRefused,
                                OtherKind(kStandardUser, kGlobalName), kNoOne, kFailed, kAlone},
                      MarkerRow{"NamespaceRefusedAndBothNamesSquatted", kRefused, OtherKind(kStandardUser, kGlobalName),
                                OtherKind(kStandardUser, kSessionName), kFailed, kFailed},
                      MarkerRow{"NoNamespaceAndAnEarlierVersion", kNone, Mapping(kAdministrator, kSessionName), kNoOne,
                                kAlone, kAnother},
                      MarkerRow{"NoNamespaceAndSystemsRun", kNone, Marker(kSystem), kNoOne, kAnother, kAnother},
                      MarkerRow{"NoNamespaceAndAStandardUsersMapping", kNone, Mapping(kStandardUser, kSessionName),
                                kNoOne, kAlone, kAlone}),
    test::RowName());

}  // namespace
