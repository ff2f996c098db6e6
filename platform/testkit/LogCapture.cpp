/*
 * Collects log messages through a listener registered with Log under the object's own address. The
 * listener and the queries share one mutex, so lines can arrive from other threads while a test
 * reads.
 */
#include "platform/testkit/LogCapture.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace pf {

LogCapture::LogCapture() {
  Log::AddListener(this, [this](const std::string& msg, const std::string&, LogLevel) {
    std::lock_guard<std::mutex> lock(m_kLock);
    m_kLines.push_back(msg);
  });
}

// Uses the same key as AddListener; the listener captures this and must not outlive it.
LogCapture::~LogCapture() { Log::RemoveListener(this); }

std::vector<std::string> LogCapture::Lines() const {
  std::lock_guard<std::mutex> lock(m_kLock);
  return m_kLines;
}

bool LogCapture::Contains(const std::string& part) const {
  std::lock_guard<std::mutex> lock(m_kLock);
  return std::any_of(m_kLines.begin(), m_kLines.end(),
                     [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

size_t LogCapture::Count(const std::string& line) const {
  std::lock_guard<std::mutex> lock(m_kLock);
  return static_cast<size_t>(std::count(m_kLines.begin(), m_kLines.end(), line));
}

}  // namespace pf
