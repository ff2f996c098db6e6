#pragma once
// Records every log line written while it lives, from any thread (tests only).
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

namespace pf {

class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> Lines() const;
  // Whether a line holds `part`.
  bool Contains(const std::string& part) const;
  // How many lines equal `line`.
  size_t Count(const std::string& line) const;

 private:
  mutable std::mutex m_kLock;
  std::vector<std::string> m_kLines;
};

}  // namespace pf
