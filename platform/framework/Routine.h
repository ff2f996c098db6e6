#pragma once
// Frame-stepped routines on C++20 coroutines. A routine is a function returning Routine that
// co_awaits one of the waits below; a RoutineHost starts and steps it.
//
//   pf::Routine Load(Foo& foo) {
//     co_await pf::NextFrame();
//     co_await pf::WaitForSeconds(0.5f);          // scaled game time
//     co_await pf::WaitForSecondsRealtime(1.0f);  // unscaled time
//     co_await pf::WaitUntil([&] { return foo.ready; });  // by-value captures: see WaitUntil
//     co_await pf::WaitForOperation(handle);     // anything with IsDone()
//     co_await pf::WaitForEndOfFrame();
//     co_await OtherRoutine();                    // runs the child to its end
//   }
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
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
// Not an aggregate, and built inside the wait functions: see WaitUntil below. A temporary wait
// hands its condition over; a named one copies it, so it can be awaited again.
class WaitAwaiter {
 public:
  WaitAwaiter(WaitKind kind, float seconds, std::function<bool()> condition = {})
      : m_Kind(kind), m_Seconds(seconds), m_Condition(std::move(condition)) {}

  struct Suspend {
    WaitAwaiter* wait;
    bool take;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) {
      RoutineState* root = h.promise().root;
      if (root == nullptr) return;
      root->kind = wait->m_Kind;
      root->seconds = wait->m_Seconds;
      root->condition = take ? std::move(wait->m_Condition) : wait->m_Condition;
      root->current = h;
      root->armed = false;
    }
    void await_resume() const noexcept {}
  };
  Suspend operator co_await() && noexcept { return {this, true}; }
  Suspend operator co_await() & noexcept { return {this, false}; }

 private:
  WaitKind m_Kind;
  float m_Seconds;
  std::function<bool()> m_Condition;
};

// GCC 12 destroys the members of a closure or aggregate temporary written inside a co_await
// operand twice, once at the wrong address, after the routine resumes. A condition that owns
// state (a shared_ptr, a string) must therefore not be a temporary there: name it first.
template <typename F>
inline constexpr bool kInlineConditionSafe =
#if defined(__GNUC__) && !defined(__clang__)
    std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::remove_cvref_t<F>> ||
    std::is_same_v<std::remove_cvref_t<F>, std::function<bool()>>;
#else
    true;
#endif
}  // namespace detail

// Resumes in the next frame.
inline detail::WaitAwaiter NextFrame() { return {detail::WaitKind::NextFrame, 0}; }
// Resumes once this many seconds of scaled game time have passed.
inline detail::WaitAwaiter WaitForSeconds(float seconds) {
  return {detail::WaitKind::ScaledSeconds, seconds};
}
// Resumes once this many seconds of unscaled time have passed.
inline detail::WaitAwaiter WaitForSecondsRealtime(float seconds) {
  return {detail::WaitKind::RealSeconds, seconds};
}
// Resumes in the first step (from the next frame on) in which the condition holds. A condition
// that captures by value is passed by name:
//   auto loaded = [op, name] { return op->IsDone(); };
//   co_await pf::WaitUntil(loaded);
template <typename F>
  requires std::is_invocable_r_v<bool, F&> && detail::kInlineConditionSafe<F>
detail::WaitAwaiter WaitUntil(F&& condition) {
  return {detail::WaitKind::Condition, 0, std::function<bool()>(std::forward<F>(condition))};
}
// A temporary condition that owns state, inside co_await: refused (see kInlineConditionSafe).
template <typename F>
  requires std::is_invocable_r_v<bool, F&> && (!detail::kInlineConditionSafe<F>)
detail::WaitAwaiter WaitUntil(F&& condition) = delete;
// Resumes when the operation reports IsDone(); the operation is kept alive while waiting.
template <typename Op>
detail::WaitAwaiter WaitForOperation(std::shared_ptr<Op> op) {
  std::function<bool()> done = [op = std::move(op)] { return !op || op->IsDone(); };
  return {detail::WaitKind::Condition, 0, std::move(done)};
}
// Resumes in the end-of-frame step of the current frame.
inline detail::WaitAwaiter WaitForEndOfFrame() { return {detail::WaitKind::EndOfFrame, 0}; }

}  // namespace pf
