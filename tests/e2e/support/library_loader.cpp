// A plain program that loads libraries by name, with the system's default
// search order, which looks in the program's own folder first:
//
//   library_loader.exe NAME...
//
// The control for the planted-library runs: where it loads a planted copy,
// the planting works, and the uninstaller must still load none.
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
  for (int i = 1; i < argc; ++i) ::LoadLibraryW(argv[i]);
  return 0;
}
