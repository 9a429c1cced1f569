#include "skin/bk_object.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tinyxml.h"

using skin::BkDecimalValue;
using skin::BkTagEquals;
using skin::CBkObject;
using skin::HexStringToColor;
using skin::HexStringToInt;

namespace {

struct HexIntCase {
  const char* text;
  int max_digits;
  uint32_t want;
};
constexpr HexIntCase kHexIntCases[] = {
    {"104", -1, 0x104},
    {"0x104", -1, 0},  // 'x' is not a digit: nothing survives
    {"1g", -1, 0},
    {"", -1, 0},
    {"aBcDeF", -1, 0xABCDEF},
    {"123456789", -1, 0x23456789},  // only the last eight digits count
    {"FFFFFFFFF", -1, 0xFFFFFFFF},
    {"ABCDEF", 2, 0xAB},
    {"1g", 1, 0x1},  // the limit ends the parse before the non-digit
    {"12", 0, 0},
    {"\xC1\xC2", -1, 0},  // bytes above 0x7F are not digits
    {"-1", -1, 0},
};

TEST(HexStringToInt, ReadsWholeTextOrNothing) {
  for (const auto& c : kHexIntCases) {
    SCOPED_TRACE(std::string(c.text) + " limit " + std::to_string(c.max_digits));
    EXPECT_EQ(HexStringToInt(c.text, c.max_digits), c.want);
  }
}

struct ColorCase {
  const char* text;
  COLORREF want;
};
constexpr ColorCase kColorCases[] = {
    {"ff8000", RGB(255, 128, 0)},   {"FF8000", RGB(255, 128, 0)},
    {"#FF8000", RGB(0, 0xF8, 0)},  // pairs "#F", "F8", "00"
    {"FF80", RGB(255, 128, 0)},     {"FF80A", RGB(255, 128, 10)},
    {"FFGG00", RGB(255, 0, 0)},  // a bad pair spoils its own channel only
    {"FF800012", RGB(255, 128, 0)}, {"", RGB(0, 0, 0)},
};

TEST(HexStringToColor, ReadsPairsRedGreenBlue) {
  for (const auto& c : kColorCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(HexStringToColor(c.text), c.want);
  }
}

// A short text is not read beyond its terminating zero: it sits in a buffer
// whose later bytes are digits that an over-read would pick up.
TEST(HexStringToColor, StopsAtTheEndOfAShortText) {
  constexpr COLORREF kWant[] = {RGB(0, 0, 0),      RGB(0x1, 0, 0),     RGB(0x12, 0, 0),
                                RGB(0x12, 0x3, 0), RGB(0x12, 0x34, 0), RGB(0x12, 0x34, 0x5)};
  for (size_t length = 0; length < 6; ++length) {
    SCOPED_TRACE(length);
    std::string buffer = std::string("123456").substr(0, length) + '\0' + "FFFFFFFF";
    EXPECT_EQ(HexStringToColor(buffer.data()), kWant[length]);
  }
}

TEST(BkDecimalValue, ReadsSignedDigitsUpToTheFirstOtherCharacter) {
  const std::pair<const char*, int> cases[] = {{"12px", 12}, {"abc", 0}, {"-7", -7}, {"", 0}, {"0x10", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    EXPECT_EQ(BkDecimalValue(c.first), c.second);
  }
}

// Records what Load offers it and takes only "known".
class RecordingObject : public CBkObject {
 public:
  BOOL IsClass(const char* tag) const override { return BkTagEquals(tag, "recording"); }
  const char* GetObjectClass() const override { return "recording"; }
  HRESULT SetAttribute(const std::string& name, const std::string& value) override {
    calls.push_back({name, value});
    const HRESULT base = CBkObject::SetAttribute(name, value);
    if (SUCCEEDED(base)) return base;
    return name == "known" ? S_OK : E_FAIL;
  }
  std::vector<std::pair<std::string, std::string>> calls;
};

TiXmlElement* ParseRoot(TiXmlDocument& document, const char* text) {
  document.Parse(text, nullptr, TIXML_ENCODING_UTF8);
  EXPECT_FALSE(document.Error()) << text;
  return document.RootElement();
}

TEST(CBkObject, LoadOffersEveryAttributeInDocumentOrder) {
  TiXmlDocument document;
  // UTF-8 bytes reach the object unconverted, entities decoded.
  const TiXmlElement* root =
      ParseRoot(document, "<x z=\"1\" known=\"2\" Name=\"&amp;\xE4\xB8\xAD\" a=\"\" name=\"n\"/>");
  RecordingObject object;
  EXPECT_TRUE(object.Load(root));
  const std::vector<std::pair<std::string, std::string>> want = {
      {"z", "1"}, {"known", "2"}, {"Name", "&\xE4\xB8\xAD"}, {"a", ""}, {"name", "n"}};
  EXPECT_EQ(object.calls, want);
}

TEST(CBkObject, LoadSucceedsWhenNoAttributeIsTaken) {
  TiXmlDocument document;
  const TiXmlElement* root = ParseRoot(document, "<x Known=\"1\" unknown=\"2\"/>");
  RecordingObject object;
  EXPECT_TRUE(object.Load(root));
  EXPECT_EQ(object.calls.size(), 2u);
}

TEST(CBkObject, BaseDeclinesEveryName) {
  RecordingObject object;
  for (const char* name : {"name", "", "src", "bg"}) EXPECT_EQ(object.CBkObject::SetAttribute(name, "1"), E_FAIL);
}

}  // namespace
