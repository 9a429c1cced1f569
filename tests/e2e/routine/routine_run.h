// The uninstall routine run inside the test's own process, as the staged
// installation's uninstaller would run it: the same code, without a process
// start, so that a stand-in can fail any system call the routine makes.
#pragma once

#include <windows.h>

#include <string>

#include "app/zelka_module.h"
#include "common/os_text.h"
#include "installation.h"

namespace routine {

// The exit code the run earned. `arguments` are the command line's after
// the program name.
inline int RunAs(const std::string& uninstaller, const std::string& arguments = std::string()) {
  app::CZelkaModule module;
  module.SetModulePath(uninstaller);
  if (FAILED(module.ParseCommandLine(common::Wide(arguments).c_str()))) return -2;
  return module.RunUninstall();
}

inline int Run(const e2e::Installation& installation, const std::string& arguments = std::string()) {
  return RunAs(installation.Uninstaller(), arguments);
}

}  // namespace routine
