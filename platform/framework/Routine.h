#pragma once
// Frame-stepped routines on C++20 coroutines. A routine is a function returning Routine that
// co_awaits one of the waits below; a RoutineHost starts and steps it.
//
//   pf::Routine Load(Foo& foo) {
//     co_await pf::NextFrame();
//     co_await pf::WaitForSeconds(0.5f);          // scaled game time
//     co_await pf::WaitForSecondsRealtime(1.0f);  // unscaled time
//     co_await pf::WaitUntil([&] { return foo.ready; });
//     co_await pf::WaitForOperation(handle);     // anything with IsDone()
//     co_await pf::WaitForEndOfFrame();
//     co_await OtherRoutine();                    // runs the child to its end
//   }
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace pf {

namespace detail {

enum class WaitKind { None, NextFrame, ScaledSeconds, RealSeconds, Condition, EndOfFrame };

// Shared by a routine and the children it awaits: what the innermost one waits for.
struct RoutineState {
  WaitKind kind = WaitKind::None;
  float seconds = 0;  // for the timed waits, turned into a deadline by the host
  double until = -1;
  int64_t frame = 0;  // frame in which the wait began
  bool atEndOfFrame = false;  // the wait began during the end-of-frame step
  std::function<bool()> condition;
  std::coroutine_handle<> current;
  bool done = false;
  bool armed = false;  // the host has turned the wait into a deadline/frame
};

}  // namespace detail

class Routine {
 public:
  struct promise_type {
    detail::RoutineState* root = nullptr;
    std::coroutine_handle<> continuation;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        promise_type& p = h.promise();
        if (p.continuation) {
          if (p.root) p.root->current = p.continuation;
          return p.continuation;
        }
        if (p.root) p.root->done = true;
        return std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& o) noexcept : m_kHandle(std::exchange(o.m_kHandle, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      m_kHandle = std::exchange(o.m_kHandle, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool IsValid() const { return static_cast<bool>(m_kHandle); }
  bool IsDone() const { return !m_kHandle || m_kHandle.done(); }

  // Awaiting a routine runs it as a child; its waits suspend the whole chain.
  struct ChildAwaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept {
      child.promise().root = parent.promise().root;
      child.promise().continuation = parent;
      if (child.promise().root) child.promise().root->current = child;
      return child;
    }
    void await_resume() const {
      if (child && child.promise().error) std::rethrow_exception(child.promise().error);
    }
  };
  ChildAwaiter operator co_await() const& noexcept { return ChildAwaiter{m_kHandle}; }
  ChildAwaiter operator co_await() const&& noexcept { return ChildAwaiter{m_kHandle}; }

 private:
  friend class RoutineHost;
  explicit Routine(Handle h) : m_kHandle(h) {}
  void Reset() {
    if (m_kHandle) m_kHandle.destroy();
    m_kHandle = {};
  }
  Handle m_kHandle;
};

namespace detail {
struct WaitAwaiter {
  WaitKind kind;
  float seconds = 0;
  std::function<bool()> condition;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) {
    RoutineState* root = h.promise().root;
    if (root == nullptr) return;
    root->kind = kind;
    root->seconds = seconds;
    root->condition = std::move(condition);
    root->current = h;
    root->armed = false;
  }
  void await_resume() const noexcept {}
};
}  // namespace detail

// Resumes in the next frame.
inline detail::WaitAwaiter NextFrame() { return {detail::WaitKind::NextFrame, 0, {}}; }
// Resumes once this many seconds of scaled game time have passed.
inline detail::WaitAwaiter WaitForSeconds(float seconds) {
  return {detail::WaitKind::ScaledSeconds, seconds, {}};
}
// Resumes once this many seconds of unscaled time have passed.
inline detail::WaitAwaiter WaitForSecondsRealtime(float seconds) {
  return {detail::WaitKind::RealSeconds, seconds, {}};
}
// Resumes in the first step (from the next frame on) in which the condition holds.
inline detail::WaitAwaiter WaitUntil(std::function<bool()> condition) {
  return {detail::WaitKind::Condition, 0, std::move(condition)};
}
// Resumes when the operation reports IsDone(); the operation is kept alive while waiting.
template <typename Op>
detail::WaitAwaiter WaitForOperation(std::shared_ptr<Op> op) {
  return WaitUntil([op = std::move(op)] { return !op || op->IsDone(); });
}
// Resumes in the end-of-frame step of the current frame.
inline detail::WaitAwaiter WaitForEndOfFrame() { return {detail::WaitKind::EndOfFrame, 0, {}}; }

}  // namespace pf
