// Installs the product with the real installer where there is one for this
// build (ORVANE_SETUP_EXE names it), or stages the same installation itself;
// then, with the main program running, runs the built uninstall.exe and
// shows what it removed.
#include <windows.h>

#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "installation.h"
#include "resource/bk_res_loader.h"
#include "resource/bk_string.h"
#include "skin/bk_skin_kit.h"
#include "skin/bk_skin_pool.h"
#include "skin/bk_style_pool.h"
#include "skinsheet.h"
#include "text_columns.h"

using resource::BkResLoader;
using resource::BkString;
using skin::BkSkinPool;
using skin::BkStylePool;
using skin::CBkSkinBase;
using skin::LoadSkinKit;

namespace {

using e2e::Exists;
using e2e::Installation;

constexpr DWORD kRunTimeoutMs = 60000;
constexpr DWORD kSelfDeleteWaitMs = 20000;

struct Item {
  std::string label;
  std::function<bool()> present;
  bool shouldStay;
};

// The uninstall shortcut by its true name, which the installer gives it, or
// by the name the staging gives it in the ANSI code page.
bool UninstallShortcutExists(const Installation& installation) {
  wchar_t desktop[MAX_PATH] = {};
  ::SHGetSpecialFolderPathW(nullptr, desktop, CSIDL_COMMON_DESKTOPDIRECTORY, FALSE);
  const std::wstring trueName = std::wstring(desktop) + L"\\\u5378\u8F7D.lnk";
  return Exists(installation.DesktopUninstallShortcut()) ||
         ::GetFileAttributesW(trueName.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::vector<Item> Inventory(const Installation& installation, const e2e::MainProgram& mainProgram) {
  auto file = [](const std::string& path) { return [path] { return Exists(path); }; };
  auto key = [](HKEY root, const std::string& path) { return [root, path] { return e2e::KeyExists(root, path); }; };
  return {
      {"HKLM\\...\\Uninstall\\orvane", key(HKEY_LOCAL_MACHINE, e2e::kUninstallKey), false},
      {"HKCR\\ORVANE\\shell", key(HKEY_CLASSES_ROOT, e2e::kClassShellKey), false},
      {"HKCR\\ORVANE", key(HKEY_CLASSES_ROOT, e2e::kClassKey), false},
      {"all-users desktop\\Lumetra.lnk", file(installation.DesktopShortcut()), false},
      {"all-users desktop\\\xE5\x8D\xB8\xE8\xBD\xBD.lnk",
       [&installation] { return UninstallShortcutExists(installation); }, false},
      {"Start menu\\Lumetra\\Lumetra.lnk", file(installation.StartMenuShortcut()), false},
      {"Start menu\\Lumetra (folder)", file(installation.StartMenu()), false},
      {"main program running", [&mainProgram] { return !mainProgram.HasEnded(); }, false},
      {"install\\orvane.exe", file(installation.InFolder("orvane.exe")), false},
      {"install\\orvaneconf.dll", file(installation.InFolder("orvaneconf.dll")), false},
      {"install\\orvane.ini", file(installation.InFolder("orvane.ini")), false},
      {"install\\uninstall.exe", file(installation.Uninstaller()), false},
      {"removal script in the Windows temporary folder", [] { return !e2e::RemovalScripts().empty(); }, false},
      {"install\\res (folder)", file(installation.InFolder("res")), true},
      {"install\\readme.txt", file(installation.InFolder("readme.txt")), true},
      {"install (folder)", file(installation.Folder()), true},
  };
}

const char* Mark(bool present) { return present ? "present" : "-"; }

// The removal script exists only while the run lasts, so "removed" would
// claim something the table never saw.
const char* Verdict(const Item& item, bool before, bool after) {
  if (after != item.shouldStay) return "WRONG";
  if (item.shouldStay) return "kept";
  return before ? "removed" : "none left";
}

// The terminal columns of the widest label, so that the columns after it
// line up on every row.
int LabelColumns(const std::vector<Item>& items) {
  int columns = demo::DisplayWidth("item");
  for (const auto& item : items) columns = std::max(columns, demo::DisplayWidth(item.label));
  return columns;
}

// The uninstaller the demo runs is built for the same architecture as the
// demo itself.
const char* Architecture() {
#ifdef _WIN64
  return "x86_64 build in a 64-bit Wine prefix";
#else
  return "i686 build in a 32-bit Wine prefix";
#endif
}

// The log is UTF-8, as the terminal; only its byte-order mark is left out.
std::string WithoutByteOrderMark(const std::string& text) {
  return text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? text.substr(3) : text;
}

// Reads the installation's res folder the way uninstall.exe's skin start-up
// does, and tells what came up.
void ReportSkinKit(const Installation& installation) {
  BkResLoader::Instance()->SetResourcePath(installation.InFolder("res").c_str());
  LoadSkinKit();
  const char* face = BkString::Instance()->Get(0);

  std::map<std::string, int> classes;
  BkSkinPool::Instance()->ForEachSkin(
      [&classes](const std::string&, const CBkSkinBase& skin) { ++classes[skin.GetObjectClass()]; });
  std::printf("\nSkin kit read from %s:\n", installation.InFolder("res").c_str());
  std::printf("  strings: %zu (string 0, the default font's face: \"%s\")\n", BkString::Instance()->GetCount(),
              face ? face : "");
  std::printf("  skins:   %zu (", BkSkinPool::Instance()->GetCount());
  const char* separator = "";
  for (const auto& entry : classes) {
    std::printf("%s%s %d", separator, entry.first.c_str(), entry.second);
    separator = ", ";
  }
  std::printf(")\n  styles:  %zu\n", BkStylePool::Instance()->GetCount());
}

// Draws the skin sheet of the installation's res folder when the command
// line names a PNG file for it.
bool WriteSkinSheet(const Installation& installation, int argc, char** argv) {
  if (argc < 2) return true;
  std::string message;
  const int code = skinsheet::MakeSheet(installation.InFolder("res"), argv[1], message);
  std::printf("\nSkin sheet: %s\n", message.c_str());
  return code == skinsheet::kExitDrawn;
}

// Installs with lumetra-setup.exe /S into the demo's folder when there is
// an installer, else stages the installation; says which.
bool Install(const Installation& installation) {
  const std::string setup = e2e::BuiltProgram("ORVANE_SETUP_EXE");
  if (setup.empty()) {
    std::printf("Installed by: the demo's own staging (no installer given)\n");
    return installation.Stage();
  }
  std::printf("Installed by: the real installer, %s /S\n", setup.c_str());
  const e2e::RunResult run = e2e::Run(setup, "/S /D=" + installation.Folder(), kRunTimeoutMs);
  std::printf("lumetra-setup.exe exit code: %ld\n", static_cast<long>(run.exitCode));
  // A file of the user's, which the uninstaller leaves.
  e2e::WriteText(installation.InFolder("readme.txt"), "kept");
  return run.exitCode == 0;
}

}  // namespace

int main(int argc, char** argv) {
  Installation::Clean();
  Installation installation{e2e::InstallOptions{}};
  if (!Install(installation)) {
    std::printf("could not install the product\n");
    return 1;
  }
  e2e::MainProgram mainProgram(installation, "obey");
  if (!mainProgram.WaitUntilPublished()) {
    std::printf("the stand-in main program did not start\n");
    return 1;
  }

  const std::vector<Item> items = Inventory(installation, mainProgram);
  std::vector<bool> before;
  for (const auto& item : items) before.push_back(item.present());

  const std::string logFolder = e2e::MakeScratchFolder("orvane demo log");
  const std::string log = logFolder + "\\uninstall.log";
  const std::string arguments = "-log:\"" + log + "\"";
  std::printf("Installation folder: %s\nRunning %s %s (%s) ...\n", installation.Folder().c_str(),
              installation.Uninstaller().c_str(), arguments.c_str(), Architecture());
  const e2e::RunResult run = e2e::Run(installation.Uninstaller(), arguments, kRunTimeoutMs);
  e2e::WaitUntilGone(installation.Uninstaller(), kSelfDeleteWaitMs);
  e2e::WaitUntilNoRemovalScript(kSelfDeleteWaitMs);

  ReportSkinKit(installation);
  const bool sheetWritten = WriteSkinSheet(installation, argc, argv);

  int wrong = 0;
  const int labelColumns = LabelColumns(items);
  std::printf("\n%s %-9s %-9s %s\n", demo::PadToWidth("item", labelColumns).c_str(), "before", "after", "");
  for (size_t i = 0; i < items.size(); ++i) {
    const bool after = items[i].present();
    const bool right = after == items[i].shouldStay;
    wrong += right ? 0 : 1;
    std::printf("%s %-9s %-9s %s\n", demo::PadToWidth(items[i].label, labelColumns).c_str(), Mark(before[i]),
                Mark(after), Verdict(items[i], before[i], after));
  }
  std::printf("\nclose requests the main program received: %s", mainProgram.Messages().c_str());
  std::printf("uninstall.exe exit code: %ld\n", static_cast<long>(run.exitCode));
  std::printf("uninstall.exe run time: %lu ms\n", static_cast<unsigned long>(run.elapsedMs));
  std::printf("\nThe uninstaller's log of this run (%s):\n%s", log.c_str(),
              WithoutByteOrderMark(e2e::ReadText(log)).c_str());
  e2e::RemoveTree(logFolder);
  Installation::Clean();
  return wrong == 0 && run.exitCode == 0 && sheetWritten ? 0 : 1;
}
