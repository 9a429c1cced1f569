#include "app/self_delete_script.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr UINT kWesternEuropeanOem = 850;

TEST(SelfDeleteScript, LoopsWithAPauseAndABoundThenDeletesItself) {
  const std::string text =
      BuildSelfDeleteScript("C:\\P\\\\uninstall.exe.1.del", "C:\\P\\\\delselt.bat", "C:\\W\\system32\\ping.exe");
  EXPECT_EQ(text,
            "set /a n=0\r\n"
            ":Repeat\r\n"
            "del /f \"C:\\P\\\\uninstall.exe.1.del\"\r\n"
            "if not exist \"C:\\P\\\\uninstall.exe.1.del\" goto Done\r\n"
            "set /a n+=1\r\n"
            "if %n% geq 60 goto Done\r\n"
            "\"C:\\W\\system32\\ping.exe\" -n 2 127.0.0.1 >nul\r\n"
            "goto Repeat\r\n"
            ":Done\r\n"
            "del /f \"C:\\P\\\\delselt.bat\"");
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
  const std::string text = ScriptPathText(folder, kWesternEuropeanOem, &form);
  EXPECT_EQ(form, ScriptPathForm::kShortPath);
  EXPECT_EQ(text.find(' '), std::string::npos) << text;
  EXPECT_NE(::GetFileAttributesA(text.c_str()), INVALID_FILE_ATTRIBUTES) << text;
  ::RemoveDirectoryW(folder.c_str());
}

}  // namespace
