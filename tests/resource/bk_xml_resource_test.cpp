#include "resource/bk_xml_resource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/hostile_resources.h"
#include "temp_folder.h"
#include "tinyxml.h"

using resource::BkXmlLoad;
using resource::LoadXmlResource;
using resource::ParseXmlText;

namespace {

using fixture::NestedXml;
using test::ResourcePathScope;
using test::TempFolder;

// `unit` repeated `count` times between a root's tags.
std::string Repeated(const std::string& unit, int count, const std::string& before = "<skins>") {
  std::string text = before;
  text.reserve(text.size() + unit.size() * static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) text += unit;
  return text;
}

// The bytes of a literal, zero bytes inside it included.
template <size_t N>
std::string Bytes(const char (&text)[N]) {
  return std::string(text, N - 1);
}

// <skins><a a0='' a1='' ... /></skins>
std::string Attributes(int count) {
  std::string text = "<skins><a";
  for (int i = 0; i < count; ++i) text += " a" + std::to_string(i) + "=''";
  return text + "/></skins>";
}

constexpr int kFarTooDeep = 200000;  // far beyond any stack, 32-bit or 64-bit

struct ParseCase {
  const char* what;
  std::string text;
  BkXmlLoad want;
};

// Documents that TinyXML would parse 200,000 levels deep, some of them
// through its own quirks: a check that read the text differently from the
// parser would wave them through, and the parse would run out of stack.
// And an element of so many attributes that the parse would take minutes.
TEST(ParseXmlText, TreatsADocumentBeyondTheParsersBoundsAsMalformed) {
  const ParseCase cases[] = {
      {"the usual two levels", "<skins><button name='a'/><imglst name='b' src='1'/></skins>", BkXmlLoad::kLoaded},
      {"200 levels", NestedXml("skins", 200), BkXmlLoad::kLoaded},
      {"300 levels", NestedXml("skins", 300), BkXmlLoad::kMalformed},
      {"200,000 levels", NestedXml("skins", kFarTooDeep), BkXmlLoad::kMalformed},
      {"200,000 levels, never closed", Repeated("<a x='1'>", kFarTooDeep), BkXmlLoad::kMalformed},
      {"many siblings are not depth", Repeated("<a/><b></b>", 50000) + "</skins>", BkXmlLoad::kLoaded},
      // A UTF-8 lead byte makes the parser step over the three bytes after
      // it: "</a" is text to it, and the elements nest.
      {"end tags swallowed by UTF-8 lead bytes", Repeated("<a>\xF0</a>", kFarTooDeep), BkXmlLoad::kMalformed},
      // A character reference runs to the next ';', past the quote that
      // seems to close the value, and "/>" with it.
      {"self-closing tags swallowed by a character reference", Repeated("<a x=\"&#x\"/>x1;\">", kFarTooDeep),
       BkXmlLoad::kMalformed},
      {"a self-closing look-alike in a quoted value", Repeated("<a x='/>'>", kFarTooDeep), BkXmlLoad::kMalformed},
      // The declaration reads its version as a quoted value: the '>' and the
      // comment start in it are not markup.
      {"a comment start hidden in the declaration",
       "<?xml version=\"><!--\" ?>" + NestedXml("skins", kFarTooDeep) + "-->", BkXmlLoad::kMalformed},
      {"end tags in comments and sections close nothing",
       Repeated("<a><!-- </a> --><![CDATA[</a>]]><!DOCTYPE </a>>", kFarTooDeep), BkXmlLoad::kMalformed},
      {"end tags before the root close nothing", Repeated("</a>", kFarTooDeep, "") + NestedXml("skins", kFarTooDeep),
       BkXmlLoad::kMalformed},
      // TinyXML checks every attribute's name against all before it in its
      // element: 100,000 of them would keep it busy for some twenty seconds.
      {"200 attributes in one element", Attributes(200), BkXmlLoad::kLoaded},
      {"100,000 attributes in one element", Attributes(100000), BkXmlLoad::kMalformed},
      {"another root, well-formed", "<style><class name='a'/></style>", BkXmlLoad::kOtherRoot},
      {"no root element", "<?xml version='1.0'?><!-- only a comment -->", BkXmlLoad::kOtherRoot},
      {"not well-formed", "<skins><button name='a'></skins>", BkXmlLoad::kMalformed},
      {"empty", "", BkXmlLoad::kMalformed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TiXmlDocument document;
    EXPECT_EQ(ParseXmlText(c.text.c_str(), "skins", document), c.want);
    if (c.want == BkXmlLoad::kLoaded) {
      EXPECT_STREQ(document.RootElement()->Value(), "skins");
    }
  }
  TiXmlDocument document;
  EXPECT_EQ(ParseXmlText(nullptr, "skins", document), BkXmlLoad::kMalformed);
}

// A text that ends on the last byte of a page before one that cannot be
// read. TinyXML steps over a UTF-8 sequence by the length its lead byte
// announces, even past the terminating zero: parsed in place, such a text
// would be read beyond its end.
class TextAtAPageEnd {
 public:
  explicit TextAtAPageEnd(const std::string& text) {
    SYSTEM_INFO system = {};
    ::GetSystemInfo(&system);
    const size_t page = system.dwPageSize;
    base_ = static_cast<char*>(::VirtualAlloc(nullptr, 2 * page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    DWORD old = 0;
    if (!base_ || !::VirtualProtect(base_ + page, page, PAGE_NOACCESS, &old)) return;
    text_ = base_ + page - (text.size() + 1);
    std::memcpy(text_, text.c_str(), text.size() + 1);
  }
  ~TextAtAPageEnd() {
    if (base_) ::VirtualFree(base_, 0, MEM_RELEASE);
  }
  TextAtAPageEnd(const TextAtAPageEnd&) = delete;
  TextAtAPageEnd& operator=(const TextAtAPageEnd&) = delete;
  const char* get() const { return text_; }

 private:
  char* base_ = nullptr;
  char* text_ = nullptr;
};

TEST(ParseXmlText, ReadsNothingPastTheTextsEnd) {
  const char* const cases[] = {
      "<string><s id='0'>Tahoma\xF0",
      "<string><s id='0'>\xE5\x8D",
      "<skins><png name='\xF3",
      "<skins><png name=\"a\xC3",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    TextAtAPageEnd guarded(text);
    ASSERT_NE(guarded.get(), nullptr);
    TiXmlDocument document;
    EXPECT_EQ(ParseXmlText(guarded.get(), "skins", document), BkXmlLoad::kMalformed);
  }
}

TEST(LoadXmlResource, ReadsTheResourceUpToItsFirstZeroByte) {
  struct Case {
    const char* what;
    std::string file;  // of 100.xml; empty: none
    BkXmlLoad want;
  };
  const Case cases[] = {
      {"no file", "", BkXmlLoad::kNotFound},
      {"skins", "<skins><button name='a'/></skins>", BkXmlLoad::kLoaded},
      {"bytes after a zero byte are not read", Bytes("<skins/>\0<<<"), BkXmlLoad::kLoaded},
      {"a UTF-8 lead byte just before the zero byte", Bytes("<skins><a>\xF0\0</a></skins>"), BkXmlLoad::kMalformed},
      {"another root", "<string/>", BkXmlLoad::kOtherRoot},
      {"200,000 levels", NestedXml("skins", kFarTooDeep), BkXmlLoad::kMalformed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    if (!c.file.empty()) {
      ASSERT_TRUE(folder.Write("100.xml", c.file));
    }
    ResourcePathScope scope(folder.path());
    TiXmlDocument document;
    EXPECT_EQ(LoadXmlResource(100, "skins", document), c.want);
  }
}

}  // namespace
