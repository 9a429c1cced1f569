// The uninstaller's application module: start-up steps and the uninstall
// routine, run once on the program's one thread.
#pragma once

#include <windows.h>

#include <string>

#include "app/app_module.h"
#include "app/shared_mapping.h"
#include "app/win_manager.h"
#include "cmdline/cmd_line_parser.h"

// Names of the two shared-memory objects, character for character. The
// marker's is not a well-formed GUID; it is used as a plain name.
constexpr char kInstanceMarkName[] = "{B1F0424E-CCEF-479d-A5CFB-1D86A9184CDB}";
constexpr char kMainProgramObjectName[] = "{B1F0424E-0EEE-479d-A5FB-1D86A91840AB}";

// The close request the main program understands.
constexpr UINT kCloseRequestMessage = WM_SYSCOMMAND;
constexpr WPARAM kCloseRequestCommand = 0xF160;  // SC_DEFAULT

// The longest the uninstaller waits for the main program to end.
constexpr DWORD kMainProgramWaitMs = 11000;
// A hung window must not hang the uninstaller.
constexpr UINT kCloseRequestTimeoutMs = 5000;

class CZelkaModule : public CAppModule {
 public:
  CZelkaModule() = default;
  ~CZelkaModule() override = default;

  HRESULT Init(HINSTANCE instance);
  HRESULT ParseCommandLine(const char* text);
  BOOL CheckElevation();
  void LoadRichEdit();
  std::string GetModuleDir() const { return m_strModuleDir; }
  // Does not return when the removal runs: the process ends with code 0.
  int Uninstall();

  BOOL CheckSingleInstance();
  BOOL StopMainProgram();
  HRESULT LoadSkinResources();
  void WriteSelfDeleteScript();

  const std::string& GetModulePath() const { return m_strModulePath; }
  HMODULE GetRichEdit() const { return m_hRichEdit; }

 private:
  void SetResourceFolder();
  void RemoveRegistryKeys();
  void RemoveShortcuts();
  void RemoveProgramFiles();

  std::string m_strModulePath;
  std::string m_strModuleDir;
  CCmdLineParser m_cmdLine;
  HMODULE m_hRichEdit = nullptr;  // loaded once, never freed
  int m_bUninstallEnabled = 1;
  BkWinManager m_winManager;
  SharedMapping m_instanceMark;
};

// Lets drag-and-drop messages through the message filter where the system
// has one.
void AllowDropMessages();
