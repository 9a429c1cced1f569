// write_res FOLDER: writes the skin set of an installation's res folder
// (strings, skins of every tag, styles, bitmaps, PNG images) into FOLDER,
// which is created when missing. The installer carries these files.
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "support/sample_resources.h"

namespace {

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return !out.fail();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_res FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  if (!::CreateDirectoryA(folder.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) {
    std::fprintf(stderr, "write_res: cannot create %s (error %lu)\n", folder.c_str(), ::GetLastError());
    return 1;
  }
  for (const auto& file : fixture::SampleResourceFiles()) {
    const std::string path = folder + "\\" + file.first;
    if (!WriteFileBytes(path, file.second)) {
      std::fprintf(stderr, "write_res: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
