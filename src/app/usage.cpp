#include "app/usage.h"

#include <windows.h>

#include "app/standard_output.h"
#include "common/os_text.h"

namespace app {

const char kUsageText[] =
    "Usage: uninstall.exe [-log:<path>] [-restartexitcode:<n>] [-whatif]\r\n"
    "\r\n"
    "Removes Lumetra from this computer without asking: its shortcuts, program files, registry keys and "
    "uninstall entry, and then this uninstaller.\r\n"
    "\r\n"
    "  -log:<path>           write a report of the run to <path>, in UTF-8\r\n"
    "  -restartexitcode:<n>  end with <n> instead of 0 when a file waits for the next restart\r\n"
    "  -whatif               list what a run would remove, and why; remove nothing\r\n"
    "  -?, -h, -help         show this text; remove nothing\r\n"
    "Switches begin with - or /; other switches are ignored.\r\n"
    "\r\n"
    "Exit codes:\r\n"
    "  0   removed, or another uninstaller is already running\r\n"
    "  3   something could be neither removed nor scheduled for the restart; run the uninstaller again once it "
    "is free\r\n"
    "  <n> with -restartexitcode:<n>, when a file waits for the next restart\r\n"
    "  -1  the program could not start; -2 no command line; -3 not elevated\r\n"
    "  1   COM could not start; 2 no single-instance marker could be created\r\n";

void ShowUsage() {
  if (HasStandardOutput()) {
    WriteStandardOutput(kUsageText);
    return;
  }
  ::MessageBoxW(nullptr, common::Wide(kUsageText).c_str(), L"Lumetra", MB_OK | MB_ICONINFORMATION);
}

}  // namespace app
