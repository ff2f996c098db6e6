/*
 * Writes each log message it hears to "current.log" as one timestamped entry. The constructor
 * moves the last run's file aside and then registers the listener, which hands messages to
 * OnLogMessageReceived until the destructor removes it. The file is opened and closed for every
 * entry, so no descriptor is held between messages.
 */
#include "foundation/text/FileLogHelper.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "foundation/text/LogRedactor.h"

namespace hm {
namespace {

std::string Join(const std::string& folder, const char* name) {
  std::string path = folder + "/" + name;
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

}  // namespace

FileLogHelper::FileLogHelper(const std::string& dataFolder, LogTime::Clock clock)
    : currentLogPath_(Join(dataFolder, "current.log")),
      previousLogPath_(Join(dataFolder, "previous.log")),
      clock_(std::move(clock)) {
  // Rotate before listening, so no message of this run lands in "previous.log".
  std::remove(previousLogPath_.c_str());
  // On a first run there is no file to rename; the failure is ignored and the first message
  // creates "current.log".
  std::rename(currentLogPath_.c_str(), previousLogPath_.c_str());
  LogRedactor::Install();
  pf::Log::AddListener(this, [this](const std::string& m, const std::string& s, pf::LogLevel l) {
    OnLogMessageReceived(m, s, l);
  });
}

// The listener captures `this`, so it has to be removed before the members go away.
FileLogHelper::~FileLogHelper() { pf::Log::RemoveListener(this); }

const char* FileLogHelper::LogTypeName(pf::LogLevel level) {
  switch (level) {
    case pf::LogLevel::Debug:
    case pf::LogLevel::Info: return "Log";
    case pf::LogLevel::Warning: return "Warning";
    case pf::LogLevel::Error:
    case pf::LogLevel::Fatal: return "Error";
  }
  // Reached by a value outside the enumeration; the switch has no default, so a compiler can warn
  // about an unhandled level.
  return "Log";
}

void FileLogHelper::OnLogMessageReceived(const std::string& logMessage, const std::string& stackTrace,
                                         pf::LogLevel logType) {
  std::string entry = "[" + LogTime::Format(LogTime::Now(clock_), true) + "][" + LogTypeName(logType) + "] ";
  entry += logMessage.empty() ? "<Empty Message>" : logMessage;
  entry += "\n";
  entry += stackTrace.empty() ? "<Empty StackTrace>" : stackTrace;
  entry += "\n";
  std::lock_guard lock(mutex_);
  // Mode 0600 applies only when the file is created. If the open fails, the entry is dropped.
  const int fd = ::open(currentLogPath_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;
  size_t done = 0;
  while (done < entry.size()) {
    // A write may be partial: if 60 of 100 bytes go out, the next call starts at byte 60 with 40
    // left.
    const ssize_t n = ::write(fd, entry.data() + done, entry.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ::close(fd);
}

}  // namespace hm
