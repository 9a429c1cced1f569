#include "app/self_delete_script.h"

std::string EscapeForBatch(const std::string& path) {
  std::string escaped;
  escaped.reserve(path.size());
  for (char c : path) {
    escaped += c;
    if (c == '%') escaped += '%';
  }
  return escaped;
}

std::string BuildSelfDeleteScript(const std::string& uninstallerPath, const std::string& scriptPath) {
  const std::string target = "\"" + EscapeForBatch(uninstallerPath) + "\"";
  const std::string self = "\"" + EscapeForBatch(scriptPath) + "\"";
  // `ping` is the one-second pause that works both on Windows and in
  // command interpreters without `timeout`.
  return "set /a n=0\r\n"
         ":Repeat\r\n"
         "del " +
         target +
         "\r\n"
         "if not exist " +
         target +
         " goto Done\r\n"
         "set /a n+=1\r\n"
         "if %n% geq " +
         std::to_string(kSelfDeleteAttempts) +
         " goto Done\r\n"
         "ping -n 2 127.0.0.1 >nul\r\n"
         "goto Repeat\r\n"
         ":Done\r\n"
         "del " +
         self;
}
