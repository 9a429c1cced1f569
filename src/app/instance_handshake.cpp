#include "app/instance_handshake.h"

#include <tlhelp32.h>

#include <cstdint>
#include <cstring>

#include "app/shared_mapping.h"
#include "common/file_identity.h"
#include "common/os_text.h"
#include "common/path_text.h"
#include "common/unique_handle.h"

namespace app {

namespace {

using End = MainProgramStop::End;

// The main program's object, character for character.
constexpr wchar_t kMainProgramObjectName[] = L"{B1F0424E-0EEE-479d-A5FB-1D86A91840AB}";
constexpr DWORD kObjectSize = 4;

// The close request the main program understands.
constexpr UINT kCloseRequestMessage = WM_SYSCOMMAND;
constexpr WPARAM kCloseRequestCommand = 0xF160;  // SC_DEFAULT

// The longest the uninstaller waits for the main program to end, counted
// from the close request.
constexpr DWORD kMainProgramWaitMs = 11000;
// A hung window must not hang the uninstaller.
constexpr UINT kCloseRequestTimeoutMs = 5000;

// The main program publishes a 32-bit window handle; window handles fit in
// 32 bits on 64-bit Windows too.
HWND ReadWindowHandle(const SharedMapping& mapping) {
  uint32_t value = 0;
  std::memcpy(&value, mapping.GetView(), sizeof(value));
  return static_cast<HWND>(ULongToHandle(value));
}

// The program file a process runs; empty when it cannot be read.
std::string ProcessImage(HANDLE process) {
  common::WideText image(MAX_PATH, L'\0');
  for (;;) {
    DWORD size = static_cast<DWORD>(image.size());
    if (::QueryFullProcessImageNameW(process, 0, &image[0], &size)) return common::Utf8(image.data(), size);
    if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER || image.size() >= 32768) return std::string();
    image.resize(image.size() * 2);
  }
}

// The process `id`, opened with `access`, when its program file is
// `mainProgram` itself; else null. `image` learns its program file, and
// `error` why that could not be read.
common::UniqueHandle OpenIfMainProgram(DWORD id, DWORD access, const std::string& mainProgram, std::string* image,
                                       DWORD* error) {
  common::UniqueHandle process(::OpenProcess(access, FALSE, id));
  *image = process ? ProcessImage(process.get()) : std::string();
  if (image->empty()) {
    *error = ::GetLastError();
    return common::UniqueHandle();
  }
  if (!common::IsSame(common::CompareFiles(*image, mainProgram))) return common::UniqueHandle();
  return process;
}

// The process behind `window`, opened to wait for its end, when it runs
// `mainProgram`; else null. `stop` learns what could be learned of it.
common::UniqueHandle OpenMainProgram(HWND window, const std::string& mainProgram, MainProgramStop* stop) {
  if (!::GetWindowThreadProcessId(window, &stop->processId) || stop->processId == ::GetCurrentProcessId())
    return common::UniqueHandle();
  return OpenIfMainProgram(stop->processId, PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, mainProgram, &stop->image,
                           &stop->error);
}

// A process running `mainProgram`, looked for by its file's name first and
// then by the file's identity; false when none can be seen. Deployment tools
// run the uninstaller as SYSTEM in session 0, where the main program of the
// user's session publishes nothing.
bool FindMainProgramProcess(const std::string& mainProgram, MainProgramStop* stop) {
  const common::WideText name = common::Wide(common::FileNameOf(mainProgram));
  common::UniqueHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot || snapshot.get() == INVALID_HANDLE_VALUE) return false;
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof(entry);
  for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more; more = ::Process32NextW(snapshot.get(), &entry)) {
    if (::CompareStringOrdinal(entry.szExeFile, -1, name.c_str(), -1, TRUE) != CSTR_EQUAL) continue;
    std::string image;
    DWORD unread = 0;  // a process whose program cannot be read is no main program to report
    if (!OpenIfMainProgram(entry.th32ProcessID, PROCESS_QUERY_LIMITED_INFORMATION, mainProgram, &image, &unread))
      continue;
    DWORD session = 0;
    DWORD ownSession = 0;
    if (!::ProcessIdToSessionId(entry.th32ProcessID, &session)) continue;
    stop->processId = entry.th32ProcessID;
    stop->image = image;
    stop->session = session;
    stop->sameSession = ::ProcessIdToSessionId(::GetCurrentProcessId(), &ownSession) && ownSession == session;
    return true;
  }
  return false;
}

void RequestClose(HWND window) {
  DWORD_PTR ignored = 0;
  ::SendMessageTimeoutW(window, kCloseRequestMessage, kCloseRequestCommand, 0, SMTO_ABORTIFHUNG, kCloseRequestTimeoutMs,
                        &ignored);
}

// How the close request ended; `stop` learns what could be learned of the
// process on the way.
End CloseMainProgram(const std::string& mainProgram, DWORD start, MainProgramStop* stop) {
  SharedMapping object;
  BOOL existed = FALSE;
  const HRESULT hr =
      object.CreateOrOpen(kObjectSize, kMainProgramObjectName, &existed, nullptr, PAGE_READWRITE, FILE_MAP_ALL_ACCESS);
  if (FAILED(hr)) {
    stop->error = HRESULT_CODE(hr);
    return End::kObjectFailed;
  }
  // Closing our mapping removes the object we just created.
  if (!existed) return FindMainProgramProcess(mainProgram, stop) ? End::kOutOfReach : End::kNotRunning;

  const HWND window = ReadWindowHandle(object);
  const common::UniqueHandle process = OpenMainProgram(window, mainProgram, stop);
  if (!process) return End::kNotOurs;
  RequestClose(window);
  const DWORD elapsed = ::GetTickCount() - start;
  const DWORD left = elapsed >= kMainProgramWaitMs ? 0 : kMainProgramWaitMs - elapsed;
  return ::WaitForSingleObject(process.get(), left) == WAIT_OBJECT_0 ? End::kProcessEnded : End::kTimeBound;
}

}  // namespace

MainProgramStop AskMainProgramToClose(const std::string& mainProgram) {
  const DWORD start = ::GetTickCount();
  MainProgramStop stop;
  stop.end = CloseMainProgram(mainProgram, start, &stop);
  stop.elapsedMs = ::GetTickCount() - start;
  return stop;
}

}  // namespace app
