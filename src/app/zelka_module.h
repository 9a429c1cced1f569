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
  // not return: the process ends with code 0.
  int Uninstall();

 private:
  const std::string& GetModuleDir() const { return m_strModuleDir; }
  const std::string* LogSwitchPath() const;
  void OpenLog();
  void SetResourceFolder();
  InstanceCheck CheckSingleInstance();
  void StopMainProgram();
  void LoadSkinResources();
  void RemoveRegistryKeys();
  void RemoveShortcuts();
  // True when a file was left for the next restart.
  bool RemoveProgramFiles();
  // Moves the uninstaller's file aside, schedules that name for the
  // restart, and writes and starts the script that deletes it sooner.
  void RemoveUninstaller();
  void WriteSelfDeleteScript(const std::string& target);

  std::string m_strModulePath;  // UTF-8, as every path inside the program
  std::string m_strModuleDir;   // ends with a backslash
  cmdline::CCmdLineParser m_cmdLine{nullptr, CP_UTF8};
  common::UniqueModule m_hRichEdit;  // loaded once, held as long as the module
  BkWinManager m_winManager;
  SharedMapping m_instanceMark;
  CUninstallLog m_log;  // open only with the -log: switch
};

}  // namespace app
