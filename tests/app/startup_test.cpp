// The start-up steps that Wine cannot refuse, through stand-ins of the
// system functions they call: Wine has no KnownDLLs rule to restrict and
// lets COM security be set twice.
#include "app/startup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/instance_handshake.h"
#include "app/shared_mapping.h"
#include "support/import_patch.h"
#include "support/table_rows.h"

namespace {

struct SearchRow {
  const char* what;
  bool present;  // the system has SetDefaultDllDirectories
  BOOL answers;  // what it answers
  std::vector<DWORD> wantDefaultFlags;
  std::vector<std::wstring> wantDllDirectories;
};
class RestrictDllSearch : public ::testing::TestWithParam<SearchRow> {};

const SearchRow* g_search = nullptr;
std::vector<DWORD> g_default_flags;
std::vector<std::wstring> g_dll_directories;
decltype(&::GetProcAddress) g_real_get_proc_address = nullptr;

BOOL WINAPI RecordingSetDefaultDllDirectories(DWORD flags) {
  g_default_flags.push_back(flags);
  return g_search->answers;
}

FARPROC WINAPI SearchLookUp(HMODULE module, LPCSTR name) {
  if (reinterpret_cast<ULONG_PTR>(name) > 0xFFFF && std::strcmp(name, "SetDefaultDllDirectories") == 0)
    return g_search->present ? reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&RecordingSetDefaultDllDirectories))
                             : nullptr;
  return g_real_get_proc_address(module, name);
}

BOOL WINAPI RecordingSetDllDirectory(LPCWSTR folder) {
  g_dll_directories.push_back(folder ? folder : L"<null>");
  return TRUE;
}

// The system folder only, where the system can say so; else at least not
// the working folder.
TEST_P(RestrictDllSearch, KeepsTheProgramsFolderOutOfTheSearch) {
  g_search = &GetParam();
  g_default_flags.clear();
  g_dll_directories.clear();
  const auto lookUp = test::Patch<&::GetProcAddress>("kernel32.dll", "GetProcAddress", &SearchLookUp);
  const auto directory =
      test::Patch<&::SetDllDirectoryW>("kernel32.dll", "SetDllDirectoryW", &RecordingSetDllDirectory);
  ASSERT_TRUE(lookUp.found() && directory.found());
  g_real_get_proc_address = lookUp.real();
  app::RestrictDllSearch();
  EXPECT_EQ(g_default_flags, GetParam().wantDefaultFlags);
  EXPECT_EQ(g_dll_directories, GetParam().wantDllDirectories);
}
INSTANTIATE_TEST_SUITE_P(
    Systems, RestrictDllSearch,
    ::testing::Values(SearchRow{"WithDefaultDirectories", true, TRUE, {LOAD_LIBRARY_SEARCH_SYSTEM32}, {}},
                      SearchRow{"WithoutThem", false, TRUE, {}, {L""}},
                      SearchRow{"RefusingThem", true, FALSE, {LOAD_LIBRARY_SEARCH_SYSTEM32}, {L""}}),
    test::RowName());

HRESULT g_security_answer = S_OK;
int g_uninitializations = 0;
decltype(&::CoUninitialize) g_real_uninitialize = nullptr;

HRESULT WINAPI AnsweringSecurity(PSECURITY_DESCRIPTOR, LONG, SOLE_AUTHENTICATION_SERVICE*, void*, DWORD, DWORD, void*,
                                 DWORD, void*) {
  return g_security_answer;
}

void WINAPI CountingUninitialize() {
  ++g_uninitializations;
  g_real_uninitialize();
}

struct ComRow {
  const char* what;
  HRESULT security;
  HRESULT want;
  int uninitializations;
};
class InitCom : public ::testing::TestWithParam<ComRow> {};

// Security set before the entry by something injected goes on as it is set;
// any other failure of it ends the start, with COM let go again.
TEST_P(InitCom, TakesSecuritySetTooEarlyAsSet) {
  g_security_answer = GetParam().security;
  g_uninitializations = 0;
  {
    const auto security = test::Patch<&::CoInitializeSecurity>("ole32.dll", "CoInitializeSecurity", &AnsweringSecurity);
    const auto uninitialize = test::Patch<&::CoUninitialize>("ole32.dll", "CoUninitialize", &CountingUninitialize);
    ASSERT_TRUE(security.found() && uninitialize.found());
    g_real_uninitialize = uninitialize.real();
    EXPECT_EQ(app::InitCom(), GetParam().want);
    EXPECT_EQ(g_uninitializations, GetParam().uninitializations);
  }
  if (SUCCEEDED(GetParam().want)) ::CoUninitialize();
  ::OleUninitialize();
}
INSTANTIATE_TEST_SUITE_P(Answers, InitCom,
                         ::testing::Values(ComRow{"Set", S_OK, S_OK, 0}, ComRow{"SetTooEarly", RPC_E_TOO_LATE, S_OK, 0},
                                           ComRow{"Refused", E_ACCESSDENIED, E_ACCESSDENIED, 1}),
                         test::RowName());

// The marker's name is global; without the privilege to create a global
// object, the session's namespace serves.
bool g_refuse_global = false;
std::vector<std::wstring> g_mapping_names;
decltype(&::CreateFileMappingW) g_real_create_mapping = nullptr;

HANDLE WINAPI GlobalRefusable(HANDLE file, LPSECURITY_ATTRIBUTES security, DWORD protection, DWORD high, DWORD low,
                              LPCWSTR name) {
  g_mapping_names.push_back(name);
  if (g_refuse_global && std::wstring(name).compare(0, 7, L"Global\\") == 0) {
    ::SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  return g_real_create_mapping(file, security, protection, high, low, name);
}

TEST(InstanceMarker, IsGlobalOrElseTheSessions) {
  const std::wstring global = L"Global\\{B1F0424E-CCEF-479d-A5CFB-1D86A9184CDB}";
  for (const bool refused : {false, true}) {
    SCOPED_TRACE(refused ? "refused" : "allowed");
    g_refuse_global = refused;
    g_mapping_names.clear();
    app::SharedMapping marker;
    DWORD error = 0;
    const auto patch = test::Patch<&::CreateFileMappingW>("kernel32.dll", "CreateFileMappingW", &GlobalRefusable);
    ASSERT_TRUE(patch.found());
    g_real_create_mapping = patch.real();
    EXPECT_EQ(app::CreateInstanceMarker(marker, &error), app::InstanceCheck::kAlone);
    const std::vector<std::wstring> want =
        refused ? std::vector<std::wstring>{global, global.substr(7)} : std::vector<std::wstring>{global};
    EXPECT_EQ(g_mapping_names, want);
  }
}

}  // namespace
