#include "app/self_delete_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using app::BuildSelfDeleteScript;
using app::kSelfDeleteAttempts;
using app::ScriptPathForm;
using app::ScriptPathText;

namespace {

constexpr UINT kWesternEuropeanOem = 850;

constexpr char kTarget[] = "C:\\P\\\\uninstall.exe.1.del";
constexpr char kScript[] = "C:\\P\\\\delselt.bat";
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
  const std::string text = BuildSelfDeleteScript(kTarget, kScript, kPing);
  for (size_t lf = text.find('\n'); lf != std::string::npos; lf = text.find('\n', lf + 1)) {
    ASSERT_GT(lf, 0u);
    EXPECT_EQ(text[lf - 1], '\r') << "a bare line feed at " << lf;
  }
  EXPECT_NE(text.back(), '\n');
  EXPECT_EQ(Lines(text).back(), std::string("del /f \"") + kScript + "\"");
}

// A loop: delete the target, leave when it is gone, count, leave at the
// bound, pause through the quoted system ping, go round; then the script
// deletes itself.
TEST(SelfDeleteScript, RetriesWithAPauseUpToTheBound) {
  const std::vector<std::string> lines = Lines(BuildSelfDeleteScript(kTarget, kScript, kPing));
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

TEST(SelfDeleteScript, DoublesPercentSignsInPaths) {
  const std::string text = BuildSelfDeleteScript("C:\\100%\\u%PATH%.exe", "C:\\100%\\s.bat", "C:\\W%\\ping.exe");
  EXPECT_NE(text.find("del /f \"C:\\100%%\\u%%PATH%%.exe\"\r\n"), std::string::npos);
  EXPECT_NE(text.find("\"C:\\W%%\\ping.exe\" -n 2"), std::string::npos);
  EXPECT_EQ(text.substr(text.rfind("\r\n") + 2), "del /f \"C:\\100%%\\s.bat\"");
}

struct PathTextCase {
  const char* what;
  const wchar_t* path;
  UINT codepage;
  ScriptPathForm form;
  const char* text;
};
const PathTextCase kPathTextCases[] = {
    {"umlauts in the OEM code page", L"C:\\M\u00fcller \u00c4\\u.exe", kWesternEuropeanOem,
     ScriptPathForm::kConsoleCodePage, "C:\\M\x81ller \x8E\\u.exe"},
    {"the euro sign is not in 850", L"C:\\no such folder \u20ac\\u.exe", kWesternEuropeanOem, ScriptPathForm::kNone,
     ""},
    {"a best-fit stand-in does not count", L"C:\\\u0101\\u.exe", kWesternEuropeanOem, ScriptPathForm::kNone, ""},
    {"the euro sign is in 1252", L"C:\\\u20ac\\u.exe", 1252, ScriptPathForm::kConsoleCodePage, "C:\\\x80\\u.exe"},
    {"UTF-8 holds everything", L"C:\\\u4e2d\\u.exe", CP_UTF8, ScriptPathForm::kConsoleCodePage,
     "C:\\\xE4\xB8\xAD\\u.exe"},
};

TEST(ScriptPathText, WritesThePathOnlyWhenEveryCharacterConverts) {
  for (const auto& c : kPathTextCases) {
    SCOPED_TRACE(c.what);
    ScriptPathForm form = ScriptPathForm::kConsoleCodePage;
    EXPECT_EQ(ScriptPathText(c.path, c.codepage, &form), c.text);
    EXPECT_EQ(form, c.form);
  }
}

// An existing file whose name the code page cannot hold is written in its
// 8.3 form, which the file system finds again.
TEST(ScriptPathText, FallsBackToTheShortFormOfAnExistingFile) {
  wchar_t temp[MAX_PATH] = {};
  ASSERT_GT(::GetTempPathW(MAX_PATH, temp), 0u);
  const std::wstring folder = std::wstring(temp) + L"script path \u20ac " + std::to_wstring(::GetCurrentProcessId());
  ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));

  ScriptPathForm form = ScriptPathForm::kNone;
  const std::string text = ScriptPathText(folder.c_str(), kWesternEuropeanOem, &form);
  EXPECT_EQ(form, ScriptPathForm::kShortPath);
  EXPECT_EQ(text.find(' '), std::string::npos) << text;
  EXPECT_NE(::GetFileAttributesA(text.c_str()), INVALID_FILE_ATTRIBUTES) << text;
  ::RemoveDirectoryW(folder.c_str());
}

}  // namespace
