#pragma once
// Log handler keeping this run's messages in "current.log" and the previous run's in
// "previous.log" (rotated once, when the handler is created). Messages pass the log redactor.
#include <mutex>
#include <string>

#include "foundation/text/LogTime.h"
#include "platform/core/Log.h"

namespace hm {

class FileLogHelper {
 public:
  // Rotates the files of `dataFolder`, then listens to the process log until destroyed.
  explicit FileLogHelper(const std::string& dataFolder, LogTime::Clock clock = {});
  ~FileLogHelper();
  FileLogHelper(const FileLogHelper&) = delete;
  FileLogHelper& operator=(const FileLogHelper&) = delete;

  const std::string& CurrentLogPath() const { return currentLogPath_; }
  const std::string& PreviousLogPath() const { return previousLogPath_; }

  // "Error", "Warning" or "Log".
  static const char* LogTypeName(pf::LogLevel level);

  // Appends "[yyyy-MM-dd HH:mm:ss.fff][Type] message\nstack\n" to "current.log".
  void OnLogMessageReceived(const std::string& logMessage, const std::string& stackTrace,
                            pf::LogLevel logType);

 private:
  std::string currentLogPath_;
  std::string previousLogPath_;
  LogTime::Clock clock_;
  std::mutex mutex_;
};

}  // namespace hm
