#include "resource/bk_string.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/hostile_resources.h"
#include "temp_folder.h"

using resource::BkString;

namespace {

using test::ResourcePathScope;
using test::TempFolder;

// An empty table of its own for each test; the product uses the singleton.
class FreshStringTable : public BkString {};

struct Entry {
  int id;
  const char* text;  // null: the table has no such id
};

struct TableCase {
  const char* name;
  const char* xml;
  BOOL loaded;
  std::vector<Entry> entries;
};

// Far deeper than the parser's stack allows: it fails as malformed text does.
const std::string kTooDeep = "<string><s id=\"0\">deep</s>" + fixture::NestedXml("a", 200000) + "</string>";

const TableCase kTableCases[] = {
    {"plain", "<string><s id=\"1\">one</s><s id=\"2\">two</s></string>", TRUE, {{1, "one"}, {2, "two"}}},
    {"empty element", "<string><s id=\"1\"/><s id=\"2\"></s></string>", TRUE, {{1, ""}, {2, ""}}},
    {"element before text", "<string><s id=\"1\"><b>x</b>y</s></string>", TRUE, {{1, ""}}},
    {"last one wins", "<string><s id=\"4\">first</s><s id=\"4\">second</s></string>", TRUE, {{4, "second"}}},
    {"negative id", "<string><s id=\"-3\">minus</s></string>", TRUE, {{-3, "minus"}, {3, nullptr}}},
    {"id read up to the first non-digit", "<string><s id=\"12abc\">twelve</s></string>", TRUE, {{12, "twelve"}}},
    {"id without a number", "<string><s id=\"abc\">zero</s></string>", TRUE, {{0, "zero"}}},
    {"no id attribute", "<string><s>lost</s><s id=\"2\">kept</s></string>", TRUE, {{0, nullptr}, {2, "kept"}}},
    {"only direct children",
     "<string><s id=\"1\">outer<s id=\"2\">inner</s></s><g><s id=\"3\">deep</s></g></string>",
     TRUE,
     {{1, "outer"}, {2, nullptr}, {3, nullptr}}},
    {"other element names",
     "<string><t id=\"5\">t</t><S id=\"6\">S</S><s id=\"7\">s</s></string>",
     TRUE,
     {{5, nullptr}, {6, nullptr}, {7, "s"}}},
    {"entities decoded",
     "<string><s id=\"1\">a &amp; b &lt;c&gt; &quot;&apos; &#65;&#x42;</s></string>",
     TRUE,
     {{1, "a & b <c> \"' AB"}}},
    {"white space condensed",
     "<string><s id=\"1\">\n\t  one \t\n two   three  \r\n</s></string>",
     TRUE,
     {{1, "one two three"}}},
    {"declaration and comment",
     "<?xml version=\"1.0\" encoding=\"utf-8\"?><!-- c --><string><s id=\"1\">x</s></string>",
     TRUE,
     {{1, "x"}}},
    {"no children", "<string/>", TRUE, {{0, nullptr}}},
    {"root name differs in case", "<String><s id=\"1\">x</s></String>", FALSE, {{1, nullptr}}},
    {"other root", "<strings><s id=\"1\">x</s></strings>", FALSE, {{1, nullptr}}},
    {"malformed", "<string><s id=\"1\">x</string>", FALSE, {{1, nullptr}}},
    {"not XML", "one two", FALSE, {{1, nullptr}}},
    {"nested too deeply", kTooDeep.c_str(), FALSE, {{0, nullptr}}},
};

TEST(BkString, LoadsTheEntriesOfAStringTable) {
  for (const auto& c : kTableCases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    ASSERT_TRUE(folder.Write("102.xml", c.xml));
    ResourcePathScope scope(folder.path());

    FreshStringTable table;
    EXPECT_EQ(table.Load(102), c.loaded);
    for (const Entry& e : c.entries) {
      SCOPED_TRACE(e.id);
      if (e.text)
        EXPECT_STREQ(table.Get(e.id), e.text);
      else
        EXPECT_EQ(table.Get(e.id), nullptr);
    }
  }
}

TEST(BkString, MissingResourceFails) {
  TempFolder folder;
  ResourcePathScope scope(folder.path());
  FreshStringTable table;
  EXPECT_FALSE(table.Load(102));
  EXPECT_EQ(table.Get(0), nullptr);
}

TEST(BkString, LoadsMergeIntoTheTable) {
  TempFolder folder;
  ResourcePathScope scope(folder.path());
  ASSERT_TRUE(folder.Write("1.xml", "<string><s id=\"1\">a1</s><s id=\"2\">a2</s></string>"));
  ASSERT_TRUE(folder.Write("2.xml", "<string><s id=\"2\">b2</s><s id=\"3\">b3</s></string>"));
  ASSERT_TRUE(folder.Write("3.xml", "<String><s id=\"1\">lost</s></String>"));
  ASSERT_TRUE(folder.Write("4.xml", "<string><s id=\"3\">c3</s><s id=\"1\">broken</string>"));

  FreshStringTable table;
  EXPECT_TRUE(table.Load(1));
  EXPECT_TRUE(table.Load(2));
  EXPECT_FALSE(table.Load(3));
  EXPECT_FALSE(table.Load(4));
  EXPECT_STREQ(table.Get(1), "a1");
  EXPECT_STREQ(table.Get(2), "b2");
  EXPECT_STREQ(table.Get(3), "b3");

  // The same id again, after the file changed.
  ASSERT_TRUE(folder.Write("1.xml", "<string><s id=\"1\">new a1</s></string>"));
  EXPECT_TRUE(table.Load(1));
  EXPECT_STREQ(table.Get(1), "new a1");
  EXPECT_STREQ(table.Get(2), "b2");
}

// The text arrives in the ANSI code page of the loading thread.
class ThreadLocaleScope {
 public:
  explicit ThreadLocaleScope(LCID locale) : previous_(::GetThreadLocale()) { ::SetThreadLocale(locale); }
  ~ThreadLocaleScope() { ::SetThreadLocale(previous_); }
  ThreadLocaleScope(const ThreadLocaleScope&) = delete;
  ThreadLocaleScope& operator=(const ThreadLocaleScope&) = delete;

 private:
  LCID previous_;
};

UINT ThreadCodePage() {
  UINT codepage = 0;
  ::GetLocaleInfoA(::GetThreadLocale(), LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER,
                   reinterpret_cast<char*>(&codepage), sizeof(codepage));
  return codepage;
}

struct CodePageCase {
  LANGID language;
  UINT codepage;
  const char* utf8;
  const char* want;
};
const CodePageCase kCodePageCases[] = {
    {MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), 1252, "caf\xC3\xA9", "caf\xE9"},  // café
    // 中 has no place in code page 1252 and becomes its default character.
    {MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), 1252,
     "a\xE4\xB8\xAD"
     "b",
     "a?b"},
    // 微软雅黑
    {MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED), 936, "\xE5\xBE\xAE\xE8\xBD\xAF\xE9\x9B\x85\xE9\xBB\x91",
     "\xCE\xA2\xC8\xED\xD1\xC5\xBA\xDA"},
};

TEST(BkString, ConvertsToTheThreadCodePage) {
  TempFolder folder;
  ResourcePathScope scope(folder.path());
  for (const auto& c : kCodePageCases) {
    SCOPED_TRACE(c.want);
    ASSERT_TRUE(folder.Write("102.xml", std::string("<string><s id=\"0\">") + c.utf8 + "</s></string>"));
    ThreadLocaleScope locale(MAKELCID(c.language, SORT_DEFAULT));
    ASSERT_EQ(ThreadCodePage(), c.codepage);

    FreshStringTable table;
    ASSERT_TRUE(table.Load(102));
    EXPECT_STREQ(table.Get(0), c.want);
  }
}

}  // namespace
