// Stands in for the product's main program: a window whose handle is
// published in the main program's shared memory. Every WM_SYSCOMMAND it
// receives is appended to a log file as "wParam lParam".
//
//   main_program_standin.exe LOGFILE obey|ignore|hide|silent
//
// "obey" ends the program on the close request, "ignore" keeps it running.
// "hide" publishes the broadcast handle instead of its window's, so that
// its process cannot be learned from it, and answers the close request only
// after 8 seconds, keeping a sender waiting for its whole time-out.
// "silent" publishes nothing, as a main program seen from another session
// publishes nothing there. It never runs longer than 30 seconds.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "common/unique_handle.h"

namespace {

constexpr char kObjectName[] = "{B1F0424E-0EEE-479d-A5FB-1D86A91840AB}";
constexpr UINT_PTR kLifetimeTimer = 1;
constexpr UINT kLifetimeMs = 30000;
constexpr DWORD kHiddenAnswerDelayMs = 8000;
constexpr uint32_t kBroadcastHandle = 0xFFFF;  // HWND_BROADCAST

std::wstring g_logPath;
bool g_obey = true;
bool g_hide = false;
bool g_silent = false;

void AppendToLog(WPARAM wParam, LPARAM lParam) {
  FILE* log = ::_wfopen(g_logPath.c_str(), L"ab");
  if (!log) return;
  std::fprintf(log, "%#lx %#lx\n", static_cast<unsigned long>(wParam), static_cast<unsigned long>(lParam));
  std::fclose(log);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SYSCOMMAND:
      AppendToLog(wParam, lParam);
      if (g_hide) ::Sleep(kHiddenAnswerDelayMs);
      if (g_obey) ::DestroyWindow(window);
      return 0;
    case WM_TIMER:
      ::DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      ::PostQuitMessage(0);
      return 0;
  }
  return ::DefWindowProcA(window, message, wParam, lParam);
}

HWND CreateMainWindow(HINSTANCE instance) {
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = "OrvaneStandIn";
  if (!::RegisterClassA(&windowClass)) return nullptr;
  return ::CreateWindowA("OrvaneStandIn", "Lumetra", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, instance,
                         nullptr);
}

}  // namespace

// Wide arguments: the log sits in the installation folder, whatever its name.
int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  g_logPath = argv[1];
  g_obey = std::wstring(argv[2]) == L"obey";
  g_hide = std::wstring(argv[2]) == L"hide";
  g_silent = std::wstring(argv[2]) == L"silent";

  HWND window = CreateMainWindow(::GetModuleHandleA(nullptr));
  if (!window) return 3;
  common::UniqueHandle object;
  common::UniqueView view;
  if (!g_silent) {
    object.reset(::CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4, kObjectName));
    if (!object) return 4;
    view.reset(::MapViewOfFile(object.get(), FILE_MAP_ALL_ACCESS, 0, 0, 4));
    if (!view) return 5;
    const uint32_t handle = g_hide ? kBroadcastHandle : static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window));
    std::memcpy(view.get(), &handle, sizeof(handle));
  }
  ::SetTimer(window, kLifetimeTimer, kLifetimeMs, nullptr);

  MSG message;
  while (::GetMessageA(&message, nullptr, 0, 0) > 0) ::DispatchMessageA(&message);
  return 0;
}
