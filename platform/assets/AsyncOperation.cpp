/*
 * Carries one operation from pending to a final status, and from its first reference to its
 * release. A scheduled step, run from the main-thread queue or earlier by WaitForCompletion, can
 * finish it through Succeed or Fail, which store the outcome before the callbacks run.
 */
#include "platform/assets/AsyncOperation.h"

#include "platform/core/Log.h"
#include "platform/core/MainThread.h"

namespace pf {

AsyncOperation::AsyncOperation(std::string name) : name_(std::move(name)) {}

AsyncOperation::~AsyncOperation() = default;

float AsyncOperation::percent() const {
  if (done()) return 1.0f;
  if (!progress_) return 0.0f;
  float p = progress_();
  return p < 0 ? 0 : (p > 1 ? 1 : p);
}

void AsyncOperation::Succeed(std::any result) {
  if (done()) return;
  result_ = std::move(result);
  Complete(AsyncOperationStatus::Succeeded);
}

void AsyncOperation::Fail(std::string error, std::any result) {
  if (done()) return;
  result_ = std::move(result);
  error_ = std::move(error);
  Complete(AsyncOperationStatus::Failed);
}

void AsyncOperation::Complete(AsyncOperationStatus status) {
  status_ = status;
  // Emptied before the loop, so a callback that adds another runs it at once without disturbing
  // this iteration.
  auto callbacks = std::move(callbacks_);
  callbacks_.clear();
  AsyncOperationHandle self(shared_from_this());
  for (auto& cb : callbacks) Invoke(cb, self);
}

void AsyncOperation::Invoke(const Callback& cb, const AsyncOperationHandle& self) {
  try {
    cb(self);
  } catch (const std::exception& e) {
    Log::Error(Cat("[AsyncOperation] Completion callback of ", name_, " threw: ", e.what()));
  }
}

void AsyncOperation::AddCallback(Callback cb) {
  if (!cb) return;
  if (done()) {
    Invoke(cb, AsyncOperationHandle(shared_from_this()));
    return;
  }
  callbacks_.push_back(std::move(cb));
}

void AsyncOperation::ScheduleStep(std::function<void()> step) {
  step_ = std::move(step);
  // Weak, so the queued task does not keep an abandoned operation alive.
  std::weak_ptr<AsyncOperation> weak = weak_from_this();
  MainThread::Post([weak] {
    if (auto op = weak.lock()) op->RunStep();
  });
}

void AsyncOperation::RunStep() {
  if (!step_ || stepping_) return;
  // Taken out before it runs: after WaitForCompletion has run the step, the posted task finds
  // nothing left. The stepping_ flag stops a step that waits on its own operation from
  // re-entering.
  auto step = std::move(step_);
  step_ = nullptr;
  auto keep = shared_from_this();
  stepping_ = true;
  step();
  stepping_ = false;
}

void AsyncOperation::WaitForCompletion() {
  if (done()) return;
  auto keep = shared_from_this();
  RunStep();
  if (!done() && waiter_) {
    auto waiter = waiter_;
    waiter();
  }
  // Runs a step the waiter may have scheduled, since the queue cannot reach it while this call
  // blocks.
  RunStep();
  if (!done()) Fail("WaitForCompletion: operation could not complete");
}

void AsyncOperation::Release() {
  if (released_) return;
  if (--refCount_ > 0) return;
  released_ = true;
  // The release hook may drop the last outside pointer; this one keeps the members valid until the
  // end.
  auto keep = shared_from_this();
  step_ = nullptr;
  callbacks_.clear();
  if (onRelease_) {
    // Runs before owned_ is reset, so the hook can still use or take the loaded object.
    auto fn = std::move(onRelease_);
    onRelease_ = nullptr;
    fn(*this);
  }
  owned_.reset();
}

const std::string& AsyncOperationHandle::DebugName() const {
  static const std::string empty;
  return op_ ? op_->name() : empty;
}

const std::any& AsyncOperationHandle::Result() const {
  static const std::any none;
  if (!op_ || op_->released()) return none;
  return op_->result();
}

}  // namespace pf
