#include "cmdline/cmd_line_parser.h"

#include <shellapi.h>

#include "common/number_text.h"
#include "common/os_text.h"
#include "common/unique_handle.h"

namespace cmdline {

namespace {

enum class ParseState { kBetween, kAfterMark, kInName, kAfterColon, kInValue };

constexpr char kEndMark = '\0';
constexpr char kBlank = ' ';
constexpr char kQuote = '"';

bool IsSwitchMark(char c) { return c == '-' || c == '/'; }

// The value as the parser reads it back: a value holding a blank goes in
// double quotes, or the blank would end it. A value holding a double quote
// cannot be quoted, since nothing escapes the closing quote.
std::string ValueText(const std::string& value) {
  const bool needsQuotes = value.find(kBlank) != std::string::npos && value.find(kQuote) == std::string::npos;
  return needsQuotes ? kQuote + value + kQuote : value;
}

// The shell's "runas" asks for elevation. It may start the program without
// handing back its process; `process` then stays empty.
bool StartElevated(const common::WideText& program, const common::WideText& parameters, common::UniqueHandle& process) {
  SHELLEXECUTEINFOW request = {};
  request.cbSize = sizeof(request);
  request.fMask = SEE_MASK_NOCLOSEPROCESS;
  request.lpVerb = L"runas";
  request.lpFile = program.c_str();
  request.lpParameters = parameters.c_str();
  request.nShow = SW_SHOWNORMAL;
  if (!::ShellExecuteExW(&request)) return false;
  process.reset(request.hProcess);
  return true;
}

// The program path leads the command line, quoted, as the child's run-time
// library expects to find and skip it.
bool StartDirectly(const common::WideText& program, const common::WideText& parameters, common::UniqueHandle& process) {
  common::WideText commandLine = L"\"";
  commandLine.append(program).append(L"\"").append(parameters);
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION started = {};
  if (!::CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &started))
    return false;
  common::UniqueHandle thread(started.hThread);
  process.reset(started.hProcess);
  return true;
}

}  // namespace

const wchar_t* SkipProgramName(const wchar_t* commandLine) {
  if (!commandLine) return nullptr;
  const wchar_t* c = commandLine;
  bool quoted = false;
  for (; *c > L' ' || (*c && quoted); ++c) {
    if (*c == L'"') quoted = !quoted;
  }
  while (*c && *c <= L' ') ++c;
  return c;
}

CCmdLineParser::CCmdLineParser(const char* text, UINT codepage)
    : m_uCodePage(codepage), m_mapSwitches(SwitchNameTraits{codepage}) {
  if (text) Parse(text);
}

// One pass over the bytes, the terminating zero included as the end mark.
// Whatever does not form a switch is skipped, so no text makes it fail.
BOOL CCmdLineParser::Parse(const char* text) {
  if (!text) return FALSE;
  ParseState state = ParseState::kBetween;
  bool quoted = false;
  size_t nameStart = 0;
  size_t valueStart = 0;
  std::string name;
  for (size_t i = 0;; ++i) {
    const char c = text[i];
    switch (state) {
      case ParseState::kBetween:
        if (quoted) {
          if (c == kQuote) quoted = false;
        } else if (IsSwitchMark(c)) {
          state = ParseState::kAfterMark;
        } else if (c == kQuote) {
          quoted = true;
        }
        break;
      case ParseState::kAfterMark:
        // Whatever follows the mark starts the name, so names are never empty.
        nameStart = i;
        state = ParseState::kInName;
        break;
      case ParseState::kInName:
        if (c == kBlank || c == kEndMark) {
          SetIntValue(std::string(text + nameStart, i - nameStart).c_str(), 1);
          state = ParseState::kBetween;
        } else if (c == ':') {
          name.assign(text + nameStart, i - nameStart);
          state = ParseState::kAfterColon;
        }
        break;
      case ParseState::kAfterColon:
        if (c == kQuote) {
          quoted = true;
          valueStart = i + 1;
          state = ParseState::kInValue;
        } else if (c == kBlank || c == kEndMark) {
          SetValue(name.c_str(), "");
          state = ParseState::kBetween;
        } else {
          valueStart = i;
          state = ParseState::kInValue;
        }
        break;
      case ParseState::kInValue:
        if ((c == kBlank && !quoted) || c == kEndMark || (c == kQuote && quoted)) {
          SetValue(name.c_str(), std::string(text + valueStart, i - valueStart).c_str());
          quoted = false;
          state = ParseState::kBetween;
        }
        break;
    }
    if (c == kEndMark) break;
  }
  return TRUE;
}

BOOL CCmdLineParser::SetValue(const char* name, const char* value) {
  m_mapSwitches.SetAt(name, value);
  return TRUE;
}

BOOL CCmdLineParser::SetIntValue(const char* name, int value) {
  return SetValue(name, common::DecimalText(value).c_str());
}

void CCmdLineParser::BuildParameters(std::string& out) const {
  out.clear();
  m_mapSwitches.ForEach([&out](const std::string& name, const std::string& value) {
    out += " -";
    out += name;
    if (value == "1") return;
    out += ':';
    out += ValueText(value);
  });
}

BOOL CCmdLineParser::Relaunch(const std::string& path, StartAs startAs, Wait wait) const {
  std::string parameters;
  BuildParameters(parameters);
  common::WideText wideParameters;
  if (!common::WideFromCodePage(parameters, m_uCodePage, &wideParameters)) return FALSE;
  const common::WideText program = common::SystemPath(path);
  common::UniqueHandle process;
  const bool started = startAs == StartAs::kAdministrator ? StartElevated(program, wideParameters, process)
                                                          : StartDirectly(program, wideParameters, process);
  if (started && wait == Wait::kUntilEnd && process) ::WaitForSingleObject(process.get(), INFINITE);
  return started ? TRUE : FALSE;
}

}  // namespace cmdline
