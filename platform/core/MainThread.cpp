#include "platform/core/MainThread.h"

#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/Log.h"

namespace pf {
namespace {

struct Queue {
  std::mutex mutex;
  std::vector<std::function<void()>> items;
  std::vector<std::function<void()>> spare;  // an emptied batch, kept for its capacity
  std::thread::id main = std::this_thread::get_id();
};

Queue& Q() {
  static Queue* q = new Queue();
  return *q;
}

}  // namespace

void MainThread::Post(std::function<void()> fn) {
  if (!fn) return;
  std::lock_guard lock(Q().mutex);
  Q().items.push_back(std::move(fn));
}

int MainThread::Drain() {
  {
    std::lock_guard lock(Q().mutex);
    if (Q().items.empty()) return 0;  // the usual frame: no allocation
  }
  // The batch takes the posted items; the queue takes the spare buffer, so a busy frame's
  // capacity is reused by the next instead of growing again from empty.
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(Q().mutex);
    batch.swap(Q().spare);
    batch.swap(Q().items);
  }
  int n = 0;
  for (auto& fn : batch) {
    try {
      fn();
    } catch (const std::exception& e) {
      Log::Error(Cat("[MainThread.Drain] ", e.what()));
    } catch (...) {
      Log::Error("[MainThread.Drain] unknown exception");
    }
    ++n;
  }
  batch.clear();
  {
    std::lock_guard lock(Q().mutex);
    if (Q().spare.capacity() < batch.capacity()) Q().spare.swap(batch);
  }
  return n;
}

void MainThread::Clear() {
  std::lock_guard lock(Q().mutex);
  Q().items.clear();
}

void MainThread::BindToCurrentThread() {
  std::lock_guard lock(Q().mutex);
  Q().main = std::this_thread::get_id();
}

bool MainThread::IsMainThread() {
  std::lock_guard lock(Q().mutex);
  return Q().main == std::this_thread::get_id();
}

}  // namespace pf
