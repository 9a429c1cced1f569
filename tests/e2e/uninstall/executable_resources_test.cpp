// The shipped uninstall.exe (the i686 build, whatever architecture the
// tests run), read back through the platform's own resource and version
// interfaces.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/product_version.h"
#include "common/unique_handle.h"
#include "e2e_support.h"

namespace {

std::string Manifest(HMODULE image) {
  HRSRC info = ::FindResourceA(image, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));  // RT_MANIFEST
  if (!info) return std::string();
  HGLOBAL data = ::LoadResource(image, info);
  const char* text = data ? static_cast<const char*>(::LockResource(data)) : nullptr;
  return text ? std::string(text, ::SizeofResource(image, info)) : std::string();
}

TEST(UninstallExecutable, AsksForAdministratorRightsAndCommonControls6) {
  common::UniqueModule image(
      ::LoadLibraryExA(e2e::BuiltProgram("ORVANE_SHIPPED_EXE").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
  ASSERT_TRUE(image);
  const std::string manifest = Manifest(image.get());
  EXPECT_NE(manifest.find("level=\"requireAdministrator\" uiAccess=\"false\""), std::string::npos) << manifest;
  EXPECT_NE(manifest.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""), std::string::npos);
  EXPECT_NE(manifest.find("processorArchitecture=\"x86\""), std::string::npos);
  EXPECT_NE(manifest.find("name=\"Lumetra.Uninstaller\" version=\"" ORVANE_VERSION_TEXT "\""), std::string::npos);
}

struct VersionString {
  const char* name;
  const char* value;
};
constexpr VersionString kVersionStrings[] = {
    {"FileVersion", ORVANE_VERSION_TEXT},
    {"ProductVersion", ORVANE_VERSION_TEXT},
    {"InternalName", "uninstall"},
    {"OriginalFilename", "uninstall.exe"},
};

TEST(UninstallExecutable, CarriesItsVersionBlock) {
  const std::string path = e2e::BuiltProgram("ORVANE_SHIPPED_EXE");
  DWORD ignored = 0;
  std::vector<char> block(::GetFileVersionInfoSizeA(path.c_str(), &ignored));
  ASSERT_FALSE(block.empty());
  ASSERT_TRUE(::GetFileVersionInfoA(path.c_str(), 0, static_cast<DWORD>(block.size()), block.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(::VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
  constexpr DWORD kVersionMS = MAKELONG(ORVANE_VERSION_MINOR, ORVANE_VERSION_MAJOR);
  constexpr DWORD kVersionLS = MAKELONG(ORVANE_VERSION_BUILD, ORVANE_VERSION_PATCH);
  EXPECT_EQ(fixed->dwFileVersionMS, kVersionMS);
  EXPECT_EQ(fixed->dwFileVersionLS, kVersionLS);
  EXPECT_EQ(fixed->dwProductVersionMS, kVersionMS);
  EXPECT_EQ(fixed->dwProductVersionLS, kVersionLS);

  for (const auto& c : kVersionStrings) {
    SCOPED_TRACE(c.name);
    char* value = nullptr;
    const std::string query = std::string("\\StringFileInfo\\000004B0\\") + c.name;
    ASSERT_TRUE(::VerQueryValueA(block.data(), query.c_str(), reinterpret_cast<void**>(&value), &length));
    EXPECT_STREQ(value, c.value);
  }
}

}  // namespace
