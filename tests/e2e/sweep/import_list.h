// The functions a program file imports, read from its import directory on
// disk: what the file itself says it calls, not a list kept by hand.
#pragma once

#include <string>
#include <vector>

namespace sweep {

struct ImportedFunction {
  std::string dll;  // lower case, as "kernel32.dll"
  std::string name;
};

// Every function `file` imports by name; empty, with `error` saying why,
// when the file is no program of either architecture or its directory is
// damaged. Imports by ordinal have no name and are left out.
std::vector<ImportedFunction> ReadImports(const std::string& file, std::string* error);

}  // namespace sweep
