// The uninstaller's application module: the start-up steps the entry
// function takes, and the uninstall routine, run once on the program's one
// thread.
#pragma once

#include <windows.h>

#include <string>

#include "app/app_module.h"
#include "app/instance_handshake.h"
#include "app/shared_mapping.h"
#include "app/uninstall_log.h"
#include "app/win_manager.h"
#include "cmdline/cmd_line_parser.h"
#include "common/unique_handle.h"

namespace app {

class CZelkaModule : public CAppModule {
 public:
  CZelkaModule() = default;
  ~CZelkaModule() override = default;

  HRESULT Init(HINSTANCE instance);
  // Parses the switches of the wide command line (its program name already
  // skipped) and makes a relative -log: path absolute against the working
  // folder, which an elevated copy does not share.
  HRESULT ParseCommandLine(const wchar_t* text);
  // 1 to go on in this process; 0 when an elevated copy was started, or
  // could not be and the user was told.
  BOOL CheckElevation();
  void LoadRichEdit();
  // The process exit code when it returns; when the removal runs it does
  // not return: the process ends with the code the removal earned.
  int Uninstall();

 private:
  // What the program-file step left.
  struct FileSweep {
    bool allGoneOrScheduled = true;  // else the uninstall entry is kept for another run
    bool restartNeeded = false;      // a program file waits for the restart
  };

  const std::string& GetModuleDir() const { return m_strModuleDir; }
  const std::string* LogSwitchPath() const;
  void OpenLog();
  void ReadRestartExitCode();
  void SetResourceFolder();
  InstanceCheck CheckSingleInstance();
  void StopMainProgram();
  void LoadSkinResources();
  void RemoveShortcuts();
  FileSweep RemoveProgramFiles();
  void RemoveClassKey();
  void RemoveUninstallEntry(const FileSweep& files);
  // Moves the uninstaller's file aside, schedules that name for the
  // restart, and writes and starts the script that deletes it sooner.
  void RemoveUninstaller();
  void StartSelfDeleteScript(const std::string& target);
  int ExitCode(const FileSweep& files) const;

  std::string m_strModulePath;  // UTF-8, as every path inside the program
  std::string m_strModuleDir;   // ends with a backslash
  cmdline::CCmdLineParser m_cmdLine{nullptr, CP_UTF8};
  common::UniqueModule m_hRichEdit;  // loaded once, held as long as the module
  BkWinManager m_winManager;
  SharedMapping m_instanceMark;
  CUninstallLog m_log;         // open only with the -log: switch
  int m_nRestartExitCode = 0;  // the -restartexitcode: switch
};

}  // namespace app
