// Switches of the command line: name -> value.
#pragma once

#include <windows.h>

#include <string>

#include "cmdline/switch_name_traits.h"
#include "common/hash_map.h"

namespace cmdline {

class CCmdLineParser {
 public:
  using SwitchMap = common::HashMap<std::string, std::string, SwitchNameTraits>;

  explicit CCmdLineParser(const char* text = nullptr);
  CCmdLineParser(const CCmdLineParser&) = delete;
  CCmdLineParser& operator=(const CCmdLineParser&) = delete;

  // Adds the switches of `text` to the map; 0 only for an absent text.
  BOOL Parse(const char* text);
  BOOL SetValue(const char* name, const char* value);
  BOOL SetIntValue(const char* name, int value);
  // The map as parameter text: " -name" or " -name:value" per switch, in map
  // order.
  void BuildParameters(std::string& out) const;
  // How Relaunch starts the program, and whether it waits for its end.
  enum class StartAs { kSameUser, kAdministrator };  // CreateProcess, or the shell's "runas"
  enum class Wait { kNo, kUntilEnd };
  // Starts `path` again with the switches; non-zero when it started.
  BOOL Relaunch(const char* path, StartAs startAs, Wait wait) const;

  const SwitchMap& GetSwitches() const { return m_mapSwitches; }

 private:
  SwitchMap m_mapSwitches;
};

}  // namespace cmdline
