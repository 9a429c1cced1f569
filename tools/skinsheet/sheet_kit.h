// The res folder a sheet shows, loaded the way the uninstaller loads it,
// with the problems its XML files have.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace skinsheet {

struct KitReport {
  std::string folder;              // full path, ANSI
  std::vector<std::string> notes;  // one line per problem, UTF-8: "100.xml: not well-formed (...)"
  // Skin name to the text of its "src" attribute, empty when it has none;
  // tells which file a skin without its image asked for.
  std::map<std::string, std::string> skinSources;
};

bool FolderExists(const std::string& folder);

// Points the resource locator at `folder` and runs the uninstaller's skin
// start-up on it: string table, default font, skins, styles.
KitReport LoadKit(const std::string& folder);

}  // namespace skinsheet
