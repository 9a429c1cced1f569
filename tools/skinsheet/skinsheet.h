// The skin sheet: every skin and style of a res folder drawn into one PNG
// picture, loaded the way the uninstaller loads them.
#pragma once

#include <string>

namespace skinsheet {

constexpr int kExitDrawn = 0;
constexpr int kExitFailed = 1;        // the sheet could not be drawn or encoded
constexpr int kExitBadArguments = 2;  // no such folder, or the output cannot be written

// Draws the sheet of `folder` and writes it to the PNG file `out`. `message`
// is the one line to show: what was written, or what went wrong.
int MakeSheet(const std::string& folder, const std::string& out, std::string& message);

}  // namespace skinsheet
