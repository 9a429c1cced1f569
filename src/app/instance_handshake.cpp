#include "app/instance_handshake.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "common/unique_handle.h"

namespace app {

namespace {

// Names of the two shared-memory objects, character for character. The
// marker's is not a well-formed GUID; it is used as a plain name. It lives
// in the global namespace: in the session's own, two administrators in two
// sessions could uninstall at once, and a standard user could take the name
// first in theirs and keep the administrator's run from removing anything.
// Creating a global object takes a privilege administrators have; without
// it the session's namespace still serves.
constexpr wchar_t kInstanceMarkName[] = L"{B1F0424E-CCEF-479d-A5CFB-1D86A9184CDB}";
constexpr wchar_t kGlobalInstanceMarkName[] = L"Global\\{B1F0424E-CCEF-479d-A5CFB-1D86A9184CDB}";
constexpr wchar_t kMainProgramObjectName[] = L"{B1F0424E-0EEE-479d-A5FB-1D86A91840AB}";
constexpr DWORD kObjectSize = 4;

// The close request the main program understands.
constexpr UINT kCloseRequestMessage = WM_SYSCOMMAND;
constexpr WPARAM kCloseRequestCommand = 0xF160;  // SC_DEFAULT

// The longest the uninstaller waits for the main program to end, counted
// from the close request, whichever way the end is watched.
constexpr DWORD kMainProgramWaitMs = 11000;
// A hung window must not hang the uninstaller.
constexpr UINT kCloseRequestTimeoutMs = 5000;
constexpr DWORD kPollIntervalMs = 1000;

HRESULT OpenSharedObject(SharedMapping& mapping, const wchar_t* name, BOOL* existed) {
  return mapping.CreateOrOpen(kObjectSize, name, existed, nullptr, PAGE_READWRITE, FILE_MAP_ALL_ACCESS);
}

// The main program publishes a 32-bit window handle; window handles fit in
// 32 bits on 64-bit Windows too.
HWND ReadWindowHandle(const SharedMapping& mapping) {
  uint32_t value = 0;
  std::memcpy(&value, mapping.GetView(), sizeof(value));
  return static_cast<HWND>(ULongToHandle(value));
}

// The process behind the main program's window, opened only to wait for
// its end; null when it cannot be learned.
HANDLE OpenWindowProcess(HWND window) {
  DWORD pid = 0;
  if (!::GetWindowThreadProcessId(window, &pid) || pid == 0 || pid == ::GetCurrentProcessId()) return nullptr;
  return ::OpenProcess(SYNCHRONIZE, FALSE, pid);
}

void RequestClose(HWND window) {
  DWORD_PTR ignored = 0;
  ::SendMessageTimeoutW(window, kCloseRequestMessage, kCloseRequestCommand, 0, SMTO_ABORTIFHUNG, kCloseRequestTimeoutMs,
                        &ignored);
}

DWORD ElapsedMs(DWORD start) { return ::GetTickCount() - start; }

DWORD RemainingMs(DWORD start, DWORD budget) {
  const DWORD elapsed = ElapsedMs(start);
  return elapsed >= budget ? 0 : budget - elapsed;
}

MainProgramStop Stopped(MainProgramStop::End end, DWORD start, DWORD error = 0) {
  MainProgramStop stop;
  stop.end = end;
  stop.elapsedMs = ElapsedMs(start);
  stop.error = error;
  return stop;
}

// Without the process to wait for, the object itself tells: it disappears
// once the main program has closed it. Polls about once a second within
// what is left of the bound since `start`.
MainProgramStop PollUntilMainProgramGone(DWORD start) {
  using End = MainProgramStop::End;
  for (;;) {
    const DWORD left = RemainingMs(start, kMainProgramWaitMs);
    if (left == 0) return Stopped(End::kTimeBound, start);
    ::Sleep(std::min(kPollIntervalMs, left));
    SharedMapping probe;
    BOOL existed = FALSE;
    const HRESULT hr = OpenSharedObject(probe, kMainProgramObjectName, &existed);
    if (FAILED(hr)) return Stopped(End::kObjectFailed, start, HRESULT_CODE(hr));
    if (!existed) return Stopped(End::kGoneOnPoll, start);
  }
}

}  // namespace

InstanceCheck CreateInstanceMarker(SharedMapping& marker, DWORD* error) {
  *error = 0;
  if (marker.IsOpen()) return InstanceCheck::kAlone;
  BOOL existed = FALSE;
  HRESULT hr = OpenSharedObject(marker, kGlobalInstanceMarkName, &existed);
  if (hr == HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED)) hr = OpenSharedObject(marker, kInstanceMarkName, &existed);
  // A mapping of that name is another uninstaller's marker, even when its
  // view could not be mapped here.
  if (existed) return InstanceCheck::kAnotherRunning;
  if (SUCCEEDED(hr)) return InstanceCheck::kAlone;
  *error = HRESULT_CODE(hr);
  return InstanceCheck::kMarkerFailed;
}

MainProgramStop AskMainProgramToClose() {
  using End = MainProgramStop::End;
  const DWORD start = ::GetTickCount();
  SharedMapping object;
  BOOL existed = FALSE;
  const HRESULT hr = OpenSharedObject(object, kMainProgramObjectName, &existed);
  if (FAILED(hr)) return Stopped(End::kObjectFailed, start, HRESULT_CODE(hr));
  if (!existed) return Stopped(End::kNotRunning, start);  // closing our mapping removes the object we just created

  const HWND window = ReadWindowHandle(object);
  common::UniqueHandle process(OpenWindowProcess(window));
  RequestClose(window);
  if (process) {
    const DWORD waited = ::WaitForSingleObject(process.get(), RemainingMs(start, kMainProgramWaitMs));
    return Stopped(waited == WAIT_OBJECT_0 ? End::kProcessEnded : End::kTimeBound, start);
  }
  object.Close();
  return PollUntilMainProgramGone(start);
}

}  // namespace app
