#include "cmdline/cmd_line_parser.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

using cmdline::CCmdLineParser;
using cmdline::SkipProgramName;

namespace {

using Entries = std::map<std::string, std::string>;

Entries EntriesOf(const CCmdLineParser& parser) {
  Entries out;
  parser.GetSwitches().ForEach([&out](const std::string& name, const std::string& value) { out[name] = value; });
  return out;
}

std::string Parameters(const CCmdLineParser& parser) {
  std::string out = "stale";
  parser.BuildParameters(out);
  return out;
}

struct ProgramNameCase {
  const wchar_t* line;
  const wchar_t* want;
};

const ProgramNameCase kProgramNameCases[] = {
    {L"\"C:\\Program Files\\Lumetra\\uninstall.exe\" -log:x", L"-log:x"},
    {L"C:\\Lumetra\\uninstall.exe \t /restartexitcode:3010 ", L"/restartexitcode:3010 "},
    {L"C:\\Lu\"me tra\"\\uninstall.exe -x", L"-x"},  // a quote may open inside the name
    {L"\"C:\\no closing quote -x", L""},
    {L"uninstall.exe\x01-x", L"-x"},  // any control character ends the name
    {L"uninstall.exe", L""},
    {L"  -x", L"-x"},  // a line starting with blanks has an empty name
    {L"", L""},
};

TEST(SkipProgramName, ReturnsWhatFollowsTheNameAndItsBlanks) {
  for (const auto& c : kProgramNameCases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.line)));
    EXPECT_EQ(std::wstring(SkipProgramName(c.line)), c.want);
  }
  EXPECT_EQ(SkipProgramName(nullptr), nullptr);
}

struct ParseCase {
  const char* text;
  Entries want;
};

const ParseCase kParseCases[] = {
    {"-a -b:x /c:\"hello world\" -d: -e", {{"a", "1"}, {"b", "x"}, {"c", "hello world"}, {"d", ""}, {"e", "1"}}},
    {"", {}},
    {"-", {}},
    {"-a -", {{"a", "1"}}},
    {"foo-bar", {{"bar", "1"}}},            // a mark inside a word starts a switch
    {"\"quoted -x /y\" -z", {{"z", "1"}}},  // quoted text between switches is skipped whole
    {"- x", {{" x", "1"}}},                 // the character after the mark is always the name's
    {"-:v", {{":v", "1"}}},
    {"--x", {{"-x", "1"}}},
    {"-na\"me", {{"na\"me", "1"}}},  // a double quote inside a name is ordinary
    {"-k:a\"b c", {{"k", "a\"b"}}},  // ... and inside an unquoted value
    {"-x:a\"b\"", {{"x", "a\"b\""}}},
    {"-x:\"a b\" c -y", {{"x", "a b"}, {"y", "1"}}},  // a quoted value holds blanks and ends at its quote
    {"-x:\"a b", {{"x", "a b"}}},                     // ... or at the end of the text
    {"-x:\"\" -y", {{"x", ""}, {"y", "1"}}},
    {"-x:\"", {{"x", ""}}},                            // an opening quote at the end gives the empty value
    {"-x:\"a\" -y \"-z\"", {{"x", "a"}, {"y", "1"}}},  // the closing quote ends the quoted text
    {"-x::y", {{"x", ":y"}}},
    {"-x:y:z", {{"x", "y:z"}}},
    {"-a\t-b:1\t2", {{"a\t-b", "1\t2"}}},  // a tab is an ordinary character
    {"\t-a", {{"a", "1"}}},
    {"/x:y", {{"x", "y"}}},
    {"-A -a:2", {{"A", "2"}}},  // one entry, spelled as first written
    {"-Silent -sILENT:no -silent", {{"Silent", "1"}}},
    {"-x:y -x", {{"x", "1"}}},
    {"  -a   -b  ", {{"a", "1"}, {"b", "1"}}},
};

TEST(CmdLineParser, ParsesSwitchesOfTheText) {
  for (const auto& c : kParseCases) {
    SCOPED_TRACE(c.text);
    CCmdLineParser parser;
    EXPECT_TRUE(parser.Parse(c.text));
    EXPECT_EQ(EntriesOf(parser), c.want);
  }
}

TEST(CmdLineParser, AbsentTextFailsAndLeavesTheMapAlone) {
  CCmdLineParser parser("-a:1x");
  EXPECT_FALSE(parser.Parse(nullptr));
  EXPECT_EQ(EntriesOf(parser), (Entries{{"a", "1x"}}));
}

TEST(CmdLineParser, ParsingAgainAddsAndReplaces) {
  CCmdLineParser parser("-a:1x -b");
  EXPECT_TRUE(parser.Parse("-B:2 -c"));
  EXPECT_EQ(EntriesOf(parser), (Entries{{"a", "1x"}, {"b", "2"}, {"c", "1"}}));
}

TEST(CmdLineParser, SetValueAndSetIntValueStoreText) {
  CCmdLineParser parser;
  EXPECT_TRUE(parser.SetIntValue("n", -42));
  EXPECT_TRUE(parser.SetValue("N2", "v"));
  EXPECT_TRUE(parser.SetValue("n2", "w"));
  EXPECT_EQ(EntriesOf(parser), (Entries{{"n", "-42"}, {"N2", "w"}}));
}

struct BuildCase {
  const char* text;
  const char* want;
};

// Buckets by ascending index, chains from the most recent entry: A..E hash
// to buckets 14, 15, 16, 0, 1; A and R share bucket 14.
const BuildCase kBuildCases[] = {
    {"-a -b:x /c:\"hello world\" -d: -e", " -d: -e -a -b:x -c:\"hello world\""},
    {"-A -a:2", " -A:2"},
    {"-x:1", " -x"},
    {"-x:01", " -x:01"},
    {"-a -r", " -r -a"},
    {"-r -a", " -a -r"},
    {"", ""},
    {"-x:\" \"", " -x:\" \""},
    {"-k:a\"b", " -k:a\"b"},
};

TEST(CmdLineParser, BuildsParametersInMapOrder) {
  for (const auto& c : kBuildCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Parameters(CCmdLineParser(c.text)), c.want);
  }
}

// Nothing escapes a double quote inside quotes, so such a value is written as
// it is even when it holds a blank.
TEST(CmdLineParser, WritesValueWithQuoteAndBlankUnquoted) {
  CCmdLineParser parser;
  parser.SetValue("k", "a\"b c");
  EXPECT_EQ(Parameters(parser), " -k:a\"b c");
}

const char* const kRoundTripTexts[] = {
    "-a -b:x /c:\"hello world\" -d: -e",
    "-dir:\"C:\\Program Files\\Orvane\\\" -log:\" leading and trailing \"",
    "-x:\"\" -y -z:1 -Mode:Fast -mode:slow",
    "- x -:v --w -q\"t -k:a\"b",
    "-a\t-b:1\t2 -x::y",
    "-p:\"\xC7\xEB \xCA\xB9\"",
};

TEST(CmdLineParser, BuiltParametersParseToTheSameMap) {
  for (const char* text : kRoundTripTexts) {
    SCOPED_TRACE(text);
    const CCmdLineParser first(text);
    const std::string parameters = Parameters(first);
    const CCmdLineParser second(parameters.c_str());
    EXPECT_EQ(EntriesOf(second), EntriesOf(first)) << parameters;
  }
}

}  // namespace

namespace {

struct CodePageCase {
  const char* what;
  const char* text;
  UINT codepage;
  Entries want;
};
// UTF-8 never hides a quote, a blank or a backslash inside a character, so
// the text is read byte by byte; only in a double-byte code page may a trail
// byte look like a letter, and there it is never folded.
const CodePageCase kCodePageCases[] = {
    {"Greek quoted path",
     "-log:\"C:\\\xCE\x94\xCE\xBF\xCE\xBA\\x.log\" -q",
     CP_UTF8,
     {{"log", "C:\\\xCE\x94\xCE\xBF\xCE\xBA\\x.log"}, {"q", "1"}}},
    {"a backslash before the closing quote",
     "-dir:\"C:\\\xE4\xB8\xAD\\\" -y",
     CP_UTF8,
     {{"dir", "C:\\\xE4\xB8\xAD\\"}, {"y", "1"}}},
    {"CJK name and value", "-\xE5\x90\x8D:\xE5\x80\xA4", CP_UTF8, {{"\xE5\x90\x8D", "\xE5\x80\xA4"}}},
    {"non-ASCII letters keep their case", "-\xC3\xA4:1 -\xC3\x84:2", CP_UTF8, {{"\xC3\xA4", "1"}, {"\xC3\x84", "2"}}},
    {"ASCII letters fold", "-Log:a -LOG:b", CP_UTF8, {{"Log", "b"}}},
    {"a four-byte character before a blank",
     "-x:\xF0\x9F\x98\x80 -y",
     CP_UTF8,
     {{"x", "\xF0\x9F\x98\x80"}, {"y", "1"}}},
    // Bytes 0x81 'a' are one character in 936 and two in UTF-8.
    {"double-byte trail bytes in 936", "-\x81\x61:1 -\x81\x41:2", 936, {{"\x81\x61", "1"}, {"\x81\x41", "2"}}},
    {"the same bytes in UTF-8", "-\x81\x61:1 -\x81\x41:2", CP_UTF8, {{"\x81\x61", "2"}}},
};

TEST(CmdLineParser, ComparesNamesInTheCodePageItIsGiven) {
  for (const auto& c : kCodePageCases) {
    SCOPED_TRACE(c.what);
    const CCmdLineParser parser(c.text, c.codepage);
    EXPECT_EQ(EntriesOf(parser), c.want);
    const CCmdLineParser again(Parameters(parser).c_str(), c.codepage);
    EXPECT_EQ(EntriesOf(again), c.want);
  }
}

}  // namespace
