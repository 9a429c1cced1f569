// The removal of single files and folders, in the program's own process,
// at lengths no program can be started from under Wine.
#include "app/file_removal.h"

#include <gtest/gtest.h>

#include <string>

#include "common/os_text.h"
#include "common/unique_handle.h"

using app::ClearReadOnly;
using app::DeleteFileStep;
using app::MoveAside;
using app::RemoveFolder;
using app::RemoveProductFile;
using Outcome = app::Removal::Outcome;
using common::ExtendedPath;

namespace {

// A folder of 300 characters and more, made through the extended-length
// form in parts no file system refuses; removed with what is left in it.
class LongFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH] = {};
    ASSERT_GT(::GetTempPathW(MAX_PATH, temp), 0u);
    outer_ = common::Utf8(common::WideText(temp)) + "long " + std::to_string(::GetCurrentProcessId()) + " " +
             std::string(140, 'a');
    folder_ = outer_ + "\\" + std::string(150, 'b');
    ASSERT_GE(folder_.size(), 300u);
    ASSERT_TRUE(::CreateDirectoryW(ExtendedPath(outer_).c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW(ExtendedPath(folder_).c_str(), nullptr));
  }
  void TearDown() override {
    for (const std::string& name : Names()) ::DeleteFileW(ExtendedPath(In(name)).c_str());
    ::RemoveDirectoryW(ExtendedPath(folder_).c_str());
    ::RemoveDirectoryW(ExtendedPath(outer_).c_str());
  }

  std::string In(const std::string& name) const { return folder_ + "\\" + name; }
  void Write(const std::string& name) const {
    common::UniqueFile file(::CreateFileW(ExtendedPath(In(name)).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(file) << name;
  }
  bool Exists(const std::string& path) const {
    return ::GetFileAttributesW(ExtendedPath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    common::UniqueFind search(::FindFirstFileW(ExtendedPath(In("*")).c_str(), &found));
    if (!search) return names;
    do {
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        names.push_back(common::Utf8(found.cFileName, wcslen(found.cFileName)));
    } while (::FindNextFileW(search.get(), &found));
    return names;
  }

  std::string outer_;
  std::string folder_;
};

TEST_F(LongFolder, FilesGoWhateverTheLength) {
  Write("orvane.exe");
  Write("orvane.ini");
  ASSERT_TRUE(::SetFileAttributesW(ExtendedPath(In("orvane.ini")).c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(RemoveProductFile(In("orvane.exe")).outcome, Outcome::kRemoved);
  EXPECT_EQ(RemoveProductFile(In("orvane.ini")).outcome, Outcome::kRemoved);
  EXPECT_EQ(RemoveProductFile(In("orvaneconf.dll")).outcome, Outcome::kAbsent);
  EXPECT_EQ(DeleteFileStep(In("Lumetra.lnk")).outcome, Outcome::kAbsent);
  EXPECT_TRUE(Names().empty());
}

// A file in use is moved aside under a longer name still, in the same
// folder, and that name is what waits for the restart.
TEST_F(LongFolder, AFileInUseIsMovedAside) {
  Write("orvaneconf.dll");
  common::UniqueFile holder(::CreateFileW(ExtendedPath(In("orvaneconf.dll")).c_str(), GENERIC_READ,
                                          FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(holder);
  DWORD error = 0;
  const std::string aside = MoveAside(In("orvaneconf.dll"), &error);
  ASSERT_FALSE(aside.empty()) << error;
  EXPECT_EQ(aside.compare(0, In("orvaneconf.dll.").size(), In("orvaneconf.dll.")), 0) << aside;
  EXPECT_TRUE(Exists(aside));
  EXPECT_FALSE(Exists(In("orvaneconf.dll")));
  holder.reset();
  ClearReadOnly(aside);
  EXPECT_TRUE(::DeleteFileW(ExtendedPath(aside).c_str()));
}

TEST_F(LongFolder, AFolderGoesOnlyWhenEmpty) {
  const std::string inner = In("Lumetra");
  ASSERT_TRUE(::CreateDirectoryW(ExtendedPath(inner).c_str(), nullptr));
  ASSERT_TRUE(::CreateDirectoryW(ExtendedPath(inner + "\\kept").c_str(), nullptr));
  EXPECT_EQ(RemoveFolder(inner).outcome, Outcome::kKeptNotEmpty);
  ASSERT_TRUE(::RemoveDirectoryW(ExtendedPath(inner + "\\kept").c_str()));
  EXPECT_EQ(RemoveFolder(inner).outcome, Outcome::kRemoved);
  EXPECT_EQ(RemoveFolder(inner).outcome, Outcome::kAbsent);
}

}  // namespace
