#include "cmdline/cmd_line_parser.h"

CCmdLineParser::CCmdLineParser(const char* text) {
  if (text) Parse(text);
}

BOOL CCmdLineParser::Parse(const char* text) { return text ? TRUE : FALSE; }

BOOL CCmdLineParser::SetValue(const char* name, const char* value) {
  m_mapSwitches.SetAt(name, value);
  return TRUE;
}

BOOL CCmdLineParser::SetIntValue(const char* name, int value) { return SetValue(name, std::to_string(value).c_str()); }

BOOL CCmdLineParser::Relaunch(const char*, BOOL, BOOL) { return FALSE; }
