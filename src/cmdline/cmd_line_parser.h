// Switches of the command line: name -> value.
#pragma once

#include <windows.h>

#include <string>

#include "cmdline/switch_name_traits.h"
#include "common/hash_map.h"

namespace cmdline {

// The arguments of a process's command line: what follows the program's
// name and the blanks after it. The name ends at the first blank or control
// character outside double quotes, where the C run-time library ends it for
// a WinMain. Null for a null line.
const wchar_t* SkipProgramName(const wchar_t* commandLine);

class CCmdLineParser {
 public:
  using SwitchMap = common::HashMap<std::string, std::string, SwitchNameTraits>;

  // `codepage` is the one the text is written in: CP_UTF8 for text read
  // through the wide interfaces, or an ANSI code page, where a double-byte
  // character's trail byte may look like an ASCII letter.
  explicit CCmdLineParser(const char* text = nullptr, UINT codepage = CP_ACP);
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
  // Starts `path` (UTF-8) again with the switches; non-zero when it
  // started.
  BOOL Relaunch(const std::string& path, StartAs startAs, Wait wait) const;

  const SwitchMap& GetSwitches() const { return m_mapSwitches; }

 private:
  UINT m_uCodePage;
  SwitchMap m_mapSwitches;
};

}  // namespace cmdline
