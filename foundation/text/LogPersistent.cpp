/*
 * Appends log messages to one file that outlives runs and is rotated by size. RegisterLogMsg sets
 * the path and adds the listener; the file is opened at the first message and then stays open. All
 * state sits in one process-wide Writer guarded by its mutex, which is not held while calling into
 * the log to add or remove the listener.
 */
#include "foundation/text/LogPersistent.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>

#include "foundation/text/LogRedactor.h"

namespace hm {
namespace {

struct Writer {
  std::mutex mutex;
  std::string path;
  uint64_t maxBytes = LogPersistent::kDefaultMaxBytes;
  LogTime::Clock clock;
  int m_kStreamWriter = -1;  // the open file, -1 until the first message and after a failure
  uint64_t size = 0;

  void Close() {
    if (m_kStreamWriter >= 0) ::close(m_kStreamWriter);
    m_kStreamWriter = -1;
  }

  bool Open() {
    m_kStreamWriter = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (m_kStreamWriter < 0) return false;
    struct stat st {};
    if (::fstat(m_kStreamWriter, &st) != 0) {
      Close();
      return false;
    }
    // The file may already hold entries from an earlier run, so the count starts from its real
    // length.
    size = static_cast<uint64_t>(st.st_size);
    return true;
  }

  bool WriteAll(const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
      const ssize_t n = ::write(m_kStreamWriter, data.data() + done, data.size() - done);
      if (n < 0 && errno == EINTR) continue;
      // `size` is not updated here; the caller closes the file, and the next Open reads the true
      // length, including a partly written entry.
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    size += data.size();
    return true;
  }
};

Writer& State() {
  // Never deleted, so a message logged during static destruction still finds a live mutex.
  static Writer* w = new Writer();
  return *w;
}

// Only its address matters, as the listener's identity for adding and removing.
const int kOwner = 0;

std::string Join(std::string folder, const char* name) {
  for (char& c : folder) {
    if (c == '\\') c = '/';
  }
  return folder + "/" + name;
}

}  // namespace

void LogPersistent::RegisterLogMsg(const std::string& dataFolder, uint64_t maxBytes) {
  {
    Writer& w = State();
    std::lock_guard lock(w.mutex);
    const std::string path = Join(dataFolder, kFileName);
    // Registering the same path again keeps the open file and its count; another path makes the
    // next message open the new file.
    if (path != w.path) w.Close();
    w.path = path;
    w.maxBytes = maxBytes;
  }
  LogRedactor::Install();
  pf::Log::AddListener(&kOwner, &LogPersistent::_saveLogToPersistent);
}

void LogPersistent::UnregisterLogMsg() {
  // Removed first; a message still on its way then finds the path empty and returns instead of
  // reopening the file.
  pf::Log::RemoveListener(&kOwner);
  Writer& w = State();
  std::lock_guard lock(w.mutex);
  w.Close();
  w.path.clear();
}

std::string LogPersistent::LogPath() {
  Writer& w = State();
  std::lock_guard lock(w.mutex);
  return w.path;
}

void LogPersistent::SetClock(LogTime::Clock clock) {
  Writer& w = State();
  std::lock_guard lock(w.mutex);
  w.clock = std::move(clock);
}

void LogPersistent::_saveLogToPersistent(const std::string& condition, const std::string& stackTrace,
                                         pf::LogLevel /*type*/) {
  Writer& w = State();
  std::lock_guard lock(w.mutex);
  if (w.path.empty()) return;
  std::string entry = "[" + LogTime::Format(LogTime::Now(w.clock), false) + "] ";
  entry += condition;
  entry += "  \n";
  entry += stackTrace;
  entry += "\n";
  if (w.m_kStreamWriter < 0 && !w.Open()) return;
  // With a limit of 1000, 980 + 20 bytes still fit, while 990 + 20 rotates first. An empty file is
  // not rotated, so an entry above the limit is written whole.
  if (w.size > 0 && w.size + entry.size() > w.maxBytes) {
    w.Close();
    std::rename(w.path.c_str(), (w.path + kRotatedSuffix).c_str());
    if (!w.Open()) return;
  }
  // One write per entry: concurrent writers never interleave inside an entry.
  if (!w.WriteAll(entry)) w.Close();
}

}  // namespace hm
