// The command line of a case that a sweep runs in a fresh process of its
// own program: the case, the file its result goes to and its log, each
// after a switch of its own: written by the parent, which starts the
// process here, and read back by the process, quoted or not.
#pragma once

#include <windows.h>

#include <cstring>
#include <string>

#include "common/os_text.h"
#include "e2e_support.h"

namespace sweep {

struct CaseArguments {
  std::string named;
  std::string result;
  std::string log;
};

struct CaseSwitches {
  const char* named;
  const char* result;
  const char* log;
};

namespace detail {

inline std::string ArgumentAfter(const std::string& argument, const char* prefix) {
  const size_t length = std::strlen(prefix);
  if (argument.compare(0, length, prefix) != 0) return std::string();
  std::string value = argument.substr(length);
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
  return value;
}

}  // namespace detail

// Starts this program again on `arguments`, the result file and the log
// quoted, and waits for it at most `boundMs`.
inline e2e::RunResult RunCaseProcess(const CaseSwitches& switches, const CaseArguments& arguments, DWORD boundMs) {
  wchar_t self[MAX_PATH] = {};
  const DWORD length = ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  const std::string commandLine = std::string(switches.named) + arguments.named + " \"" + switches.result +
                                  arguments.result + "\" \"" + switches.log + arguments.log + "\"";
  return e2e::Run(common::Utf8(self, length), commandLine, boundMs);
}

// False when the command line is no case's.
inline bool ReadCaseArguments(int argc, char** argv, const CaseSwitches& switches, CaseArguments* arguments) {
  if (argc != 4) return false;
  arguments->named = detail::ArgumentAfter(argv[1], switches.named);
  arguments->result = detail::ArgumentAfter(argv[2], switches.result);
  arguments->log = detail::ArgumentAfter(argv[3], switches.log);
  return !arguments->named.empty() && !arguments->result.empty() && !arguments->log.empty();
}

}  // namespace sweep
