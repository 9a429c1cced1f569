// std::string's members, compiled into uninstall.exe alone. The C++ library
// ships them prebuilt, but built with exceptions: linking those brings the
// unwinder, the exception run-time and the type-info classes into the file
// with them. Compiled here like the rest of the program, without exceptions,
// they report failures through library_failures.cpp, and the link keeps only
// the members the program calls. The tests keep the library's own.
#include <string>

template class std::basic_string<char>;
