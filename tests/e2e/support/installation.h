// A real installation of the product staged in the Wine prefix: registry
// entries, shortcuts, Start-menu folder and the installation folder with
// the program files and a copy of the built uninstall.exe.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "common/unique_handle.h"

namespace e2e {

constexpr char kUninstallKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\orvane";
constexpr char kClassKey[] = "ORVANE";
constexpr char kClassShellKey[] = "ORVANE\\shell";
// The uninstall shortcut "卸载.lnk": its true name, and the code-page-936
// bytes of that name, which an ANSI installer writes and the system reads in
// the ANSI code page of the machine.
constexpr char kUninstallShortcutName[] = "\xE5\x8D\xB8\xE8\xBD\xBD.lnk";
constexpr char kUninstallShortcutAnsiBytes[] = "\xD0\xB6\xD4\xD8.lnk";
// The name an ANSI installer gives the uninstall shortcut on this machine.
std::string AnsiUninstallShortcutName();
constexpr char kInstallRoot[] = "C:\\orvane-e2e";
constexpr const char* kProgramFiles[] = {"orvane.exe", "orvaneconf.dll", "orvane.ini"};

// What the installation's res folder holds.
enum class SkinResources {
  kComplete,   // strings, skins of every tag, styles, bitmaps and PNG images
  kMalformed,  // each XML file broken
  // Each XML file nested 200,000 elements deep.
  kDeeplyNested,
  // Skins of every image class over images whose headers lie about their size.
  kLyingImages,
  kOversized,  // complete, but the skin file holds 1.5 GiB, far over the bound for resource files
};

struct InstallOptions;
// The default options in a folder of this name.
InstallOptions InFolderNamed(const std::string& name);

struct InstallOptions {
  SkinResources resources = SkinResources::kComplete;
  std::string folderName = "Lumetra";  // may hold backslashes: folders below the root
  std::string uninstallerName = "uninstall.exe";
  // What a real installer writes below the two keys: the class key's
  // shell\open\command, and a key of the uninstall entry's own.
  bool shellSubkey = false;
  bool entrySubkey = false;
  std::vector<std::string> extraStartMenuFiles;
  // The names the uninstall shortcut is staged under on the desktop; the
  // ANSI installer's name when empty.
  std::vector<std::string> uninstallShortcutNames;
};

class Installation {
 public:
  explicit Installation(const InstallOptions& options);

  // False when a part could not be staged.
  bool Stage() const;
  // Stages on a system without the product: whatever an earlier case left
  // is removed first.
  bool StageAfresh() const {
    Clean();
    return Stage();
  }
  // Removes every trace of the product, staged or left over.
  static void Clean();
  // Writes the entry's UninstallString anew, of `type` REG_SZ or
  // REG_EXPAND_SZ, or of another type with the text's bytes.
  static bool SetUninstallString(const std::string& command, DWORD type = REG_SZ);

  const std::string& Folder() const { return folder_; }
  std::string InFolder(const std::string& name) const { return folder_ + "\\" + name; }
  std::string Uninstaller() const { return folder_ + "\\" + options_.uninstallerName; }
  std::string DesktopShortcut() const { return desktop_ + "\\Lumetra.lnk"; }
  std::string DesktopUninstallShortcut() const { return OnDesktop(UninstallShortcutNames().front()); }
  std::string OnDesktop(const std::string& name) const { return desktop_ + "\\" + name; }
  std::vector<std::string> UninstallShortcutNames() const;
  const std::string& StartMenu() const { return startMenu_; }
  std::string StartMenuShortcut() const { return startMenu_ + "\\Lumetra.lnk"; }

 private:
  bool StageRegistry() const;
  bool StageShortcuts() const;
  bool StageFolder() const;

  InstallOptions options_;
  std::string folder_;
  std::string desktop_;
  std::string startMenu_;
};

// The stand-in main program, running as orvane.exe from the installation.
// "obey" ends it on the close request, "ignore" keeps it running.
class MainProgram {
 public:
  MainProgram(const Installation& installation, const char* mode);
  // A copy run as orvane.exe from `folder`, outside the installation: a
  // program of that name that is not the installation's.
  MainProgram(const std::string& folder, const char* mode);
  ~MainProgram();
  MainProgram(const MainProgram&) = delete;
  MainProgram& operator=(const MainProgram&) = delete;

  // True once its window handle is published.
  bool WaitUntilPublished() const;
  // True once its window exists, published or not.
  bool WaitUntilRunning() const;
  DWORD ProcessId() const { return process_ ? ::GetProcessId(process_.get()) : 0; }
  bool HasEnded() const;
  // The close requests it received, one "wParam lParam" line each.
  std::string Messages() const;

 private:
  std::string log_;
  common::UniqueHandle process_;
};

}  // namespace e2e
