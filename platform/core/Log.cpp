/*
 * Sends log messages to stderr and to registered listeners. The level shortcuts funnel into Write,
 * which redacts its own copies of the text, prints the message if its level is high enough, then
 * passes it to the listeners. Listeners and settings live in one state, created on first use and
 * guarded by one lock.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <vector>

namespace pf {
namespace {

struct LogState {
  std::recursive_mutex mutex;  // a listener may log again
  std::map<const void*, Log::Listener> listeners;
  Log::Redactor redactor;
  LogLevel console = LogLevel::Warning;
  int depth = 0;
};

LogState& State() {
  static LogState* state = new LogState();  // outlives static destructors that log
  return *state;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    case LogLevel::Fatal: return "fatal";
  }
  return "?";
}

void Log::Debug(std::string_view msg) { Write(LogLevel::Debug, msg); }
void Log::Info(std::string_view msg) { Write(LogLevel::Info, msg); }
void Log::Warning(std::string_view msg) { Write(LogLevel::Warning, msg); }
void Log::Error(std::string_view msg) { Write(LogLevel::Error, msg); }
void Log::Fatal(std::string_view msg) { Write(LogLevel::Fatal, msg); }

void Log::Write(LogLevel level, std::string_view msg, std::string_view stack) {
  LogState& s = State();
  // Held until the return, so other threads that log wait while the listeners run.
  std::lock_guard lock(s.mutex);
  std::string text(msg);
  std::string trace(stack);
  // Comes before both outputs, so neither stderr nor a listener gets the unredacted text.
  if (s.redactor) {
    s.redactor(text);
    if (!trace.empty()) s.redactor(trace);
  }
  if (level >= s.console) {
    std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), text.c_str());
  }
  // Counts nested Write calls on the thread that holds the lock. Depths 0 to 4 reach the
  // listeners; a sixth nested call is printed but goes no further.
  if (s.depth > 4) return;  // a listener that keeps logging
  ++s.depth;
  // Copy so a listener may add or remove listeners.
  std::vector<Listener> listeners;
  listeners.reserve(s.listeners.size());
  // Listeners run in order of owner address, not of registration.
  for (auto& [owner, l] : s.listeners) listeners.push_back(l);
  for (auto& l : listeners) l(text, trace, level);
  --s.depth;
}

void Log::AddListener(const void* owner, Listener listener) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.listeners[owner] = std::move(listener);
}

void Log::RemoveListener(const void* owner) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.listeners.erase(owner);
}

void Log::SetRedactor(Redactor redactor) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.redactor = std::move(redactor);
}

void Log::SetConsoleLevel(LogLevel level) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.console = level;
}

LogLevel Log::ConsoleLevel() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  return s.console;
}

}  // namespace pf
