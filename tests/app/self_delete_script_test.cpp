#include "app/self_delete_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using app::BuildSelfDeleteScript;
using app::IsPlainScriptText;
using app::kSelfDeleteAttempts;

namespace {

constexpr char kTarget[] = "uninstall.exe.1a2b3c4d.del";
constexpr char kPing[] = "C:\\W\\system32\\ping.exe";
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t from = 0;
  for (size_t end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", from)) {
    lines.push_back(text.substr(from, end - from));
    from = end + 2;
  }
  lines.push_back(text.substr(from));
  return lines;
}

bool StartsWith(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

// The first line for which `is` holds; the line count when none does.
template <typename Predicate>
size_t Find(const std::vector<std::string>& lines, Predicate is) {
  for (size_t i = 0; i < lines.size(); ++i) {
    if (is(lines[i])) return i;
  }
  return lines.size();
}

// cmd.exe reads CR LF lines; a line end after the last one would make the
// file's own deletion not the last thing read from it.
TEST(SelfDeleteScript, LinesEndInCrLfExceptTheLast) {
  const std::string text = BuildSelfDeleteScript(kTarget, kPing);
  for (size_t lf = text.find('\n'); lf != std::string::npos; lf = text.find('\n', lf + 1)) {
    ASSERT_GT(lf, 0u);
    EXPECT_EQ(text[lf - 1], '\r') << "a bare line feed at " << lf;
  }
  EXPECT_NE(text.back(), '\n');
  EXPECT_EQ(Lines(text).back(), "del /f \"%~nx0\"");
}

// A loop: delete the target, leave when it is gone, count, leave at the
// bound, pause through the quoted system ping, go round; then the script
// deletes itself.
TEST(SelfDeleteScript, RetriesWithAPauseUpToTheBound) {
  const std::vector<std::string> lines = Lines(BuildSelfDeleteScript(kTarget, kPing));
  const std::string target = std::string("\"") + kTarget + "\"";
  const size_t label = Find(lines, [](const std::string& l) { return l == ":Repeat"; });
  const size_t remove = Find(lines, [&](const std::string& l) { return l == "del /f " + target; });
  const size_t gone = Find(lines, [&](const std::string& l) { return l == "if not exist " + target + " goto Done"; });
  const size_t bound = Find(lines, [](const std::string& l) {
    return StartsWith(l, "if ") &&
           l.find(" geq " + std::to_string(kSelfDeleteAttempts) + " goto Done") != std::string::npos;
  });
  const size_t pause =
      Find(lines, [](const std::string& l) { return StartsWith(l, std::string("\"") + kPing + "\" -n 2 "); });
  const size_t again = Find(lines, [](const std::string& l) { return l == "goto Repeat"; });
  const size_t done = Find(lines, [](const std::string& l) { return l == ":Done"; });
  EXPECT_LT(label, remove);
  EXPECT_LT(remove, gone);
  EXPECT_LT(gone, bound);
  EXPECT_LT(bound, pause);
  EXPECT_LT(pause, again);
  EXPECT_LT(again, done);
  EXPECT_EQ(done + 2, lines.size());
}

// Only plain ASCII reaches the interpreter's text: it would expand %...%
// and !...!, act on & | < > ^, and read anything else in the console code
// page.
struct PlainCase {
  const char* text;
  bool plain;
};
const PlainCase kPlainCases[] = {
    {"C:\\Windows\\system32\\ping.exe", true},
    {"uninstall.exe.1a2b3c4d.del", true},
    {"C:\\Program Files (x86)\\a_b-c", true},
    {"", false},
    {"C:\\X %OS% Y", false},
    {"C:\\100%", false},
    {"C:\\a!PATH!", false},
    {"a & b", false},
    {"a^b", false},
    {"a|b", false},
    {"a>b", false},
    {"a\"b", false},
    {"C:\\M\xC3\xBCller", false},
    {"C:\\PROGRA~1", false},
};

TEST(SelfDeleteScript, TakesPlainAsciiTextOnly) {
  for (const auto& c : kPlainCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IsPlainScriptText(c.text), c.plain);
  }
}

// The script is plain ASCII whatever it removes: it names its target by file
// name and itself by %~nx0.
TEST(SelfDeleteScript, HoldsNoPathButThePause) {
  const std::string text = BuildSelfDeleteScript(kTarget, kPing);
  for (const char c : text) EXPECT_TRUE(c == '\r' || c == '\n' || (c >= 0x20 && c < 0x7F)) << static_cast<int>(c);
  EXPECT_EQ(text.find(":\\"), text.find(kPing) + 1);
  EXPECT_EQ(text.find(":\\", text.find(kPing) + sizeof(kPing)), std::string::npos);
}

}  // namespace
