// The uninstaller's application module: start-up steps and the uninstall
// routine, run once on the program's one thread.
#pragma once

#include <windows.h>

#include <string>

#include "app/app_module.h"
#include "app/shared_mapping.h"
#include "app/uninstall_log.h"
#include "app/win_manager.h"
#include "cmdline/cmd_line_parser.h"

// Names of the two shared-memory objects, character for character. The
// marker's is not a well-formed GUID; it is used as a plain name.
constexpr char kInstanceMarkName[] = "{B1F0424E-CCEF-479d-A5CFB-1D86A9184CDB}";
constexpr char kMainProgramObjectName[] = "{B1F0424E-0EEE-479d-A5FB-1D86A91840AB}";

// The close request the main program understands.
constexpr UINT kCloseRequestMessage = WM_SYSCOMMAND;
constexpr WPARAM kCloseRequestCommand = 0xF160;  // SC_DEFAULT

// The longest the uninstaller waits for the main program to end, counted
// from the close request, whichever way the end is watched.
constexpr DWORD kMainProgramWaitMs = 11000;
// A hung window must not hang the uninstaller.
constexpr UINT kCloseRequestTimeoutMs = 5000;

// Whether this process may do the work.
enum class InstanceCheck {
  kAlone,           // the marker is ours
  kAnotherRunning,  // another uninstaller's marker exists
  kMarkerFailed,    // the name is held by an object of another kind, or creating failed
};

// How the wait for the main program ended.
struct MainProgramStop {
  enum class End {
    kNotRunning,    // no main program's object
    kProcessEnded,  // its process ended
    kGoneOnPoll,    // its object was gone at a poll
    kTimeBound,     // still there at the bound
    kObjectFailed,  // its object could not be opened
  };
  End end = End::kNotRunning;
  DWORD elapsedMs = 0;
  DWORD error = 0;  // for kObjectFailed
};

class CZelkaModule : public CAppModule {
 public:
  CZelkaModule() = default;
  ~CZelkaModule() override = default;

  HRESULT Init(HINSTANCE instance);
  // Parses the switches and makes a relative -log: path absolute against
  // the working folder, which an elevated copy does not share.
  HRESULT ParseCommandLine(const char* text);
  BOOL CheckElevation();
  void LoadRichEdit();
  std::string GetModuleDir() const { return m_strModuleDir; }
  // The process exit code when it returns; when the removal runs it does
  // not return: the process ends with code 0.
  int Uninstall();

  InstanceCheck CheckSingleInstance();
  MainProgramStop StopMainProgram();
  HRESULT LoadSkinResources();
  // Moves the uninstaller's file aside, schedules that name for the
  // restart, and writes and starts the script that deletes it sooner.
  void RemoveUninstaller();

  const std::string& GetModulePath() const { return m_strModulePath; }
  HMODULE GetRichEdit() const { return m_hRichEdit; }

 private:
  const std::string* LogSwitchPath() const;
  void OpenLog();
  void SetResourceFolder();
  void LogMainProgramStop(const MainProgramStop& stop);
  void LogResource(int id, const char* what, BOOL loaded);
  void RemoveRegistryKeys();
  void RemoveShortcuts();
  // True when a file was left for the next restart.
  bool RemoveProgramFiles();
  void WriteSelfDeleteScript(const std::string& target);

  std::string m_strModulePath;
  std::string m_strModuleDir;
  CCmdLineParser m_cmdLine;
  HMODULE m_hRichEdit = nullptr;  // loaded once, never freed
  int m_bUninstallEnabled = 1;
  BkWinManager m_winManager;
  SharedMapping m_instanceMark;
  CUninstallLog m_log;  // open only with the -log: switch
};

// Lets drag-and-drop messages through the message filter where the system
// has one.
void AllowDropMessages();
