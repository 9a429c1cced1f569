#include "resource/bk_res_loader.h"

#include <gtest/gtest.h>

#include <string>

#include "common/unique_handle.h"
#include "temp_folder.h"

using resource::BkResLoader;

namespace {

using test::ResourcePathScope;
using test::TempFolder;

// The test program carries this text as its XML resource 1.
const std::string kModuleXml = "from the executable";

struct LoadCase {
  const char* name;
  const char* file;  // written into the folder when not null
  std::string bytes;
  int id;
  const char* type;
  BOOL found;
  std::string want;
};
const LoadCase kLoadCases[] = {
    {"folder file", "7.xml", "folder seven", 7, "xml", TRUE, "folder seven"},
    {"negative id names the file", "-5.xml", "minus five", -5, "xml", TRUE, "minus five"},
    {"zero byte inside keeps full length", "8.xml", std::string("ab\0cd", 5), 8, "xml", TRUE, std::string("ab\0cd", 5)},
    {"empty file counts as absent", "1.xml", "", 1, "xml", TRUE, kModuleXml},
    {"missing file", nullptr, "", 1, "xml", TRUE, kModuleXml},
    {"fallback takes the low 16 bits", nullptr, "", 0x10001, "xml", TRUE, kModuleXml},
    {"negative id falls back by its low 16 bits", nullptr, "", -65535, "xml", TRUE, kModuleXml},
    {"another type's resource does not count", nullptr, "", 1, "png", FALSE, ""},
    {"a file of another type does not count", "9.png", "png bytes", 9, "xml", FALSE, ""},
    {"nowhere", nullptr, "", 9, "xml", FALSE, ""},
};

TEST(BkResLoader, FolderFileFirstThenTheExecutable) {
  for (const auto& c : kLoadCases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    if (c.file) {
      ASSERT_TRUE(folder.Write(c.file, c.bytes));
    }
    ResourcePathScope scope(folder.path());

    std::string out;
    EXPECT_EQ(BkResLoader::Instance()->LoadResourceData(c.id, out, c.type), c.found);
    EXPECT_EQ(out, c.want);
    EXPECT_EQ(out.c_str()[out.size()], '\0');
  }
}

TEST(BkResLoader, EmptyFolderPathSearchesOnlyTheExecutable) {
  // With no folder, "%s\%d.%s" would name a file in the root of the
  // current drive; put one there to see that it is never read.
  char root[MAX_PATH] = {};
  ASSERT_NE(::GetFullPathNameA("\\77.xml", MAX_PATH, root, nullptr), 0u);
  {
    common::UniqueFile file(
        ::CreateFileA(root, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) GTEST_SKIP() << "cannot write " << root;
    DWORD written = 0;
    ASSERT_TRUE(::WriteFile(file.get(), "root", 4, &written, nullptr));
  }
  for (const char* path : {static_cast<const char*>(nullptr), ""}) {
    BkResLoader::Instance()->SetResourcePath(path);
    EXPECT_STREQ(BkResLoader::Instance()->GetResourcePath(), "");
    std::string out;
    EXPECT_FALSE(BkResLoader::Instance()->LoadResourceData(77, out, "xml"));
    EXPECT_EQ(out, "");
    EXPECT_TRUE(BkResLoader::Instance()->LoadResourceData(1, out, "xml"));
    EXPECT_EQ(out, kModuleXml);
  }
  ::DeleteFileA(root);
}

TEST(BkResLoader, ReadsTheFileAgainOnEveryLoad) {
  TempFolder folder;
  ResourcePathScope scope(folder.path());
  for (const char* text : {"first", "second, longer", "3rd"}) {
    ASSERT_TRUE(folder.Write("4.xml", text));
    std::string out;
    EXPECT_TRUE(BkResLoader::Instance()->LoadResourceData(4, out, "xml"));
    EXPECT_EQ(out, text);
  }
}

TEST(BkResLoader, FileHeldWithoutReadSharingCountsAsAbsent) {
  TempFolder folder;
  ASSERT_TRUE(folder.Write("1.xml", "locked"));
  ResourcePathScope scope(folder.path());
  common::UniqueFile holder(::CreateFileA(folder.File("1.xml").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(holder);

  std::string out;
  EXPECT_TRUE(BkResLoader::Instance()->LoadResourceData(1, out, "xml"));
  EXPECT_EQ(out, kModuleXml);
}

// A folder at any length the system allows is read through the extended
// form, and a non-ASCII one too: no name is ever cut or replaced by another.
TEST(BkResLoader, ReadsFoldersOfAnyLengthAndName) {
  struct Case {
    size_t length;
    const char* tag;
  };
  for (const Case& c :
       {Case{MAX_PATH - 12, "bkres-"}, Case{MAX_PATH, "bkres-"}, Case{0, "\u0394\u03BF\u03BA\u03B9\u03BC\u03AE-"}}) {
    SCOPED_TRACE(c.tag);
    TempFolder folder(c.length, c.tag);
    ASSERT_GE(folder.path().size(), c.length);
    ASSERT_TRUE(folder.Write("123.xml", "long"));
    ResourcePathScope scope(folder.path());
    std::string out;
    EXPECT_TRUE(BkResLoader::Instance()->LoadResourceData(123, out, "xml"));
    EXPECT_EQ(out, "long");
  }
  ResourcePathScope scope("C:\\" + std::string(5000, 'a'));
  std::string out;
  EXPECT_TRUE(BkResLoader::Instance()->LoadResourceData(1, out, "xml"));
  EXPECT_EQ(out, kModuleXml);
}

// A file over 16 MiB counts as unreadable, in a 64-bit build too, where the
// memory for it might be found: the bound keeps what a hostile file can claim
// small. The low 32 bits of the first size alone would announce a 5-byte
// file.
TEST(BkResLoader, FilesOverTheBoundFallBackToTheExecutable) {
  constexpr LONGLONG kBound = 16LL << 20;
  for (LONGLONG size : {(1LL << 32) + 5, 3LL << 30, kBound + 1}) {
    SCOPED_TRACE(size);
    TempFolder folder;
    if (!folder.WriteSparse("1.xml", size)) GTEST_SKIP() << "no sparse files here";
    ResourcePathScope scope(folder.path());
    std::string out;
    EXPECT_TRUE(BkResLoader::Instance()->LoadResourceData(1, out, "xml"));
    EXPECT_EQ(out, kModuleXml);
  }
  TempFolder folder;
  ASSERT_TRUE(folder.WriteSparse("1.xml", kBound));
  ResourcePathScope scope(folder.path());
  std::string out;
  EXPECT_TRUE(BkResLoader::Instance()->LoadResourceData(1, out, "xml"));
  EXPECT_EQ(out.size(), static_cast<size_t>(kBound));
}

TEST(BkResLoader, ModuleResourcesIgnoreTheFolder) {
  TempFolder folder;
  ASSERT_TRUE(folder.Write("1.xml", "folder one"));
  ResourcePathScope scope(folder.path());
  std::string out;
  EXPECT_TRUE(BkResLoader::Instance()->LoadModuleResourceData(1, out, "xml"));
  EXPECT_EQ(out, kModuleXml);
}

}  // namespace
