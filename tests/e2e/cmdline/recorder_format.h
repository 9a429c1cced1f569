// What the recorder writes: the process command line, the text its entry
// received, then every switch as name and value, each item ended by a zero
// byte (none of them can hold one).
#pragma once

#include <map>
#include <string>

#include "cmdline/cmd_line_parser.h"

constexpr char kRecordFileVariable[] = "CMDLINE_RECORD_FILE";

using SwitchEntries = std::map<std::string, std::string>;

inline SwitchEntries EntriesOf(const cmdline::CCmdLineParser& parser) {
  SwitchEntries out;
  parser.GetSwitches().ForEach([&out](const std::string& name, const std::string& value) { out[name] = value; });
  return out;
}

inline std::string EncodeRecord(const char* processCommandLine, const char* entryText,
                                const cmdline::CCmdLineParser& parser) {
  std::string out = processCommandLine ? processCommandLine : "";
  out += '\0';
  out += entryText ? entryText : "";
  out += '\0';
  for (const auto& [name, value] : EntriesOf(parser)) {
    out += name;
    out += '\0';
    out += value;
    out += '\0';
  }
  return out;
}

struct Record {
  std::string processCommandLine;
  std::string entryText;
  SwitchEntries switches;
};

// False when the text is not a whole record.
inline bool DecodeRecord(const std::string& text, Record* record) {
  const size_t processEnd = text.find('\0');
  if (processEnd == std::string::npos) return false;
  const size_t entryEnd = text.find('\0', processEnd + 1);
  if (entryEnd == std::string::npos) return false;
  record->processCommandLine = text.substr(0, processEnd);
  record->entryText = text.substr(processEnd + 1, entryEnd - processEnd - 1);
  record->switches.clear();
  size_t pos = entryEnd + 1;
  while (pos < text.size()) {
    const size_t nameEnd = text.find('\0', pos);
    if (nameEnd == std::string::npos) return false;
    const size_t valueEnd = text.find('\0', nameEnd + 1);
    if (valueEnd == std::string::npos) return false;
    record->switches[text.substr(pos, nameEnd - pos)] = text.substr(nameEnd + 1, valueEnd - nameEnd - 1);
    pos = valueEnd + 1;
  }
  return true;
}
