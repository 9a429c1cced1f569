// Every call the program makes into the system, from its entry to its exit
// code, failed in turn.
//
// The program runs as its entry runs it (app/program.h), in this process,
// in each kind of run of run_kinds.cpp: an elevated administrator's
// removal, with the main program running, in a fresh process, SYSTEM's in
// session 0 without a desktop, a limited token that asks for elevation, a
// standard user's that is refused, with and without a desktop, the help
// with and without standard output, and the dry run. A run with no fault
// counts the calls of each kind through the functions the program imports
// from the system libraries swept, and through the functions it binds by
// name; then one run per (function, call) fails exactly that call, the way
// the function fails (fault_table.cpp). Kinds that end before the removal
// are short, and every call of theirs is failed; the others share most of
// their calls with the plain kind, whose cases fail them, and only their
// own calls are failed there. They are found by aligning the order of calls
// of a clean run of each kind with the plain one's.
//
// After a case that ended in the start-up (exit code -1, -2, -3 or 1), or
// in the help or the dry run:
//  - the exit code is the one the README gives for what failed: -1 only
//    where the program's own path could not be read, 1 only where COM could
//    not start, -3 only with a token that is not full, and never -2; the
//    help and the dry run end with 0;
//  - nothing changed at all: files, keys, the restart's list;
//  - the log, where there is one, ends with its finished line.
// After a case that went on to the removal (a token that cannot be read
// counts as full, so a run without elevation may go on where its token
// read failed, and only there):
//  1. the run ended, within its bound (a crash ends the test program, and
//     names the case);
//  2. nothing that is not the product's changed;
//  3. exit code 0 only when every product item is gone or waits for the
//     restart, else 3; or 2, with nothing changed at all, when the fault
//     kept the single-instance marker from being made; or 0, with nothing
//     changed at all, when the fault kept the owner of a mapping under the
//     marker's name from being read, which counts as another uninstaller's;
//  4. an uninstall entry that names this installation starts a file that
//     exists;
//  5. the log ends with its "finished" line with the run's exit code. Two
//     faults of the log's own file calls are understood: its file could not
//     be created (the first file created in a run; there is no log), or the
//     write refused was that very line (the last write of the run; the log
//     ends with the line before).
// After every case: no message box where the desktop is not visible, no
// start through "runas" but in a kind that asks for elevation where it can
// be seen, the copy it starts starting no other, and a second run without
// faults, an elevated administrator's, that ends with 0 and leaves nothing.
//
// Every case runs on every run of the suite, and the summary goes to
// report_file.h's file as well.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/bound_entries.h"
#include "app/exit_codes.h"
#include "app/gdiplus_entries.h"
#include "app/program.h"
#include "app/uninstall_report.h"
#include "app/usage.h"
#include "case_arguments.h"
#include "common/os_text.h"
#include "common/system_library.h"
#include "common/unique_handle.h"
#include "e2e_support.h"
#include "fault_points.h"
#include "import_list.h"
#include "marker_world.h"
#include "report_file.h"
#include "run_kinds.h"
#include "script_start.h"
#include "stand_ins.h"
#include "surroundings.h"
#include "sweep_world.h"

namespace {

using sweep::CallSite;
using sweep::Ending;
using sweep::FaultRow;
using sweep::FaultTable;
using sweep::NameOf;
using sweep::Place;
using sweep::ProgramCalls;
using sweep::RunKind;
using sweep::RunKinds;
using sweep::StandIns;
using sweep::State;
using sweep::Target;
using sweep::World;

// A run that takes longer has hung: a clean run takes well under a second,
// one that waits for the main program to the end of its bound 11 seconds.
constexpr DWORD kRunBoundMs = 45000;
constexpr char kCaseSwitch[] = "--sweep-case=";
constexpr char kResultSwitch[] = "--sweep-result=";
constexpr char kLogSwitch[] = "--sweep-log=";
// A fresh process's run ends before the case's own bound.
constexpr DWORD kFreshRunBoundMs = 30000;

// ---------------------------------------------------------------------------
// What is swept

// ---------------------------------------------------------------------------
// Bounds: a case that hangs or crashes ends the program, naming the case

std::atomic<const char*> g_case{"no case"};
std::atomic<DWORD> g_caseStart{0};
std::atomic<bool> g_caseRunning{false};

LONG WINAPI NameTheCrashingCase(EXCEPTION_POINTERS* exception) {
  std::fprintf(stderr, "\nfault sweep: the case %s crashed with exception 0x%08lx\n", g_case.load(),
               static_cast<unsigned long>(exception->ExceptionRecord->ExceptionCode));
  std::fflush(stderr);
  ::TerminateProcess(::GetCurrentProcess(), 3);
  return EXCEPTION_EXECUTE_HANDLER;
}

DWORD WINAPI Watchdog(void*) {
  for (;;) {
    ::Sleep(250);
    if (g_caseRunning && ::GetTickCount() - g_caseStart > kRunBoundMs) {
      std::fprintf(stderr, "\nfault sweep: the case %s still runs after %lu ms\n", g_case.load(),
                   static_cast<unsigned long>(kRunBoundMs));
      std::fflush(stderr);
      ::TerminateProcess(::GetCurrentProcess(), 3);
    }
  }
}

class Bounded {
 public:
  explicit Bounded(const std::string& what) : what_(what) {
    g_case = what_.c_str();
    g_caseStart = ::GetTickCount();
    g_caseRunning = true;
  }
  ~Bounded() {
    g_caseRunning = false;
    g_case = "no case";
  }
  Bounded(const Bounded&) = delete;
  Bounded& operator=(const Bounded&) = delete;

 private:
  std::string what_;
};

void StartBounds() {
  static bool started = false;
  if (started) return;
  started = true;
  ::SetUnhandledExceptionFilter(&NameTheCrashingCase);
  common::UniqueHandle thread(::CreateThread(nullptr, 0, &Watchdog, nullptr, 0, nullptr));
}

// ---------------------------------------------------------------------------
// One run of the program

struct RunResult {
  int exitCode = 0;
  bool faulted = false;  // the call to fail came, and was failed
  int callsOfFaulted = 0;
  std::string scriptProblems;
  sweep::Asked asked;
  std::string output;  // what it wrote to its standard output
};

// Where a sweep's runs write.
struct Files {
  std::string log;
  std::string output;  // standard output, for a kind that has one
  std::string result;  // a fresh process's result
};

std::string LogSwitch(const std::string& log) { return "-log:\"" + log + "\""; }

// The command line after the program name.
std::wstring CommandLineOf(const RunKind& kind, const Files& files) {
  const common::WideText text = common::Wide(kind.switches + LogSwitch(files.log));
  return std::wstring(text.begin(), text.end());
}

sweep::Surroundings SurroundingsOf(const RunKind& kind, const std::string& program, HANDLE output) {
  sweep::Surroundings surroundings;
  surroundings.program = program;
  surroundings.token = kind.token;
  surroundings.output = output;
  surroundings.visibleDesktop = kind.visibleDesktop;
  surroundings.searchUpdate = kind.searchUpdate;
  return surroundings;
}

// The program in this process, as `kind` runs it with `commandLine`;
// `row`'s call `call` failed (none for -1).
RunResult RunHere(StandIns& standIns, sweep::MarkerWorld& markers, const RunKind& kind, const std::string& program,
                  const std::wstring& commandLine, const Files& files, int row, int call,
                  std::vector<int>* order = nullptr) {
  RunResult result;
  common::UniqueFile output;
  if (kind.output)
    output.reset(::CreateFileW(common::SystemPath(files.output).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                               CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  sweep::Surround(SurroundingsOf(kind, program, output.get()));
  markers.ActAs(kind.caller);
  const HINSTANCE instance = ::GetModuleHandleW(nullptr);
  standIns.Arm(row, call);
  {
    const sweep::Watching watching(order);
    app::CZelkaModule module;
    result.exitCode = app::RunProgram(module, instance, commandLine.c_str(), app::RemovalEnd::kReturns);
  }
  if (row >= 0) {
    result.faulted = standIns.Site(row).failed;
    result.callsOfFaulted = standIns.Site(row).calls;
  }
  standIns.Arm();
  output.reset();
  if (kind.output) result.output = e2e::ReadText(files.output);
  result.scriptProblems = sweep::CarryOutRecordedScripts();
  result.asked = sweep::TakeAsked();
  return result;
}

// The plain kind's run in a fresh process of this program (RunOneCase
// below).
RunResult RunInFreshProcess(const Files& files, int row, int call) {
  RunResult result;
  ::DeleteFileW(common::SystemPath(files.result).c_str());
  const e2e::RunResult run =
      sweep::RunCaseProcess({kCaseSwitch, kResultSwitch, kLogSwitch},
                            {sweep::CallName(row, call), files.result, files.log}, kFreshRunBoundMs);
  const std::string text = e2e::ReadText(files.result);
  int faulted = 0;
  int boxes = 0;
  int starts = 0;
  if (std::sscanf(text.c_str(), "%d %d %d %d %d", &result.exitCode, &faulted, &result.callsOfFaulted, &boxes,
                  &starts) != 5) {
    result.exitCode = -1000;
    result.scriptProblems = "the fresh process ended with " + std::to_string(run.exitCode) + " and no result";
    return result;
  }
  result.faulted = faulted != 0;
  result.asked.boxes.resize(static_cast<size_t>(boxes));
  result.asked.elevatedStarts.resize(static_cast<size_t>(starts));
  result.scriptProblems = text.substr(std::min(text.size(), text.find('\n') + 1));
  return result;
}

// ---------------------------------------------------------------------------
// The cases

struct Case {
  int row = 0;
  int call = 0;
  size_t kind = 0;  // in RunKinds()
};

const RunKind& KindOf(const Case& c) { return RunKinds()[c.kind]; }

std::string Describe(const Case& c) {
  return NameOf(c.row) + " call " + std::to_string(c.call) + ", " + KindOf(c).name + " (" +
         FaultTable()[c.row].failure + ")";
}

// For each call of `order`, whether the same call comes in `reference`: a
// longest common subsequence of the two orders of rows.
std::vector<bool> Matched(const std::vector<int>& order, const std::vector<int>& reference) {
  const size_t n = order.size();
  const size_t m = reference.size();
  std::vector<bool> matched(n, false);
  size_t head = 0;
  while (head < n && head < m && order[head] == reference[head]) matched[head++] = true;
  size_t tail = 0;
  while (tail < n - head && tail < m - head && order[n - 1 - tail] == reference[m - 1 - tail])
    matched[n - 1 - tail++] = true;
  const size_t rows = n - head - tail;
  const size_t columns = m - head - tail;
  std::vector<unsigned short> length((rows + 1) * (columns + 1), 0);
  const auto at = [columns](size_t i, size_t j) { return i * (columns + 1) + j; };
  for (size_t i = rows; i-- > 0;)
    for (size_t j = columns; j-- > 0;)
      length[at(i, j)] = order[head + i] == reference[head + j]
                             ? static_cast<unsigned short>(length[at(i + 1, j + 1)] + 1)
                             : std::max(length[at(i + 1, j)], length[at(i, j + 1)]);
  for (size_t i = 0, j = 0; i < rows && j < columns;) {
    if (order[head + i] == reference[head + j]) {
      matched[head + i] = true;
      ++i;
      ++j;
    } else if (length[at(i + 1, j)] >= length[at(i, j + 1)]) {
      ++i;
    } else {
      ++j;
    }
  }
  return matched;
}

// The cases of `order`'s calls; where `matched` is given, only of the calls
// it does not mark.
void AddCases(const std::vector<int>& order, const std::vector<bool>* matched, size_t kind, std::vector<Case>* cases) {
  std::map<int, int> calls;
  for (size_t i = 0; i < order.size(); ++i) {
    const int call = ++calls[order[i]];
    if (!matched || !(*matched)[i]) cases->push_back({order[i], call, kind});
  }
}

// ---------------------------------------------------------------------------
// The checks

// The log's last line, without its line end.
std::string LastLine(const std::string& text) {
  std::string trimmed = text;
  while (!trimmed.empty() && (trimmed.back() == '\n' || trimmed.back() == '\r')) trimmed.pop_back();
  const size_t start = trimmed.rfind('\n');
  return start == std::string::npos ? trimmed : trimmed.substr(start + 1);
}

bool IsFinishedLine(const std::string& line, int exitCode) {
  return line.find(" finished in ") != std::string::npos &&
         line.find(" with exit code " + std::to_string(exitCode) + ";") != std::string::npos;
}

enum class LogDue { kAlways, kWhereThereIsOne };

std::vector<std::string> CheckLog(const Case& c, const RunResult& run, const std::string& log, LogDue due) {
  const std::string name = NameOf(c.row);
  if (!e2e::Exists(log)) {
    if (due == LogDue::kWhereThereIsOne || (name == "CreateFileW" && c.call == 1)) return {};
    return {"no log"};
  }
  const std::string last = LastLine(e2e::ReadText(log));
  const bool finishedRefused = name == "WriteFile" && c.call == run.callsOfFaulted;
  if (IsFinishedLine(last, run.exitCode) == finishedRefused)
    return {finishedRefused ? "the log ends with the line whose write was refused: " + last
                            : "the log does not end with its finished line: " + last};
  return {};
}

bool IsStartUpStop(int code) {
  return code == app::kExitInitFailed || code == app::kExitBadCommandLine || code == app::kExitNotElevated ||
         code == app::kExitComFailed;
}

// The README's exit codes of a run that stops in its start-up, each with
// what may lead to it; empty when `failed` may, else what is wrong.
std::string UndocumentedStop(int code, const std::string& failed, const RunKind& kind) {
  switch (code) {
    case app::kExitInitFailed:
      return failed == "GetModuleFileNameW" ? "" : "exit code -1, no executable path, though the path was read";
    case app::kExitComFailed:
      return failed == "CoInitializeEx" || failed == "CoInitializeSecurity"
                 ? ""
                 : "exit code 1, COM could not start, though no start of COM failed";
    case app::kExitNotElevated:
      return kind.FullToken() ? "exit code -3, not elevated, with a full token" : "";
    case app::kExitBadCommandLine:
      return "exit code -2, no command line, though the command line was given";
  }
  return "";
}

// A token that cannot be read counts as full: the run goes on with the
// rights it has, never asking for elevation.
bool ReadsTheToken(const std::string& function) {
  return function == "OpenProcessToken" || function == "GetTokenInformation" || function == "GetVersionExA" ||
         function == "IsValidSid";
}

// No other uninstaller runs in the sweep's world, yet a mapping under the
// marker's name whose owner cannot be read counts as one: running two at
// once is the worse mistake. The run then ends as where another runs.
bool ReadsAMarkersOwner(const std::string& function) {
  return function == "GetKernelObjectSecurity" || function == "GetSecurityDescriptorOwner";
}

bool FoundAnotherUninstaller(const std::string& log) {
  return e2e::ReadText(log).find("single instance: another uninstaller is running") != std::string::npos;
}

void AddNothingChanged(const State& before, const State& after, const char* why, std::vector<std::string>* problems) {
  for (const std::string& change : World::Changed(before, after)) problems->push_back(why + (", yet " + change));
}

// What the user is asked where nobody can see it, or what the kind never
// asks.
void CheckAsked(const RunKind& kind, const sweep::Asked& asked, std::vector<std::string>* problems) {
  if (!kind.visibleDesktop && !asked.boxes.empty()) problems->push_back("a message box without a visible desktop");
  const bool mayStartElevated = kind.ending == Ending::kNotElevated && kind.visibleDesktop;
  if (!mayStartElevated && !asked.elevatedStarts.empty())
    problems->push_back(kind.visibleDesktop ? "a start through runas in a run that needs none"
                                            : "a start through runas whose consent prompt nobody can see");
  if (asked.elevatedStarts.size() > 1) problems->push_back("more than one start through runas");
}

// What the clean run of each kind claims: it ends the way of its kind, and
// turns to the user only where the user can see it.
std::vector<std::string> CheckCleanRun(const RunKind& kind, const RunResult& run, const World& world,
                                       const State& before, const State& after, const Files& files) {
  std::vector<std::string> problems;
  const auto expect = [&problems](bool holds, const std::string& what) {
    if (!holds) problems.push_back(what);
  };
  CheckAsked(kind, run.asked, &problems);
  const bool startsElevated =
      kind.ending == Ending::kNotElevated && kind.visibleDesktop && kind.token.type == TokenElevationTypeLimited;
  switch (kind.ending) {
    case Ending::kRemoval: {
      const std::vector<std::string> left = world.ProductLeft();
      expect(run.exitCode == 0 && left.empty() && run.scriptProblems.empty(),
             "ended with " + std::to_string(run.exitCode) + ", left " + (left.empty() ? "nothing" : left.front()) +
                 " " + run.scriptProblems);
      break;
    }
    case Ending::kNotElevated:
      expect(run.exitCode == app::kExitNotElevated, "ended with " + std::to_string(run.exitCode) + ", not -3");
      expect(run.asked.elevatedStarts.size() == (startsElevated ? 1u : 0u),
             "a start through runas for a split token where a desktop is visible, and only there");
      for (const std::wstring& program : run.asked.elevatedPrograms)
        expect(program == common::Wide(world.Installation().Uninstaller()).c_str(), "runas starts another program");
      expect(run.asked.boxes.size() == (!startsElevated && kind.visibleDesktop ? 1u : 0u),
             "a refusal box where a desktop is visible, and only there");
      expect(kind.visibleDesktop == (run.output.find(app::NotElevatedLine()) == std::string::npos),
             "the refusal on standard output where no box can be seen, and only there");
      if (!startsElevated)
        expect(IsFinishedLine(LastLine(e2e::ReadText(files.log)), app::kExitNotElevated),
               "the log does not end with the refusal's finished line");
      break;
    case Ending::kUsage:
      expect(run.exitCode == app::kExitDone, "ended with " + std::to_string(run.exitCode) + ", not 0");
      expect(run.output == (kind.output ? app::kUsageText : ""), "the usage on standard output where it is given");
      expect(run.asked.boxes.size() == (!kind.output && kind.visibleDesktop ? 1u : 0u),
             "the usage in a box where there is no standard output and a desktop is visible, and only there");
      for (const std::wstring& box : run.asked.boxes)
        expect(box == common::Wide(app::kUsageText).c_str(), "a box that is not the usage");
      break;
    case Ending::kDryRun:
      expect(run.exitCode == app::kExitDone, "ended with " + std::to_string(run.exitCode) + ", not 0");
      expect(run.output.compare(0, 6, "plan: ") == 0, "the plan is not on standard output");
      expect(run.asked.boxes.empty(), "a message box in a dry run");
      break;
  }
  if (kind.ending != Ending::kRemoval) AddNothingChanged(before, after, "its clean run only reads", &problems);
  return problems;
}

// The libraries every run loads and frees again stay loaded in this
// process while the sweep runs: loading and unloading them took most of the
// time of each of its hundreds of runs. The calls a run makes are the same;
// a fresh process's kind loads them for the first time.
class HeldLibraries {
 public:
  HeldLibraries()
      : commonControls_(common::LoadSystemLibrary("comctl32.dll")),
        richEdit_(common::LoadSystemLibrary("RICHED20.DLL")) {}

 private:
  common::UniqueModule commonControls_;
  common::UniqueModule richEdit_;
};

struct CaseReport {
  std::vector<std::string> problems;
  bool faulted = false;
  std::vector<std::string> leftoverScripts;
};

class Sweep {
 public:
  Sweep(const std::vector<Target>& targets, const std::string& scratch)
      : standIns_(targets), files_{scratch + "\\run.log", scratch + "\\output.txt", scratch + "\\fresh.result"} {}

  bool ready() const { return markers_.ready(); }
  World& world() { return world_; }

  // A clean run of that kind; the order of its calls. What is wrong with
  // it is added to `problem`.
  std::vector<int> CleanRun(const RunKind& kind, std::string* problem) {
    std::vector<int> order;
    std::vector<std::string> claims;
    std::string notStarted;
    const bool staged = world_.Stage();
    const std::unique_ptr<e2e::MainProgram> mainProgram = staged ? StartMainProgram(kind, &notStarted) : nullptr;
    if (!staged) claims.push_back("the installation could not be staged");
    if (!notStarted.empty()) claims.push_back(notStarted);
    if (claims.empty()) {
      const State before = world_.Capture();
      ::DeleteFileW(common::SystemPath(files_.log).c_str());
      const Bounded bounded(std::string("the clean run, ") + kind.name);
      const RunResult run =
          RunHere(standIns_, markers_, kind, Program(), CommandLineOf(kind, files_), files_, -1, 0, &order);
      claims = CheckCleanRun(kind, run, world_, before, world_.Capture(), files_);
      if (!run.asked.elevatedStarts.empty()) CheckElevatedCopy(kind, run.asked.elevatedStarts.front(), &claims);
    }
    for (const std::string& claim : claims)
      *problem += (problem->empty() ? "" : "; ") + ("the clean run, " + std::string(kind.name) + ": " + claim);
    return order;
  }

  CaseReport Run(const Case& c) {
    CaseReport report;
    std::vector<std::string>& problems = report.problems;
    const RunKind& kind = KindOf(c);
    if (!world_.Stage()) return {{"the installation could not be staged"}, false, {}};
    std::string notStarted;
    const std::unique_ptr<e2e::MainProgram> mainProgram = StartMainProgram(kind, &notStarted);
    if (!notStarted.empty()) problems.push_back(notStarted);
    const State before = world_.Capture();
    const std::string what = Describe(c);
    ::DeleteFileW(common::SystemPath(files_.log).c_str());
    RunResult run;
    {
      const Bounded bounded(what);
      run = kind.place == Place::kFreshProcess
                ? RunInFreshProcess(files_, c.row, c.call)
                : RunHere(standIns_, markers_, kind, Program(), CommandLineOf(kind, files_), files_, c.row, c.call);
    }
    report.faulted = run.faulted;
    if (!run.scriptProblems.empty()) problems.push_back(run.scriptProblems);
    const State after = world_.Capture();
    CheckEnding(c, run, before, after, &problems);
    CheckAsked(kind, run.asked, &problems);
    if (!run.asked.elevatedStarts.empty()) CheckElevatedCopy(kind, run.asked.elevatedStarts.front(), &problems);
    report.leftoverScripts = world_.TakeLeftoverScripts();

    // The second run, with no fault, finishes.
    const Bounded bounded("the second run after " + what);
    const RunResult second = RunHere(standIns_, markers_, sweep::PlainKind(), Program(),
                                     CommandLineOf(sweep::PlainKind(), files_), files_, -1, 0);
    const std::vector<std::string> left = world_.ProductLeft();
    if (second.exitCode != 0) problems.push_back("the second run ended with " + std::to_string(second.exitCode));
    for (const std::string& item : left) problems.push_back("left after the second run: " + item);
    if (e2e::Exists(world_.Installation().Uninstaller()))
      problems.push_back("the uninstaller is left after the second run");
    for (const std::string& change : world_.ChangedOutside(before, world_.Capture()))
      problems.push_back("after the second run, not the product's, " + change);
    return report;
  }

 private:
  std::string Program() const { return world_.Installation().Uninstaller(); }

  // The main program's stand-in, for the kind of run that has one; null
  // for the others. `problem` says when it did not start.
  std::unique_ptr<e2e::MainProgram> StartMainProgram(const RunKind& kind, std::string* problem) const {
    if (kind.place != Place::kMainProgramRunning) return nullptr;
    auto mainProgram = std::make_unique<e2e::MainProgram>(world_.Installation(), "obey");
    if (!mainProgram->WaitUntilPublished()) *problem = "the main program's stand-in did not start";
    return mainProgram;
  }

  // The ending the run came to, and what holds after it.
  void CheckEnding(const Case& c, const RunResult& run, const State& before, const State& after,
                   std::vector<std::string>* problems) const {
    const RunKind& kind = KindOf(c);
    const std::string failed = NameOf(c.row);
    const auto add = [problems](const std::vector<std::string>& found) {
      problems->insert(problems->end(), found.begin(), found.end());
    };
    if (IsStartUpStop(run.exitCode)) {
      const std::string undocumented = UndocumentedStop(run.exitCode, failed, kind);
      if (!undocumented.empty()) problems->push_back(undocumented);
      AddNothingChanged(before, after, "stopped in the start-up", problems);
      add(CheckLog(c, run, files_.log, LogDue::kWhereThereIsOne));
      return;
    }
    if (kind.ending == Ending::kUsage || kind.ending == Ending::kDryRun) {
      if (run.exitCode != app::kExitDone)
        problems->push_back("exit code " + std::to_string(run.exitCode) + " where 0 was due");
      AddNothingChanged(before, after, kind.ending == Ending::kUsage ? "the usage" : "a dry run", problems);
      if (kind.ending == Ending::kDryRun) add(CheckLog(c, run, files_.log, LogDue::kAlways));
      return;
    }
    if (kind.ending == Ending::kNotElevated && !ReadsTheToken(failed))
      problems->push_back("went on to the removal without elevation, though its token could be read");
    if (run.exitCode == app::kExitDone && FoundAnotherUninstaller(files_.log)) {
      if (!ReadsAMarkersOwner(failed)) problems->push_back("found another uninstaller where none runs");
      AddNothingChanged(before, after, "another uninstaller found", problems);
      add(CheckLog(c, run, files_.log, LogDue::kAlways));
      return;
    }
    for (const std::string& change : world_.ChangedOutside(before, after))
      problems->push_back("not the product's, " + change);
    CheckExitCode(run.exitCode, before, after, problems);
    const std::string stranded = world_.EntryWithoutUninstaller();
    if (!stranded.empty()) problems->push_back(stranded);
    add(CheckLog(c, run, files_.log, LogDue::kAlways));
  }

  // The copy started through "runas", still without elevation, starts no
  // other: a relaunch never loops.
  void CheckElevatedCopy(const RunKind& kind, const std::wstring& parameters, std::vector<std::string>* problems) {
    const RunResult copy = RunHere(standIns_, markers_, kind, Program(), parameters, files_, -1, 0);
    if (!copy.asked.elevatedStarts.empty()) problems->push_back("the copy started through runas starts another");
    if (copy.exitCode != app::kExitNotElevated)
      problems->push_back("the copy started through runas, without elevation, ended with " +
                          std::to_string(copy.exitCode));
  }

  void CheckExitCode(int code, const State& before, const State& after, std::vector<std::string>* problems) const {
    if (code == app::kExitMarkerFailed) {
      AddNothingChanged(before, after, "exit code 2", problems);
      return;
    }
    const std::vector<std::string> left = world_.ProductLeft();
    const int expected = left.empty() ? 0 : 3;
    // Whatever stays, the entry and the uninstaller stay for another run.
    if (code == 3 && !e2e::KeyExists(HKEY_LOCAL_MACHINE, e2e::kUninstallKey))
      problems->push_back("exit code 3 without the uninstall entry");
    if (code == 3 && !e2e::Exists(world_.Installation().Uninstaller()))
      problems->push_back("exit code 3 without the uninstaller");
    if (code == expected) return;
    std::string what = "exit code " + std::to_string(code) + " where " + std::to_string(expected) + " was due";
    if (!left.empty()) what += "; left: " + left.front() + (left.size() > 1 ? " and more" : "");
    problems->push_back(what);
  }

  World world_;
  HeldLibraries libraries_;
  // Under the sweep's stand-ins: made before them, gone after them.
  sweep::MarkerWorld markers_;
  StandIns standIns_;
  Files files_;
};

std::string ScratchFolder() { return e2e::MakeScratchFolder("fault sweep"); }

// The functions a kind reaches and the plain kind does not are failed in
// that kind; a fresh process's are those of the first run in this one.
std::vector<Case> CasesOfEveryKind(Sweep& sweep, std::string* problem) {
  std::vector<Case> cases;
  // The first run of the program in this process is a fresh process's.
  const std::vector<int> fresh = sweep.CleanRun(sweep::PlainKind(), problem);
  if (!problem->empty()) return cases;
  // Every kind's clean run, so that what is wrong is said of each.
  std::vector<std::vector<int>> orders;
  for (const RunKind& kind : RunKinds())
    orders.push_back(kind.place == Place::kFreshProcess ? fresh : sweep.CleanRun(kind, problem));
  if (!problem->empty()) return cases;
  const std::vector<int>& plain = orders.front();
  for (size_t kind = 0; kind < orders.size(); ++kind) {
    if (RunKinds()[kind].sweepsEveryCall) {
      AddCases(orders[kind], nullptr, kind, &cases);
    } else {
      const std::vector<bool> matched = Matched(orders[kind], plain);
      AddCases(orders[kind], &matched, kind, &cases);
    }
  }
  return cases;
}

// ---------------------------------------------------------------------------
// The tests

// A new import cannot slip by: each one needs a row that says how it fails.
TEST(FaultTable, HasARowForEveryFunctionTheProgramCalls) {
  std::string error;
  const std::vector<Target> targets = ProgramCalls(&error);
  ASSERT_FALSE(targets.empty()) << error;
  for (const Target& target : targets)
    EXPECT_GE(target.row, 0) << target.dll << "!" << target.name
                             << " has no row in the fault table (tests/e2e/sweep/fault_table.cpp)";
}

std::string Seconds(DWORD ms) {
  char text[32];
  std::snprintf(text, sizeof(text), "%lu.%lu s", static_cast<unsigned long>(ms / 1000),
                static_cast<unsigned long>(ms % 1000 / 100));
  return text;
}

TEST(FaultSweep, EveryFailedCallLeavesWhatASecondRunFinishes) {
  const DWORD start = ::GetTickCount();
  std::string error;
  const std::vector<Target> targets = ProgramCalls(&error);
  ASSERT_FALSE(targets.empty()) << error;
  const std::string scratch = ScratchFolder();
  ASSERT_FALSE(scratch.empty());
  StartBounds();

  Sweep sweep(targets, scratch);
  ASSERT_TRUE(sweep.ready()) << "the object namespace's stand-in, or what other processes hold in it";
  std::string problem;
  const std::vector<Case> all = CasesOfEveryKind(sweep, &problem);
  if (!problem.empty()) sweep::AppendToReport({"fault sweep: stopped before its cases: " + problem});
  ASSERT_TRUE(problem.empty()) << problem;

  std::map<int, int> covered;         // cases per row
  std::map<size_t, int> casesOfKind;  // by kind
  std::map<size_t, int> problemsOfKind;
  int withProblems = 0;
  std::vector<std::string> leftoverScripts;
  for (const Case& c : all) {
    const CaseReport report = sweep.Run(c);
    // Up to the call failed, a run is the clean run of its kind again: a
    // call that does not come means runs that differ, or a case that left
    // something to the next.
    if (report.faulted) ++covered[c.row];
    EXPECT_TRUE(report.faulted) << Describe(c) << ": the call did not come";
    for (const std::string& p : report.problems) ADD_FAILURE() << Describe(c) << ": " << p;
    for (const std::string& script : report.leftoverScripts) leftoverScripts.push_back(Describe(c) + ": " + script);
    ++casesOfKind[c.kind];
    const bool failedCase = !report.faulted || !report.problems.empty() || !report.leftoverScripts.empty();
    problemsOfKind[c.kind] += failedCase ? 1 : 0;
    withProblems += failedCase ? 1 : 0;
  }
  sweep.world().Clear();
  e2e::RemoveTree(scratch);

  // Every function with a failure to inject is failed somewhere, or the
  // table of reasons says why no run reaches it.
  int canFail = 0;
  int cannotFail = 0;
  std::vector<std::string> unreached;
  for (const Target& target : targets) {
    if (target.row < 0) continue;
    if (!FaultTable()[target.row].cannotFail.empty()) {
      ++cannotFail;
      continue;
    }
    ++canFail;
    const char* why = sweep::UnreachedReason(target.name);
    if (covered.count(target.row)) {
      EXPECT_EQ(why, nullptr) << target.name << " is reached, yet the table of functions no run reaches gives it a "
                              << "reason (tests/e2e/sweep/fault_table.cpp)";
      continue;
    }
    EXPECT_NE(why, nullptr) << target.name << " has a failure to inject, no kind of run reaches it, and the table of "
                            << "functions no run reaches gives no reason (tests/e2e/sweep/fault_table.cpp)";
    unreached.push_back("fault sweep: not reached by any kind of run: " + target.name + ": " +
                        (why ? why : "no reason given"));
  }

  // The report.
  std::string perKind;
  for (size_t kind = 0; kind < RunKinds().size(); ++kind)
    perKind += std::string(kind ? ", " : "") + RunKinds()[kind].name + " " + std::to_string(casesOfKind[kind]) + " (" +
               std::to_string(problemsOfKind[kind]) + ")";
  std::vector<std::string> lines = {
      "fault sweep: " + std::to_string(all.size()) + " cases of one failed call each, " + std::to_string(withProblems) +
          " with a problem; by kind of run, cases (with a problem): " + perKind,
      "fault sweep: " + std::to_string(covered.size()) + " of the " + std::to_string(canFail) +
          " functions with a failure to inject failed at every call a run makes; the import and binding tables "
          "hold " +
          std::to_string(canFail + cannotFail) + " functions, " + std::to_string(cannotFail) +
          " with no failure to inject",
  };
  lines.insert(lines.end(), unreached.begin(), unreached.end());
  for (const std::string& script : leftoverScripts)
    lines.push_back("fault sweep: a removal script left in the temporary folder after " + script);
  lines.push_back("fault sweep: took " + Seconds(::GetTickCount() - start));
  EXPECT_TRUE(sweep::AppendToReport(lines)) << sweep::ReportFile();

  std::map<int, int> casesOf;
  for (const Case& c : all) ++casesOf[c.row];
  std::string perFunction;
  for (const auto& entry : casesOf) perFunction += " " + NameOf(entry.first) + " " + std::to_string(entry.second);
  std::printf("fault sweep: cases per function:%s\n", perFunction.c_str());
  std::fflush(stdout);
}

// ---------------------------------------------------------------------------
// A case in a fresh process: this program started with --sweep-case

// `named` is "dll!function:call", as RunInFreshProcess writes it.
int RunOneCase(const std::string& named, const std::string& resultFile, const std::string& log) {
  int row = -1;
  int call = 0;
  if (!sweep::ReadCallName(named, &row, &call)) return 2;
  std::string error;
  sweep::MarkerWorld markers;
  StandIns standIns(ProgramCalls(&error));
  if (!markers.ready()) return 2;
  // The staged installation's paths; the parent staged it.
  const e2e::Installation installation{sweep::SweepOptions()};
  const Files files{log, std::string(), resultFile};
  const RunKind& kind = sweep::PlainKind();
  const RunResult run =
      RunHere(standIns, markers, kind, installation.Uninstaller(), CommandLineOf(kind, files), files, row, call);
  e2e::WriteText(resultFile, std::to_string(run.exitCode) + " " + (run.faulted ? "1" : "0") + " " +
                                 std::to_string(run.callsOfFaulted) + " " + std::to_string(run.asked.boxes.size()) +
                                 " " + std::to_string(run.asked.elevatedStarts.size()) + "\n" + run.scriptProblems);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  sweep::CaseArguments arguments;
  if (sweep::ReadCaseArguments(argc, argv, {kCaseSwitch, kResultSwitch, kLogSwitch}, &arguments))
    return RunOneCase(arguments.named, arguments.result, arguments.log);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
