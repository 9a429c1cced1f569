#include "app/self_delete_script.h"

#include <gtest/gtest.h>

namespace {

TEST(SelfDeleteScript, LoopsWithAPauseAndABoundThenDeletesItself) {
  const std::string text = BuildSelfDeleteScript("C:\\P\\\\uninstall.exe", "C:\\P\\\\delselt.bat");
  EXPECT_EQ(text,
            "set /a n=0\r\n"
            ":Repeat\r\n"
            "del \"C:\\P\\\\uninstall.exe\"\r\n"
            "if not exist \"C:\\P\\\\uninstall.exe\" goto Done\r\n"
            "set /a n+=1\r\n"
            "if %n% geq 60 goto Done\r\n"
            "ping -n 2 127.0.0.1 >nul\r\n"
            "goto Repeat\r\n"
            ":Done\r\n"
            "del \"C:\\P\\\\delselt.bat\"");
}

TEST(SelfDeleteScript, DoublesPercentSignsInPaths) {
  const std::string text = BuildSelfDeleteScript("C:\\100%\\u%PATH%.exe", "C:\\100%\\s.bat");
  EXPECT_NE(text.find("del \"C:\\100%%\\u%%PATH%%.exe\"\r\n"), std::string::npos);
  EXPECT_EQ(text.substr(text.rfind("\r\n") + 2), "del \"C:\\100%%\\s.bat\"");
}

}  // namespace
