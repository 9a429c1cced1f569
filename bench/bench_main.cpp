// The benchmark scripts/bench.sh runs under Wine: one "name=value" line per
// figure on standard output. Not a test: nothing here passes or fails.
//
// Start-up is a ratio: the uninstaller against the floor program, median
// against median of runs that take turns, so a busy machine slows both.
// The other figures are times of their own.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "common/unique_handle.h"
#include "e2e_support.h"
#include "installation.h"
#include "resource/bk_res_loader.h"
#include "skin/bk_skin_factory.h"
#include "skin/bk_skin_pool.h"
#include "skin_set.h"
#include "support/dib_canvas.h"

using resource::BkResLoader;
using skin::BkDrawStateNone;
using skin::BkSkinPool;
using skin::CBkSkinBase;
using skin::CreateSkinByTag;

namespace {

constexpr int kStartupRuns = 15;
constexpr int kObeyingRuns = 3;
constexpr int kLoadRuns = 3;
constexpr int kDrawsPerClass = 2000;
constexpr DWORD kRunTimeoutMs = 60000;
// The self-removal script deletes a program's file once it has ended.
constexpr DWORD kScriptWaitMs = 15000;

double NowMs() {
  LARGE_INTEGER count = {};
  LARGE_INTEGER frequency = {};
  ::QueryPerformanceCounter(&count);
  ::QueryPerformanceFrequency(&frequency);
  return static_cast<double>(count.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double TimeMs(const std::function<void()>& work) {
  const double start = NowMs();
  work();
  return NowMs() - start;
}

void Figure(const char* name, double value, int decimals) {
  std::printf("%s=%.*f\n", name, decimals, value);
  std::fflush(stdout);
}

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "bench: %s\n", what.c_str());
  std::exit(1);
}

void WriteFiles(const std::string& folder, const std::vector<bench::ResourceFile>& files) {
  for (const auto& file : files) e2e::WriteText(folder + "\\" + file.first, file.second);
}

// Runs a program to its end and gives the time from its start; a run that
// hangs or fails ends the benchmark.
double TimedRun(const std::string& program) {
  std::string commandLine = "\"" + program + "\"";
  STARTUPINFOA startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  const double start = NowMs();
  if (!::CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &info))
    Fail("cannot start " + program);
  common::UniqueHandle process(info.hProcess);
  common::UniqueHandle thread(info.hThread);
  if (::WaitForSingleObject(process.get(), kRunTimeoutMs) != WAIT_OBJECT_0) {
    ::TerminateProcess(process.get(), 1);
    Fail(program + " did not end");
  }
  const double elapsed = NowMs() - start;
  DWORD exitCode = 1;
  ::GetExitCodeProcess(process.get(), &exitCode);
  if (exitCode != 0) Fail(program + " ended with " + std::to_string(exitCode));
  return elapsed;
}

// Its script removes the program's file and then itself; the next run
// starts once both are gone, so no command interpreter runs beside it.
void WaitForSelfRemoval(const std::string& program) {
  const std::string script = program.substr(0, program.find_last_of('\\')) + "\\delselt.bat";
  if (!e2e::WaitUntilGone(program, kScriptWaitMs) || !e2e::WaitUntilGone(script, kScriptWaitMs))
    Fail(program + " was not removed by its script");
}

struct Programs {
  std::string uninstaller;
  std::string floor;
  std::string standIn;
};

// Where a start-up run happens: alone in an empty folder, or in a staged
// installation of the product whose res folder holds a product's skin
// resources (the floor program runs from its folder too).
enum class Scene { kEmptyFolder, kFullInstallation };

// Puts a copy of the program where the run happens; gives the copy's path.
std::string Place(Scene scene, const std::string& program, const char* name) {
  std::string folder;
  if (scene == Scene::kEmptyFolder) {
    folder = e2e::MakeScratchFolder("orvane-bench");
  } else {
    e2e::Installation::Clean();
    e2e::Installation installation{e2e::InstallOptions{}};
    if (!installation.Stage()) Fail("cannot stage an installation");
    WriteFiles(installation.InFolder("res"), bench::ProductResourceFiles());
    folder = installation.Folder();
  }
  const std::string copy = folder + "\\" + name;
  if (folder.empty() || (!e2e::Exists(copy) && !e2e::CopyTo(program, copy))) Fail("cannot place " + program);
  return copy;
}

void Tidy(Scene scene, const std::string& placed) {
  if (scene == Scene::kEmptyFolder) {
    e2e::RemoveTree(placed.substr(0, placed.find_last_of('\\')));
  } else {
    e2e::Installation::Clean();
  }
}

double StartupOnce(Scene scene, const std::string& program, const char* name) {
  const std::string placed = Place(scene, program, name);
  const double ms = TimedRun(placed);
  WaitForSelfRemoval(placed);
  Tidy(scene, placed);
  return ms;
}

// Uninstaller and floor take turns, each first in every other round, after
// one round that warms the file cache and is not counted.
double StartupRatio(const Programs& programs, Scene scene) {
  std::vector<double> uninstaller;
  std::vector<double> floor;
  for (int round = -1; round < kStartupRuns; ++round) {
    const bool uninstallerFirst = round % 2 == 0;
    double u = 0;
    double f = 0;
    if (uninstallerFirst) u = StartupOnce(scene, programs.uninstaller, "uninstall.exe");
    f = StartupOnce(scene, programs.floor, "floor_program.exe");
    if (!uninstallerFirst) u = StartupOnce(scene, programs.uninstaller, "uninstall.exe");
    if (round < 0) continue;
    uninstaller.push_back(u);
    floor.push_back(f);
  }
  return Median(uninstaller) / Median(floor);
}

// The whole run of the uninstaller with the stand-in main program running,
// which closes on the request ("obey") or stays ("ignore").
double UninstallWithMainProgram(const char* mode, int runs) {
  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    e2e::Installation::Clean();
    e2e::Installation installation{e2e::InstallOptions{}};
    if (!installation.Stage()) Fail("cannot stage an installation");
    WriteFiles(installation.InFolder("res"), bench::ProductResourceFiles());
    {
      e2e::MainProgram mainProgram(installation, mode);
      if (!mainProgram.WaitUntilPublished()) Fail("the stand-in main program did not start");
      times.push_back(TimedRun(installation.Uninstaller()));
      WaitForSelfRemoval(installation.Uninstaller());
    }
    e2e::Installation::Clean();
  }
  return Median(times);
}

// Parsing the skin XML and making every skin, in a pool of its own.
double SkinLoadMs(int skins) {
  const std::string xml = bench::SkinXml(skins);
  std::vector<double> times;
  for (int run = 0; run < kLoadRuns; ++run) {
    BkSkinPool pool(&CreateSkinByTag);
    times.push_back(TimeMs([&] { pool.LoadFromText(xml.c_str()); }));
    if (pool.GetCount() != static_cast<size_t>(skins)) Fail("the skin pool holds the wrong count");
  }
  return Median(times);
}

// A colour no skin of the set draws: a pixel of another colour was drawn.
constexpr COLORREF kBlank = RGB(0x12, 0x34, 0x56);

bool Drawn(const fixture::DibCanvas& target) {
  for (int y = 0; y < target.height(); ++y) {
    for (int x = 0; x < target.width(); ++x) {
      if (target.Pixel(x, y) != kBlank) return true;
    }
  }
  return false;
}

// Microseconds per Draw of the first skin of a class from the product's
// skin set.
double DrawUs(const char* tag) {
  CBkSkinBase* skin = BkSkinPool::Instance()->GetSkin(bench::SkinName(tag, 0));
  if (!skin) Fail(std::string("no skin of class ") + tag);
  fixture::DibCanvas target(320, 64, kBlank);
  if (!target.ok()) Fail("cannot make a bitmap to draw into");
  const RECT rect = {0, 0, 300, 48};
  const DWORD state = skin->IsStateless() ? BkDrawStateNone : 0;
  skin->Draw(target.dc(), rect, state);
  if (!Drawn(target)) Fail(std::string("a skin of class ") + tag + " drew nothing");
  const double ms = TimeMs([&] {
    for (int i = 0; i < kDrawsPerClass; ++i) skin->Draw(target.dc(), rect, state);
    ::GdiFlush();
  });
  return ms * 1000.0 / kDrawsPerClass;
}

Programs FindPrograms() {
  const Programs programs = {e2e::BuiltProgram("ORVANE_UNINSTALL_EXE"), e2e::BuiltProgram("ORVANE_FLOOR_EXE"),
                             e2e::BuiltProgram("ORVANE_STANDIN_EXE")};
  for (const std::string* path : {&programs.uninstaller, &programs.floor, &programs.standIn}) {
    if (path->empty() || !e2e::Exists(*path)) Fail("a program is missing: " + *path);
  }
  return programs;
}

}  // namespace

int main() {
  const Programs programs = FindPrograms();

  Figure("startup_ratio_empty_folder", StartupRatio(programs, Scene::kEmptyFolder), 2);
  Figure("startup_ratio_full_installation", StartupRatio(programs, Scene::kFullInstallation), 2);
  Figure("uninstall_ms_main_program_obeys", UninstallWithMainProgram("obey", kObeyingRuns), 0);
  Figure("uninstall_ms_main_program_ignores", UninstallWithMainProgram("ignore", 1), 0);

  const std::string res = e2e::MakeScratchFolder("orvane-bench-res");
  WriteFiles(res, bench::ImageFiles());
  BkResLoader::Instance()->SetResourcePath(res.c_str());
  const double small = SkinLoadMs(10000);
  const double large = SkinLoadMs(100000);
  Figure("skin_load_ms_10000", small, 1);
  Figure("skin_load_ms_100000", large, 1);
  Figure("skin_load_ratio_100000_to_10000", large / small, 2);

  BkSkinPool::LoadSkins(bench::SkinXml(50 * bench::kSkinClassCount).c_str());
  for (const char* tag : bench::kSkinClasses) Figure(("draw_us_" + std::string(tag)).c_str(), DrawUs(tag), 1);
  e2e::RemoveTree(res);
  return 0;
}
