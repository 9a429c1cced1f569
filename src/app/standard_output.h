// Text for the caller's standard output, when it gave one: a program of the
// GUI subsystem started from a console has none unless the caller
// redirected it to a file or a pipe.
#pragma once

#include <string>

namespace app {

// Whether standard output leads somewhere.
bool HasStandardOutput();
// Writes UTF-8 text there; nothing happens without one.
void WriteStandardOutput(const std::string& text);

}  // namespace app
