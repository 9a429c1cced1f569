// The world one case of the sweep runs in: a full installation of the
// product, and beside it what is not the product's and must stay as it is
// whatever fails: a decoy uninstall.exe in another folder, keys named like
// the product's, another uninstall entry, a foreign file in the Start-menu
// folder, a shortcut of another program, the removal script of a run that
// may still be going. What the checks read is the real state of the files
// and the registry, never the log.
//
// The installation is staged so that a clean run takes every path a real
// one may: a folder with a blank, named unquoted with an argument by the
// entry (so that its owner is found by path for the first word and by
// identity for the whole name), a read-only program file, the uninstall
// shortcut under both its names, a removal script a run ended by force left
// an hour ago, and copies of a program file and of the shortcuts that an
// earlier run moved aside and could not have deleted at the restart.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "installation.h"

namespace sweep {

// The installation's options; a fresh process running a case names the
// same paths.
e2e::InstallOptions SweepOptions();

// Files (path to content) and registry entries (key or value to data) of
// the places the uninstaller works in, and the restart's list.
struct State {
  std::map<std::string, std::string> files;
  std::map<std::string, std::string> registry;
  std::vector<std::string> pendingRenames;
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The installation and its neighbours, staged afresh; the restart's list
  // and the temporary folder's scripts back as they were before the sweep.
  bool Stage();
  // Nothing of the product or its neighbours left.
  void Clear();

  const e2e::Installation& Installation() const { return installation_; }
  State Capture() const;

  // What differs outside the product's items between two states, in words;
  // empty when nothing does. A moved-aside copy of a product file, and the
  // restart's deletion of one, are the product's.
  std::vector<std::string> ChangedOutside(const State& before, const State& after) const;
  // Everything of the two states that differs, the product's items too.
  static std::vector<std::string> Changed(const State& before, const State& after);
  // The product's items that are neither gone nor scheduled for the
  // restart, in words. The uninstaller is not one of them: it goes last,
  // and whatever it strands is named by the entry check.
  std::vector<std::string> ProductLeft() const;
  // The uninstall entry's command, as the system's list of programs would
  // start it; empty when there is no entry or no command.
  static std::string EntryCommand();
  // An entry that still names this installation's uninstaller while that
  // file is gone, in words; empty when there is none.
  std::string EntryWithoutUninstaller() const;
  // Removal scripts that were written and neither started nor deleted,
  // removed; their names.
  std::vector<std::string> TakeLeftoverScripts();
  // The removal scripts in the temporary folder that a run of the product
  // is to remove once they are old, by their full paths: the one of a run
  // ended by force an hour ago, and any a case left; not the one of a run
  // that may still be going.
  static std::vector<std::string> ProductScripts();
  // Each of them written an hour ago, as if its run had been ended then.
  static void AgeProductScripts();

 private:
  bool IsProductFile(const std::string& path) const;
  bool IsProductPath(const std::string& path) const;
  std::vector<std::string> ProductFiles() const;

  e2e::Installation installation_;
  e2e::SavedRestartList restartList_;  // as it was before the sweep
};

}  // namespace sweep
