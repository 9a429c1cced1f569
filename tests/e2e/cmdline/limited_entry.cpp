// uninstall.exe's own entry (app/main.cpp) in a process whose token reads
// below high integrity, which a process under Wine never has: the token
// query answers from a made-up medium-integrity token, a split one
// (an administrator under UAC) when ORVANE_SPLIT_TOKEN is set, else one
// without a split (a standard user, or UAC off). With ORVANE_NO_DESKTOP set,
// the process's window station has no visible display, as SYSTEM's and a
// scheduled task's in session 0. The two ways the entry asks for elevation,
// the "runas" start and the message box, are not taken but said on
// standard output, where the entry's own output goes too.
#include <windows.h>

#include <shellapi.h>

#include <cstring>

#include "cmdline/cmd_line_parser.h"
#include "support/import_patch.h"
#include "support/made_up_station.h"
#include "support/made_up_token.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int);

namespace {

void Say(const char* line) {
  DWORD written = 0;
  ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), line, static_cast<DWORD>(std::strlen(line)), &written, nullptr);
}

// Started, as the shell may answer, without a process to hand back.
BOOL WINAPI RunAsSaid(SHELLEXECUTEINFOW* request) {
  Say("[elevated copy started]\r\n");
  request->hProcess = nullptr;
  return TRUE;
}

int WINAPI BoxSaid(HWND, LPCWSTR, LPCWSTR, UINT) {
  Say("[message box]\r\n");
  return IDOK;
}

}  // namespace

int main() {
  const bool split = ::GetEnvironmentVariableW(L"ORVANE_SPLIT_TOKEN", nullptr, 0) != 0;
  test::g_made_up_token = {SECURITY_MANDATORY_MEDIUM_RID, split ? TokenElevationTypeLimited : TokenElevationTypeDefault,
                           false};
  const auto token =
      test::Patch<&::GetTokenInformation>("advapi32.dll", "GetTokenInformation", &test::AnswerFromMadeUpToken);
  const auto runAs = test::Patch<&::ShellExecuteExW>("shell32.dll", "ShellExecuteExW", &RunAsSaid);
  const auto box = test::Patch<&::MessageBoxW>("user32.dll", "MessageBoxW", &BoxSaid);
  const bool noDesktop = ::GetEnvironmentVariableW(L"ORVANE_NO_DESKTOP", nullptr, 0) != 0;
  test::g_made_up_station = test::MadeUpStation::kInvisible;
  const auto station = test::Patch<&::GetUserObjectInformationW>("user32.dll", "GetUserObjectInformationW",
                                                                 noDesktop ? &test::AnswerFromMadeUpStation : nullptr);
  // Unpatched, the entry would go on to remove this very installation.
  if (!token.found() || !runAs.found() || !box.found() || !station.found()) return 99;
  const wchar_t* arguments = cmdline::SkipProgramName(::GetCommandLineW());
  return wWinMain(::GetModuleHandleW(nullptr), nullptr, const_cast<LPWSTR>(arguments), SW_SHOWDEFAULT);
}
