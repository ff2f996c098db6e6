#pragma once
// Operation handles of the asset system. An operation runs until it succeeds or fails; its
// completion callbacks run on the main thread. Handles are cheap copies of one shared
// operation; Addressables::Release ends it for every copy (IsValid() turns false).
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"

namespace pf {

enum class AsyncOperationStatus { None, Succeeded, Failed };

class AsyncOperationHandle;

// Shared state of one operation. Built by Addressables; game code uses the handle.
class AsyncOperation : public std::enable_shared_from_this<AsyncOperation> {
 public:
  using Callback = std::function<void(const AsyncOperationHandle&)>;

  explicit AsyncOperation(std::string name);
  ~AsyncOperation();

  const std::string& name() const { return name_; }
  bool done() const { return status_ != AsyncOperationStatus::None; }
  AsyncOperationStatus status() const { return status_; }
  const std::string& error() const { return error_; }
  const std::any& result() const { return result_; }
  float percent() const;
  bool released() const { return released_; }
  int refCount() const { return refCount_; }

  // Completion. Runs the callbacks (exceptions are logged, not passed on). Only the first
  // completion counts.
  void Succeed(std::any result);
  void Fail(std::string error, std::any result = {});
  void AddCallback(Callback cb);

  // The step that finishes local work: posted to the main thread at once and also run by
  // WaitForCompletion when it comes first. Runs once, always while the operation is alive: a
  // step refers to its operation by raw pointer (a shared_ptr would make it own itself).
  void ScheduleStep(std::function<void()> step);
  // Blocks until background work (downloads) has delivered, finishing the operation.
  void SetWaiter(std::function<void()> waiter) { waiter_ = std::move(waiter); }
  void SetProgress(std::function<float()> progress) { progress_ = std::move(progress); }
  // Runs when the last reference is released (frees the loaded asset, unloads a scene...).
  void SetOnRelease(std::function<void(AsyncOperation&)> fn) { onRelease_ = std::move(fn); }
  // Keeps the loaded object alive for as long as the operation is.
  void Own(std::unique_ptr<Object> object) { owned_ = std::move(object); }
  std::unique_ptr<Object> TakeOwned() { return std::move(owned_); }

  void WaitForCompletion();
  void Acquire() { ++refCount_; }
  void Release();

 private:
  void RunStep();
  // Sets the final status and runs the queued callbacks once.
  void Complete(AsyncOperationStatus status);
  // Runs one callback; an exception is logged, not passed on.
  void Invoke(const Callback& cb, const AsyncOperationHandle& self);

  std::string name_;
  AsyncOperationStatus status_ = AsyncOperationStatus::None;
  std::string error_;
  std::any result_;
  std::vector<Callback> callbacks_;
  std::function<void()> step_;
  std::function<void()> waiter_;
  std::function<float()> progress_;
  std::function<void(AsyncOperation&)> onRelease_;
  std::unique_ptr<Object> owned_;
  int refCount_ = 1;
  bool released_ = false;
  bool stepping_ = false;
};

class AsyncOperationHandle {
 public:
  AsyncOperationHandle() = default;
  explicit AsyncOperationHandle(std::shared_ptr<AsyncOperation> op) : op_(std::move(op)) {}

  // False for an empty handle and after release. An empty handle never reports done.
  bool IsValid() const { return op_ && !op_->released(); }
  bool IsDone() const { return op_ && op_->done(); }
  AsyncOperationStatus Status() const { return op_ ? op_->status() : AsyncOperationStatus::None; }
  bool Succeeded() const { return Status() == AsyncOperationStatus::Succeeded; }
  // 0..1; 1 once done.
  float PercentComplete() const { return op_ ? op_->percent() : 0.0f; }
  // The failure's message, empty when there is none.
  std::string Error() const { return op_ ? op_->error() : std::string(); }
  const std::string& DebugName() const;

  const std::any& Result() const;
  // The result as T, or T{} when the result is something else.
  template <typename T>
  T ResultAs() const {
    const std::any& r = Result();
    if (const T* v = std::any_cast<T>(&r)) return *v;
    return T{};
  }
  // Loaded object of an asset load (null when failed, released or destroyed).
  Object* Asset() const { return ResultAs<Ref<Object>>().Get(); }
  template <typename T>
  T* Asset() const { return dynamic_cast<T*>(Asset()); }

  // cb runs on completion, at once when already done. Ignored on an empty handle.
  void OnCompleted(AsyncOperation::Callback cb) const {
    if (op_) op_->AddCallback(std::move(cb));
  }
  // Finishes local work at once and waits for downloads; returns *this.
  const AsyncOperationHandle& WaitForCompletion() const {
    if (op_) op_->WaitForCompletion();
    return *this;
  }

  const std::shared_ptr<AsyncOperation>& operation() const { return op_; }
  bool operator==(const AsyncOperationHandle& o) const { return op_ == o.op_; }

 private:
  std::shared_ptr<AsyncOperation> op_;
};

}  // namespace pf
