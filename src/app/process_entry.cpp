// Where uninstall.exe starts: the entry the link names in place of the C
// run-time library's start-up, which brings more than 8 KB into the file
// (code, import-table entries, and two sections of its own) for work this
// program does not need: argument and environment vectors (the program
// reads its command line whole), wildcard expansion, thread-local storage
// callbacks (it has no thread-local data), run-time pseudo-relocations (the
// link allows none, see src/CMakeLists.txt), a math-error report, an
// exception filter that only serves signal handlers, of which the program
// installs none, and a handler that lets C library calls with invalid
// parameters fail instead of ending the process, for calls the program
// never makes.
//
// What of it the program does need is done here: the C library is told it
// serves a windowed program, the x87 unit is set to the state the start-up
// leaves it in, the static constructors run, and the value of wWinMain ends
// the process through exit(), which runs the static destructors the
// constructors registered. Linked into the program alone; the tests and
// tools keep the run-time library's start-up.
#include <windows.h>

#include <cstdlib>

#include "cmdline/cmd_line_parser.h"

extern "C" {

// Set by the linker script: -1, the constructors, then a null entry.
extern void (*__CTOR_LIST__[])();

// The C library's record of the program's kind, which chooses where its
// fatal-error messages go: a message box for a windowed program.
__declspec(dllimport) void __cdecl __set_app_type(int type);

// The compiler registers the destructor of each static object through
// atexit(), which the start-up defines for a program: an entry in the C
// library's table of the process, run by exit().
int __cdecl atexit(void(__cdecl* function)()) { return _onexit(reinterpret_cast<_onexit_t>(function)) ? 0 : -1; }

}  // extern "C"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int);

namespace {

constexpr int kWindowedApp = 2;  // _GUI_APP

// Last to first, the order the compiler's own start-up runs them in.
void RunStaticConstructors() {
  std::size_t count = 0;
  while (__CTOR_LIST__[count + 1]) ++count;
  for (; count > 0; --count) __CTOR_LIST__[count]();
}

}  // namespace

extern "C" void ProcessEntry() {
  __set_app_type(kWindowedApp);
  // Full precision, as the start-up leaves it for code built by this
  // compiler; the system starts the thread with double precision.
  __asm__ volatile("fninit");
  RunStaticConstructors();
  // The show state is not read: the program opens no window. Nothing writes
  // to the command line; the parameter is not const by convention alone.
  const wchar_t* arguments = cmdline::SkipProgramName(::GetCommandLineW());
  std::exit(wWinMain(::GetModuleHandleW(nullptr), nullptr, const_cast<LPWSTR>(arguments), SW_SHOWDEFAULT));
}
