#pragma once
// Process-wide log: levels, listeners, a redaction hook. Thread-safe.
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace pf {

enum class LogLevel : uint8_t { Debug = 0, Info = 1, Warning = 2, Error = 3, Fatal = 4 };

const char* LogLevelName(LogLevel level);

// Concatenates any streamable values: Cat("[A.B] bad value: ", 3).
template <typename... Args>
std::string Cat(const Args&... args) {
  std::ostringstream s;
  (s << ... << args);
  return s.str();
}

class Log {
 public:
  // message (already redacted), stack trace or empty, level
  using Listener = std::function<void(const std::string&, const std::string&, LogLevel)>;
  // Rewrites a message in place before anyone sees it (removes secrets).
  using Redactor = std::function<void(std::string&)>;

  static void Debug(std::string_view msg);
  static void Info(std::string_view msg);
  static void Warning(std::string_view msg);
  static void Error(std::string_view msg);
  static void Fatal(std::string_view msg);
  static void Write(LogLevel level, std::string_view msg, std::string_view stack = {});

  // One listener per owner key: adding again with the same owner replaces it.
  static void AddListener(const void* owner, Listener listener);
  static void RemoveListener(const void* owner);

  static void SetRedactor(Redactor redactor);
  // Lines below this level are not printed to stderr (listeners still get them).
  static void SetConsoleLevel(LogLevel level);
  static LogLevel ConsoleLevel();
};

}  // namespace pf
