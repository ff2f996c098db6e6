#pragma once
// Appends every process log message to "ClientLog.log" in the data folder, across runs. The file
// is capped: a file that would grow past the cap is moved to "ClientLog.log.1" (replacing the
// one there) and a new file is started. Messages pass the log redactor first.
#include <cstdint>
#include <string>

#include "foundation/text/LogTime.h"
#include "platform/core/Log.h"

namespace hm {

class LogPersistent {
 public:
  static constexpr const char* kFileName = "ClientLog.log";
  static constexpr const char* kRotatedSuffix = ".1";
  static constexpr uint64_t kDefaultMaxBytes = 8ull * 1024 * 1024;

  // Installs the listener; registering again keeps one listener (with the new folder and cap).
  static void RegisterLogMsg(const std::string& dataFolder, uint64_t maxBytes = kDefaultMaxBytes);
  // Removes the listener and closes the file.
  static void UnregisterLogMsg();
  // The path of "ClientLog.log" for the registered folder ("" when not registered).
  static std::string LogPath();
  // Time source of the entries (empty: the system clock).
  static void SetClock(LogTime::Clock clock);

  // One entry: "[yyyy-MM-dd HH:mm:ss] " message "  \n" stack "\n". The level is not written.
  static void _saveLogToPersistent(const std::string& condition, const std::string& stackTrace,
                                   pf::LogLevel type);
};

}  // namespace hm
