// skinsheet RES_FOLDER OUT.png: draws every skin and style of a res folder
// into one PNG picture.
#include <cstdio>
#include <string>

#include "skinsheet.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: skinsheet RES_FOLDER OUT.png\n");
    return skinsheet::kExitBadArguments;
  }
  std::string message;
  const int code = skinsheet::MakeSheet(argv[1], argv[2], message);
  std::fprintf(code == skinsheet::kExitDrawn ? stdout : stderr, "%s\n", message.c_str());
  return code;
}
