#pragma once
// The queue worker threads post closures to; the world drains it once per frame.
#include <functional>

namespace pf {

class MainThread {
 public:
  // Thread-safe. The closure runs on the main thread at the next drain.
  static void Post(std::function<void()> fn);
  // Runs what was posted before the call; closures posted meanwhile wait for the next drain.
  // Returns how many ran.
  static int Drain();
  // Drops everything queued (tests, shutdown).
  static void Clear();
  // The calling thread becomes the main thread.
  static void BindToCurrentThread();
  static bool IsMainThread();
};

}  // namespace pf
