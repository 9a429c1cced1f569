// Switches of the command line: name -> value.
#pragma once

#include <windows.h>

#include <string>

#include "common/hash_map.h"

class CCmdLineParser {
 public:
  explicit CCmdLineParser(const char* text = nullptr);

  // Adds the switches of `text` to the map; 0 only for an absent text.
  BOOL Parse(const char* text);
  BOOL SetValue(const char* name, const char* value);
  BOOL SetIntValue(const char* name, int value);
  // Starts `path` again with the switches; non-zero when it started.
  BOOL Relaunch(const char* path, BOOL elevate, BOOL wait);

 private:
  common::StringHashMap<std::string> m_mapSwitches;
};
