// Every run ended at every call: what a deployment tool's time-out, a user
// ending the process or a power cut leaves.
//
// A clean run in a fresh process gives the order of the calls the uninstall
// makes through the functions the failing pass counts. Then, for each
// (function, call) of it, a fresh process of this program runs it again and
// ends itself when that call comes, before the call is made, as
// TerminateProcess ends a process: its handles close with it, and whatever
// it moved aside or scheduled stays as it was. Ending before a call covers
// every point between it and the call before; one more case ends after the
// last call. The removal script starts for real and outlives the process,
// as it would.
//
// After each, against the real files, keys and restart list:
//  1. nothing that is not the product's changed;
//  2. an uninstall entry that names this installation starts a file that
//     exists;
//  3. while any product item but the uninstaller is there, so is the entry;
//  4. with the entry there, its own command, started as a process as the
//     system's list of programs starts it, ends with 0 and leaves nothing,
//     the ended run's scripts included once they are old; with the entry
//     gone, nothing of the product is left but the uninstaller, moved aside
//     and scheduled for the restart.
// Where a check cannot hold, the window is named below (kWindows), between
// two calls, with the reason.
//
// The cases of the calls that change the disk, the registry or the
// restart's list all run; of the others, a sample drawn with a seed that
// the output prints and ORVANE_ENDED_SEED repeats.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "case_arguments.h"
#include "common/os_text.h"
#include "common/unique_handle.h"
#include "e2e_support.h"
#include "ended_run.h"
#include "fault_points.h"
#include "report_file.h"
#include "stand_ins.h"
#include "sweep_world.h"

namespace {

using sweep::FaultTable;
using sweep::NameOf;
using sweep::State;
using sweep::World;

constexpr char kCaseSwitch[] = "--ended-case=";
constexpr char kResultSwitch[] = "--ended-result=";
constexpr char kLogSwitch[] = "--ended-log=";
// The two cases that end at no call: the clean run, which ends by itself,
// and the one ended after the last call.
constexpr char kCleanRun[] = "clean";
constexpr char kAfterLastCall[] = "after-last";
// A process ended at its call exits with this; nothing of the program
// does.
constexpr UINT kEndedExitCode = 0xE2DE;
// A run that takes longer has hung: a clean one takes about a second.
constexpr DWORD kRunBoundMs = 45000;
// A removal script deletes its target at its first try once the process
// it waits for has ended; the interpreter's start is the slow part.
constexpr DWORD kScriptBoundMs = 20000;
constexpr char kSeedVariable[] = "ORVANE_ENDED_SEED";
// Of the calls that change nothing, this many are sampled: with the others
// the pass stays within about two minutes.
constexpr size_t kSampledCalls = 40;
// The functions whose calls change the disk, the registry or the restart's
// list, or start what does: every one of their cases runs.
constexpr const char* kChangingFunctions[] = {
    "CreateFileW",      "WriteFile",          "DeleteFileW",    "MoveFileExW",
    "RemoveDirectoryW", "SetFileAttributesW", "RegDeleteTreeW", "CreateProcessW",
};

// ---------------------------------------------------------------------------
// The ended process: this program started with --ended-case

using TerminateProcessFn = decltype(&::TerminateProcess);
// Taken before any stand-in is in place, and called directly: the end
// reaches no import slot.
const HANDLE g_thisProcess = ::GetCurrentProcess();
const TerminateProcessFn g_terminate = reinterpret_cast<TerminateProcessFn>(
    reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "TerminateProcess")));

void EndNow() { g_terminate(g_thisProcess, kEndedExitCode); }

// Runs the case `named`. A process that comes back from the run writes its
// exit code and the order of its calls to `resultFile`.
int RunCase(const std::string& named, const std::string& resultFile, const std::string& log) {
  int row = -1;
  int call = 0;
  if (named != kCleanRun && named != kAfterLastCall && !sweep::ReadCallName(named, &row, &call)) return 2;
  std::string error;
  sweep::MarkerWorld markers;
  sweep::StandIns standIns(sweep::ProgramCalls(&error));
  if (!markers.ready()) return 2;
  // Recorded, the script's start would end with the process.
  sweep::detail::StandIn<& ::CreateProcessW>::passOn = nullptr;
  const e2e::Installation installation{sweep::SweepOptions()};
  std::vector<int> order;
  standIns.Arm(row, call);
  int code = 0;
  {
    const sweep::Watching watching(&order, row >= 0 ? &EndNow : nullptr);
    code = sweep::RunForEnding(markers, installation.Uninstaller(), "-log:\"" + log + "\"");
  }
  if (named == kAfterLastCall) EndNow();
  standIns.Arm();
  std::string text = std::to_string(code);
  for (const int each : order) text += " " + std::to_string(each);
  e2e::WriteText(resultFile, text);
  return 0;
}

// ---------------------------------------------------------------------------
// The cases

struct EndedCase {
  int row = -1;  // the function whose call the run ends at; -1 for after the last call
  int call = 0;
  size_t position = 0;  // of that call in the clean run's order; its length for after the last
};

std::string Named(const EndedCase& c) {
  if (c.row < 0) return kAfterLastCall;
  return sweep::CallName(c.row, c.call);
}

std::string Describe(const EndedCase& c) {
  if (c.row < 0) return "ended after the last call";
  return "ended at " + NameOf(c.row) + " call " + std::to_string(c.call);
}

std::vector<EndedCase> CasesOf(const std::vector<int>& order) {
  std::vector<EndedCase> cases;
  std::map<int, int> calls;
  for (size_t i = 0; i < order.size(); ++i) cases.push_back({order[i], ++calls[order[i]], i});
  cases.push_back({-1, 0, order.size()});
  return cases;
}

bool Changes(const EndedCase& c) {
  if (c.row < 0) return true;
  const std::string name = NameOf(c.row);
  for (const char* function : kChangingFunctions)
    if (name == function) return true;
  return false;
}

// ---------------------------------------------------------------------------
// What a check finds, and the windows where a finding is allowed

enum class Finding {
  kRun,                      // the process did not end at its call
  kOutside,                  // something not the product's changed
  kEntryWithoutUninstaller,  // the entry starts a file that is gone
  kItemWithoutEntry,         // a product item but the uninstaller stays, the entry gone
  kUninstallerUnderItsName,  // the entry gone, the uninstaller under its own name
  kUninstallerNotScheduled,  // the entry gone, the uninstaller moved aside and not scheduled
  kScriptWithoutEntry,       // the entry gone, a removal script the run wrote is left
  kEntryCommand,             // the entry's own command did not finish
};

struct Problem {
  Finding finding;
  std::string text;
};

// A stretch of the run, from after the last call of one function to before
// the last call of another, where one finding cannot be avoided.
struct Window {
  const char* opensAfter;
  const char* closesAt;
  Finding allowed;
  const char* why;
};

constexpr Window kWindows[] = {
    // The entry is a key and the uninstaller a file: no call removes both.
    // The other way round the entry would start a file that is gone, which
    // no run could mend; this way the file stays, under the name a
    // reinstall would give it, and deletes nothing of anyone's. Its moved
    // name is scheduled before the move, so nothing after the move stays.
    {"RegDeleteTreeW", "MoveFileExW", Finding::kUninstallerUnderItsName,
     "the entry deleted and the uninstaller not yet moved aside: a registry key and a file go in two calls"},
    // The script can start only once its target is moved aside, after the
    // entry is gone; written and not started, it is what any run ended by
    // force leaves, and the next run of any installation removes it once
    // no interpreter can still be reading it.
    {"CreateFileW", "CreateProcessW", Finding::kScriptWithoutEntry,
     "the removal script written and not yet started, after the entry is gone: the next run of any installation "
     "removes it once it is old"},
};

// The position of the last call of `function` in `order`; -1 for none.
long LastCallOf(const std::vector<int>& order, const char* function) {
  for (size_t i = order.size(); i-- > 0;)
    if (NameOf(order[i]) == function) return static_cast<long>(i);
  return -1;
}

// "MoveFileExW call 3": the last call of `function` in `order`.
std::string LastCallName(const std::vector<int>& order, const char* function) {
  long calls = 0;
  for (const int row : order) calls += NameOf(row) == function;
  return std::string(function) + " call " + std::to_string(calls);
}

bool InWindow(const Window& window, const std::vector<int>& order, const EndedCase& c) {
  const long opens = LastCallOf(order, window.opensAfter);
  const long closes = LastCallOf(order, window.closesAt);
  const long at = static_cast<long>(c.position);
  return opens >= 0 && opens < at && at <= closes;
}

// ---------------------------------------------------------------------------
// The checks

// Copies of the uninstaller moved aside, by their full paths.
std::vector<std::string> UninstallerCopies(const e2e::Installation& installation) {
  std::vector<std::string> copies;
  for (const std::string& name : e2e::NamesIn(installation.Folder(), "uninstall.exe.*.del"))
    copies.push_back(installation.InFolder(name));
  return copies;
}

// Waits until the scripts a run started have done their work: each deletes
// its target, then itself.
void WaitForScripts() {
  const DWORD start = ::GetTickCount();
  while (!World::ProductScripts().empty() && ::GetTickCount() - start < kScriptBoundMs) ::Sleep(100);
}

class EndedSweep {
 public:
  explicit EndedSweep(const std::string& scratch) : log_(scratch + "\\run.log"), result_(scratch + "\\ended.result") {}

  World& world() { return world_; }

  // The order of the calls of a clean run in a fresh process.
  std::vector<int> CleanOrder(std::string* problem) {
    std::vector<int> order;
    if (!world_.Stage()) {
      *problem = "the installation could not be staged";
      return order;
    }
    int code = 0;
    if (!RunProcess(kCleanRun, &code, &order)) {
      *problem = "the clean run gave no result";
      return order;
    }
    WaitForScripts();
    const std::vector<std::string> left = world_.ProductLeft();
    if (code != 0 || !left.empty() || e2e::Exists(world_.Installation().Uninstaller()))
      *problem = "the clean run ended with " + std::to_string(code) + ", left " +
                 (left.empty() ? world_.Installation().Uninstaller() : left.front());
    return order;
  }

  // `scriptStarted`: the case ends after the removal script's start.
  std::vector<Problem> Run(const EndedCase& c, bool scriptStarted) {
    std::vector<Problem> problems;
    if (!world_.Stage()) return {{Finding::kRun, "the installation could not be staged"}};
    const State before = world_.Capture();
    int code = 0;
    std::vector<int> order;
    if (RunProcess(Named(c), &code, &order))
      problems.push_back({Finding::kRun, "the call did not come; the run ended with " + std::to_string(code) +
                                             " after " + std::to_string(order.size()) + " calls"});
    if (scriptStarted) WaitForScripts();
    for (const std::string& change : ChangedOutside(before))
      problems.push_back({Finding::kOutside, "not the product's, " + change});
    const std::string stranded = world_.EntryWithoutUninstaller();
    if (!stranded.empty()) problems.push_back({Finding::kEntryWithoutUninstaller, stranded});
    if (e2e::KeyExists(HKEY_LOCAL_MACHINE, e2e::kUninstallKey)) {
      FinishThroughTheEntry(before, &problems);
    } else {
      CheckNothingLeft(before, &problems);
    }
    return problems;
  }

 private:
  // Runs the case in a fresh process of this program. True when the run
  // came back, with its exit code and its order of calls; false when the
  // process was ended at its call.
  bool RunProcess(const std::string& named, int* code, std::vector<int>* order) {
    ::DeleteFileW(common::SystemPath(result_).c_str());
    ::DeleteFileW(common::SystemPath(log_).c_str());
    const e2e::RunResult run =
        sweep::RunCaseProcess({kCaseSwitch, kResultSwitch, kLogSwitch}, {named, result_, log_}, kRunBoundMs);
    if (run.exitCode == kEndedExitCode) return false;
    std::istringstream text(e2e::ReadText(result_));
    // With no result, the process's own exit code, far from any of the run's.
    if (!(text >> *code)) *code = static_cast<int>(run.exitCode);
    for (int row = 0; text >> row;) order->push_back(row);
    return true;
  }

  // What changed since `before` that is not the product's. The scripts a
  // run wrote are its own, checked for by themselves.
  std::vector<std::string> ChangedOutside(const State& before) const {
    std::vector<std::string> changes = world_.ChangedOutside(before, world_.Capture());
    for (const std::string& script : World::ProductScripts())
      changes.erase(std::remove(changes.begin(), changes.end(), "new: " + script), changes.end());
    return changes;
  }

  // The entry is there: its own command finishes the job, whatever the
  // ended run left.
  void FinishThroughTheEntry(const State& before, std::vector<Problem>* problems) {
    const e2e::Installation& installation = world_.Installation();
    World::AgeProductScripts();
    const std::string command = World::EntryCommand();
    const e2e::RunResult run = e2e::RunCommandLine(command, kRunBoundMs);
    e2e::WaitUntilGone(installation.Uninstaller(), kScriptBoundMs);
    WaitForScripts();
    const auto add = [problems](const std::string& text) { problems->push_back({Finding::kEntryCommand, text}); };
    if (run.exitCode != 0) add("the entry's command " + command + " ended with " + std::to_string(run.exitCode));
    for (const std::string& item : world_.ProductLeft()) add("left after the entry's command: " + item);
    if (e2e::Exists(installation.Uninstaller())) add("the uninstaller is left after the entry's command");
    for (const std::string& copy : UninstallerCopies(installation))
      if (!e2e::IsPendingDeletion(copy)) add("left after the entry's command, not scheduled: " + copy);
    for (const std::string& script : World::ProductScripts()) add("a removal script left: " + script);
    for (const std::string& change : ChangedOutside(before))
      add("after the entry's command, not the product's, " + change);
  }

  // The entry is gone: so is everything else, but the uninstaller moved
  // aside and scheduled for the restart.
  void CheckNothingLeft(const State& before, std::vector<Problem>* problems) const {
    const e2e::Installation& installation = world_.Installation();
    for (const std::string& item : world_.ProductLeft())
      problems->push_back({Finding::kItemWithoutEntry, "left with no entry: " + item});
    if (e2e::Exists(installation.Uninstaller()))
      problems->push_back({Finding::kUninstallerUnderItsName,
                           "left with no entry, under its own name, not scheduled: " + installation.Uninstaller()});
    for (const std::string& copy : UninstallerCopies(installation))
      if (!e2e::IsPendingDeletion(copy))
        problems->push_back({Finding::kUninstallerNotScheduled, "left with no entry, not scheduled: " + copy});
    for (const std::string& script : World::ProductScripts()) {
      if (before.files.count(script)) {
        problems->push_back({Finding::kItemWithoutEntry, "left with no entry, an earlier run's script: " + script});
      } else {
        problems->push_back({Finding::kScriptWithoutEntry, "left with no entry, the run's script: " + script});
      }
    }
  }

  World world_;
  std::string log_;
  std::string result_;
};

// ---------------------------------------------------------------------------
// The report

unsigned Seed() {
  const char* given = std::getenv(kSeedVariable);
  if (given && *given) return static_cast<unsigned>(std::strtoul(given, nullptr, 10));
  return static_cast<unsigned>(::GetTickCount());
}

// The cases run: every one that changes something, and `sampled` of the
// others drawn with `seed`, in the order of the run.
std::vector<EndedCase> Chosen(const std::vector<EndedCase>& all, unsigned seed, size_t* sampled) {
  std::vector<size_t> others;
  for (size_t i = 0; i < all.size(); ++i)
    if (!Changes(all[i])) others.push_back(i);
  std::mt19937 generator(seed);
  std::shuffle(others.begin(), others.end(), generator);
  if (others.size() > kSampledCalls) others.resize(kSampledCalls);
  *sampled = others.size();
  const std::set<size_t> drawn(others.begin(), others.end());
  std::vector<EndedCase> chosen;
  for (size_t i = 0; i < all.size(); ++i)
    if (Changes(all[i]) || drawn.count(i)) chosen.push_back(all[i]);
  return chosen;
}

// ---------------------------------------------------------------------------
// The test

TEST(EndedSweep, EveryRunEndedAtACallLeavesTheEntryAndItsUninstallerTogether) {
  const DWORD start = ::GetTickCount();
  const std::string scratch = e2e::MakeScratchFolder("ended sweep");
  ASSERT_FALSE(scratch.empty());
  EndedSweep sweep(scratch);
  std::string problem;
  const std::vector<int> order = sweep.CleanOrder(&problem);
  ASSERT_TRUE(problem.empty()) << problem;
  ASSERT_FALSE(order.empty());
  const long scriptStart = LastCallOf(order, "CreateProcessW");
  ASSERT_GE(scriptStart, 0) << "the clean run started no removal script";
  for (const Window& window : kWindows) {
    ASSERT_GE(LastCallOf(order, window.opensAfter), 0) << window.opensAfter << " is not called";
    ASSERT_GE(LastCallOf(order, window.closesAt), 0) << window.closesAt << " is not called";
  }

  const std::vector<EndedCase> all = CasesOf(order);
  const unsigned seed = Seed();
  size_t sampled = 0;
  const std::vector<EndedCase> chosen = Chosen(all, seed, &sampled);
  std::vector<int> allowed(std::size(kWindows), 0);  // cases that met each window's finding
  for (const EndedCase& c : chosen) {
    std::vector<bool> met(std::size(kWindows), false);
    for (const Problem& p : sweep.Run(c, static_cast<long>(c.position) > scriptStart)) {
      bool inWindow = false;
      for (size_t w = 0; w < std::size(kWindows); ++w) {
        if (kWindows[w].allowed != p.finding || !InWindow(kWindows[w], order, c)) continue;
        inWindow = true;
        met[w] = true;
      }
      if (!inWindow) ADD_FAILURE() << Describe(c) << ": " << p.text;
    }
    for (size_t w = 0; w < met.size(); ++w) allowed[w] += met[w];
  }
  sweep.world().Clear();
  e2e::RemoveTree(scratch);

  const size_t changing = chosen.size() - sampled;
  std::vector<std::string> lines;
  lines.push_back("ended runs: " + std::to_string(chosen.size()) + " of " + std::to_string(all.size()) +
                  " cases run (each call of a clean run, and after the last): all " + std::to_string(changing) +
                  " that end at a call changing the disk, the registry or the restart's list, or after the last; " +
                  std::to_string(sampled) + " of the other " + std::to_string(all.size() - changing) +
                  " sampled with seed " + std::to_string(seed) + " (" + kSeedVariable + " repeats it)");
  for (size_t w = 0; w < std::size(kWindows); ++w)
    lines.push_back("ended runs: a window allowed, after " + LastCallName(order, kWindows[w].opensAfter) + " until " +
                    LastCallName(order, kWindows[w].closesAt) + ", met by " + std::to_string(allowed[w]) +
                    " cases: " + kWindows[w].why);
  lines.push_back("ended runs: " + std::to_string(::GetTickCount() - start) + " ms");
  sweep::AppendToReport(lines);
}

}  // namespace

int main(int argc, char** argv) {
  sweep::CaseArguments arguments;
  if (sweep::ReadCaseArguments(argc, argv, {kCaseSwitch, kResultSwitch, kLogSwitch}, &arguments))
    return RunCase(arguments.named, arguments.result, arguments.log);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
