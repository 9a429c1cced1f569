// skinsheet RES_FOLDER OUT.png: draws every skin and style of a res folder
// into one PNG picture.
#include <cstdio>
#include <cwchar>
#include <string>

#include "common/os_text.h"
#include "skinsheet.h"

// Wide arguments, kept as UTF-8: folder and file may have any name.
int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: skinsheet RES_FOLDER OUT.png\n");
    return skinsheet::kExitBadArguments;
  }
  std::string message;
  const int code = skinsheet::MakeSheet(common::Utf8(argv[1], std::wcslen(argv[1])),
                                        common::Utf8(argv[2], std::wcslen(argv[2])), message);
  std::fprintf(code == skinsheet::kExitDrawn ? stdout : stderr, "%s\n", message.c_str());
  return code;
}
