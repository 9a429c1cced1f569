// End-to-end runs of the real installer, lumetra-setup.exe /S, in a prefix
// that never had the product, and of its removal the way the system's list
// of programs starts it. Decoys beside the product's own files and keys
// must stay.
#include <windows.h>

#include <gtest/gtest.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/unique_handle.h"
#include "e2e_support.h"
#include "installation.h"
#include "support/sample_resources.h"

namespace {

using e2e::Exists;
using e2e::KeyExists;

constexpr char kEntryName[] = "orvane";
constexpr char kUninstallRoot[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
constexpr DWORD kRunTimeoutMs = 120000;
constexpr DWORD kSelfDeleteWaitMs = 20000;
constexpr DWORD kErrorElevationRequired = 740;

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::wstring WideShellFolder(int csidl) {
  wchar_t buffer[MAX_PATH] = {};
  ::SHGetSpecialFolderPathW(nullptr, buffer, csidl, TRUE);
  return buffer;
}

bool WideExists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Where lumetra-setup.exe puts the product by default. A 32-bit installer's
// Program Files is the 32-bit one; its name has a blank, so an unquoted
// command line would name "C:\Program".
struct Layout {
  std::string folder = e2e::ShellFolder(CSIDL_PROGRAM_FILES) + "\\Lumetra";
  std::string desktop = e2e::ShellFolder(CSIDL_COMMON_DESKTOPDIRECTORY);
  std::string startMenu = e2e::ShellFolder(CSIDL_COMMON_PROGRAMS) + "\\Lumetra";
  // The uninstall shortcut by its true name, "卸载.lnk", whatever the ANSI
  // code page.
  std::wstring uninstallShortcut = WideShellFolder(CSIDL_COMMON_DESKTOPDIRECTORY) + L"\\\u5378\u8F7D.lnk";

  std::string In(const std::string& name) const { return folder + "\\" + name; }
};

struct Item {
  std::string label;
  std::function<bool()> present;
};

// Everything of the product's that lumetra-setup.exe makes, bar the res
// folder and the installation folder, which the uninstaller keeps.
std::vector<Item> ProductItems(const Layout& l) {
  auto file = [](const std::string& path) { return [path] { return Exists(path); }; };
  auto key = [](HKEY root, const char* path) { return [root, path] { return KeyExists(root, path); }; };
  return {
      {"HKLM\\...\\Uninstall\\orvane", key(HKEY_LOCAL_MACHINE, e2e::kUninstallKey)},
      {"HKCR\\ORVANE", key(HKEY_CLASSES_ROOT, e2e::kClassKey)},
      {"all-users desktop\\Lumetra.lnk", file(l.desktop + "\\Lumetra.lnk")},
      {"all-users desktop\\\xE5\x8D\xB8\xE8\xBD\xBD.lnk", [l] { return WideExists(l.uninstallShortcut); }},
      {"Start menu\\Lumetra\\Lumetra.lnk", file(l.startMenu + "\\Lumetra.lnk")},
      {"Start menu\\Lumetra (folder)", file(l.startMenu)},
      {"orvane.exe", file(l.In("orvane.exe"))},
      {"orvaneconf.dll", file(l.In("orvaneconf.dll"))},
      {"orvane.ini", file(l.In("orvane.ini"))},
      {"uninstall.exe", file(l.In("uninstall.exe"))},
  };
}

// Files and keys the product does not own, each beside one of its own or
// named like it, and the folders made for them.
struct Decoys {
  std::vector<std::string> folders;
  std::vector<std::string> files;
  std::vector<std::pair<HKEY, std::string>> keys;
};

Decoys DecoysBeside(const Layout& l) {
  const std::string backup = e2e::ShellFolder(CSIDL_PROGRAM_FILES) + "\\Lumetra Backup";
  const std::string tools = e2e::ShellFolder(CSIDL_COMMON_PROGRAMS) + "\\Lumetra Tools";
  return {{backup, tools},
          {
              l.In("orvane.log"),
              backup + "\\orvane.exe",
              l.desktop + "\\Lumetra notes.txt",
              e2e::ShellFolder(CSIDL_DESKTOPDIRECTORY) + "\\Lumetra.lnk",
              tools + "\\Lumetra.lnk",
          },
          {
              {HKEY_LOCAL_MACHINE, std::string(kUninstallRoot) + "\\orvane-tools"},
              {HKEY_CLASSES_ROOT, "ORVANE2"},
          }};
}

bool SetString(HKEY root, const std::string& path, const char* name, const std::string& value) {
  common::UniqueHkey key;
  return ::RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.put(), nullptr) ==
             ERROR_SUCCESS &&
         ::RegSetValueExA(key.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
}

bool PlaceDecoys(const Decoys& decoys) {
  bool placed = true;
  for (const auto& folder : decoys.folders) ::CreateDirectoryA(folder.c_str(), nullptr);
  for (const auto& path : decoys.files) {
    e2e::WriteText(path, "not the product's");
    placed = placed && Exists(path);
  }
  // A named entry is listed beside the product's in the system's list.
  for (const auto& key : decoys.keys)
    placed = placed && SetString(key.first, key.second, "DisplayName", "Lumetra Tools");
  return placed;
}

// The product and the decoys, whatever an earlier run left of them.
void RemoveAll(const Layout& l, const Decoys& decoys) {
  ::SHDeleteKeyA(HKEY_LOCAL_MACHINE, e2e::kUninstallKey);
  ::SHDeleteKeyA(HKEY_CLASSES_ROOT, e2e::kClassKey);
  for (const auto& key : decoys.keys) ::SHDeleteKeyA(key.first, key.second.c_str());
  ::DeleteFileA((l.desktop + "\\Lumetra.lnk").c_str());
  ::DeleteFileW(l.uninstallShortcut.c_str());
  for (const auto& path : decoys.files) ::DeleteFileA(path.c_str());
  for (const auto& folder : decoys.folders) ::RemoveDirectoryA(folder.c_str());
  e2e::RemoveTree(l.startMenu);
  e2e::RemoveTree(l.folder);
}

// What the registry holds under a value name: its type and its text, a
// DWORD written in decimal.
struct Value {
  DWORD type = REG_NONE;
  std::string text;
};

Value ReadValue(HKEY key, const char* name) {
  Value value;
  DWORD size = 0;
  if (::RegQueryValueExA(key, name, nullptr, &value.type, nullptr, &size) != ERROR_SUCCESS) return Value();
  std::string data(size, '\0');
  if (::RegQueryValueExA(key, name, nullptr, &value.type, reinterpret_cast<BYTE*>(&data[0]), &size) != ERROR_SUCCESS)
    return Value();
  if (value.type == REG_DWORD && size == sizeof(DWORD)) {
    DWORD number = 0;
    std::memcpy(&number, data.data(), sizeof(number));
    value.text = std::to_string(number);
  } else {
    value.text = data.c_str();
  }
  return value;
}

// The product version of a program's version block, "a.b.c.d".
std::string ProductVersion(const std::string& path) {
  const DWORD size = ::GetFileVersionInfoSizeA(path.c_str(), nullptr);
  std::string block(size, '\0');
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  if (size == 0 || !::GetFileVersionInfoA(path.c_str(), 0, size, &block[0]) ||
      !::VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length) || length < sizeof(*fixed))
    return std::string();
  return std::to_string(HIWORD(fixed->dwProductVersionMS)) + "." + std::to_string(LOWORD(fixed->dwProductVersionMS)) +
         "." + std::to_string(HIWORD(fixed->dwProductVersionLS)) + "." +
         std::to_string(LOWORD(fixed->dwProductVersionLS));
}

ULONGLONG FileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  if (!::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return 0;
  return static_cast<ULONGLONG>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}

std::vector<std::string> InstalledFiles(const Layout& l) {
  std::vector<std::string> files;
  for (const char* name : {"orvane.exe", "orvaneconf.dll", "orvane.ini", "uninstall.exe"}) files.push_back(l.In(name));
  for (const auto& file : fixture::SampleResourceFiles()) files.push_back(l.In("res\\" + file.first));
  return files;
}

struct ComRelease {
  void operator()(IUnknown* object) const { object->Release(); }
};
template <typename T>
using ComPtr = std::unique_ptr<T, ComRelease>;

// The program a shortcut starts; empty when it cannot be read.
std::wstring ShortcutTarget(const std::wstring& link) {
  IShellLinkW* rawLink = nullptr;
  if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&rawLink))))
    return std::wstring();
  ComPtr<IShellLinkW> shellLink(rawLink);
  IPersistFile* rawFile = nullptr;
  if (FAILED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&rawFile)))) return std::wstring();
  ComPtr<IPersistFile> file(rawFile);
  wchar_t target[MAX_PATH] = {};
  if (FAILED(file->Load(link.c_str(), STGM_READ)) || FAILED(shellLink->GetPath(target, MAX_PATH, nullptr, 0)))
    return std::wstring();
  return target;
}

std::wstring Wide(const std::string& ansi) {
  std::wstring wide(static_cast<size_t>(::MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, nullptr, 0)), L'\0');
  if (wide.empty()) return wide;
  ::MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, &wide[0], static_cast<int>(wide.size()));
  wide.pop_back();
  return wide;
}

// Shows the entry as the installer wrote it, through the system's own
// registry tool.
void PrintEntry() {
  const std::string scratch = e2e::MakeScratchFolder("installer entry");
  const std::string listing = scratch + "\\entry.txt";
  e2e::RunCommandLine("cmd.exe /c reg query \"HKLM\\" + std::string(e2e::kUninstallKey) + "\" > " + Quoted(listing),
                      kRunTimeoutMs);
  std::printf("The uninstall entry as the installer wrote it:%s", e2e::ReadText(listing).c_str());
  e2e::RemoveTree(scratch);
}

// The installation folder without the product's files left: the moved-aside
// uninstaller and its script are gone once the script has ended.
bool SelfRemovalDone(const Layout& l) {
  const DWORD start = ::GetTickCount();
  while (::GetTickCount() - start < kSelfDeleteWaitMs) {
    if (e2e::NamesIn(l.folder, "uninstall.exe*").empty() && e2e::RemovalScripts().empty()) return true;
    ::Sleep(100);
  }
  return false;
}

// Every test starts and ends on a system without the product or the decoys.
class Installer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(setup_.empty()) << "ORVANE_SETUP_EXE names the installer";
    RemoveAll(layout_, decoys_);
  }
  void TearDown() override { RemoveAll(layout_, decoys_); }

  e2e::RunResult Install(const std::string& setup) const { return e2e::Run(setup, "/S", kRunTimeoutMs); }

  const std::string setup_ = e2e::BuiltProgram("ORVANE_SETUP_EXE");
  const Layout layout_;
  const Decoys decoys_ = DecoysBeside(layout_);
};

TEST_F(Installer, LaysOutTheInstallationTheUninstallerRemoves) {
  ASSERT_EQ(Install(setup_).exitCode, 0u);
  for (const auto& item : ProductItems(layout_)) EXPECT_TRUE(item.present()) << item.label;
  for (const auto& file : fixture::SampleResourceFiles())
    EXPECT_EQ(e2e::ReadText(layout_.In("res\\" + file.first)), file.second) << file.first;
  EXPECT_EQ(e2e::ReadText(layout_.In("orvane.ini")), "[main]\r\n");

  ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  const struct {
    std::wstring link;
    std::string target;
  } shortcuts[] = {
      {Wide(layout_.desktop + "\\Lumetra.lnk"), layout_.In("orvane.exe")},
      {layout_.uninstallShortcut, layout_.In("uninstall.exe")},
      {Wide(layout_.startMenu + "\\Lumetra.lnk"), layout_.In("orvane.exe")},
  };
  for (const auto& shortcut : shortcuts) EXPECT_EQ(ShortcutTarget(shortcut.link), Wide(shortcut.target));
  ::CoUninitialize();

  common::UniqueHkey classCommand;
  ASSERT_EQ(::RegOpenKeyExA(HKEY_CLASSES_ROOT, "ORVANE\\shell\\open\\command", 0, KEY_READ, classCommand.put()),
            ERROR_SUCCESS);
  EXPECT_EQ(ReadValue(classCommand.get(), "").text, Quoted(layout_.In("orvane.exe")) + " \"%1\"");
}

TEST_F(Installer, WritesTheFullUninstallEntry) {
  ASSERT_EQ(Install(setup_).exitCode, 0u);
  PrintEntry();
  common::UniqueHkey entry;
  ASSERT_EQ(::RegOpenKeyExA(HKEY_LOCAL_MACHINE, e2e::kUninstallKey, 0, KEY_READ, entry.put()), ERROR_SUCCESS);

  const std::string version = ProductVersion(layout_.In("uninstall.exe"));
  ASSERT_FALSE(version.empty());
  // Quoted, and nothing after the quotes: the path names the file exactly.
  const std::string command = Quoted(layout_.In("uninstall.exe"));
  const struct {
    const char* name;
    DWORD type;
    std::string text;
  } values[] = {
      {"DisplayName", REG_SZ, "Lumetra"},
      {"DisplayVersion", REG_SZ, version},
      {"Publisher", REG_SZ, "Lumetra"},
      {"DisplayIcon", REG_SZ, layout_.In("orvane.exe") + ",0"},
      {"InstallLocation", REG_SZ, layout_.folder},
      {"NoModify", REG_DWORD, "1"},
      {"NoRepair", REG_DWORD, "1"},
      {"UninstallString", REG_SZ, command},
      {"QuietUninstallString", REG_SZ, command},
  };
  for (const auto& v : values) {
    SCOPED_TRACE(v.name);
    const Value value = ReadValue(entry.get(), v.name);
    EXPECT_EQ(value.type, v.type);
    EXPECT_EQ(value.text, v.text);
  }

  // In KB, for the files installed: each rounds up to a whole KB at most.
  ULONGLONG bytes = 0;
  const std::vector<std::string> files = InstalledFiles(layout_);
  for (const auto& path : files) bytes += FileSize(path);
  const Value size = ReadValue(entry.get(), "EstimatedSize");
  EXPECT_EQ(size.type, static_cast<DWORD>(REG_DWORD));
  EXPECT_GE(std::strtoull(size.text.c_str(), nullptr, 10), bytes / 1024);
  EXPECT_LE(std::strtoull(size.text.c_str(), nullptr, 10), bytes / 1024 + files.size());
}

// On 64-bit Windows a 32-bit installer's keys sit in the 32-bit view, where
// the 32-bit uninstaller looks for them.
TEST_F(Installer, WritesTheEntryIntoThe32BitView) {
  if (!std::getenv("ORVANE_EXPECT_WOW64")) GTEST_SKIP() << "not a run in a 64-bit prefix";
  ASSERT_EQ(Install(setup_).exitCode, 0u);
  for (const REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
    common::UniqueHkey entry;
    const LSTATUS opened = ::RegOpenKeyExA(HKEY_LOCAL_MACHINE, e2e::kUninstallKey, 0, KEY_READ | view, entry.put());
    EXPECT_EQ(opened == ERROR_SUCCESS, view == KEY_WOW64_32KEY) << "view " << view;
  }
}

// A start without administrator rights ends before anything is written.
TEST_F(Installer, RefusesAStartWithoutAdministratorRights) {
  const std::string userSetup = e2e::BuiltProgram("ORVANE_SETUP_AS_USER_EXE");
  ASSERT_FALSE(userSetup.empty()) << "ORVANE_SETUP_AS_USER_EXE names an installer that sees a standard user";
  EXPECT_EQ(Install(userSetup).exitCode, kErrorElevationRequired);
  for (const auto& item : ProductItems(layout_)) EXPECT_FALSE(item.present()) << item.label;
  EXPECT_FALSE(Exists(layout_.folder));
}

// The two ways the system starts the uninstaller of an entry.
struct RemovalCase {
  const char* name;
  std::function<std::string(const Layout&)> commandLine;
};

// Wine's list of programs, as `wine uninstaller --remove orvane` runs it. A
// 32-bit program reaches the prefix's own through "Sysnative".
std::string SystemListRemoval(const Layout&) {
  char windows[MAX_PATH] = {};
  ::GetWindowsDirectoryA(windows, MAX_PATH);
  BOOL wow64 = FALSE;
  ::IsWow64Process(::GetCurrentProcess(), &wow64);
  return Quoted(std::string(windows) + (wow64 ? "\\Sysnative" : "\\System32") + "\\uninstaller.exe") + " --remove " +
         kEntryName;
}

// A deployment tool that removes silently runs the entry's quiet command.
std::string QuietRemoval(const Layout&) {
  common::UniqueHkey entry;
  if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, e2e::kUninstallKey, 0, KEY_READ, entry.put()) != ERROR_SUCCESS)
    return std::string();
  return ReadValue(entry.get(), "QuietUninstallString").text;
}

void PrintTo(const RemovalCase& c, std::ostream* out) { *out << c.name; }

const RemovalCase kRemovalCases[] = {
    {"SystemList", SystemListRemoval},
    {"QuietUninstallString", QuietRemoval},
};

class Removal : public Installer, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(Removal, TakesTheProductAndLeavesTheDecoys) {
  ASSERT_EQ(Install(setup_).exitCode, 0u);
  ASSERT_TRUE(PlaceDecoys(decoys_));
  const std::string commandLine = GetParam().commandLine(layout_);
  ASSERT_FALSE(commandLine.empty());

  EXPECT_EQ(e2e::RunCommandLine(commandLine, kRunTimeoutMs).exitCode, 0u) << commandLine;
  EXPECT_TRUE(SelfRemovalDone(layout_));
  for (const auto& item : ProductItems(layout_)) EXPECT_FALSE(item.present()) << item.label;
  for (const auto& path : decoys_.files) EXPECT_TRUE(Exists(path)) << path;
  for (const auto& key : decoys_.keys) EXPECT_TRUE(KeyExists(key.first, key.second)) << key.second;
}

INSTANTIATE_TEST_SUITE_P(Entry, Removal, ::testing::ValuesIn(kRemovalCases),
                         [](const ::testing::TestParamInfo<RemovalCase>& info) { return info.param.name; });

}  // namespace
