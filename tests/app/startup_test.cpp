// The start-up steps that Wine cannot refuse, through stand-ins of the
// system functions they call: Wine has no KnownDLLs rule to restrict and
// lets COM security be set twice.
#include "app/startup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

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

}  // namespace
