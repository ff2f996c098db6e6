#pragma once
// One state of a Fsm<TOwner>. Override the callbacks you need; change state from inside a
// callback with ChangeState<S>(fsm).
namespace pf {

template <typename TOwner>
class Fsm;

template <typename TOwner>
class FsmState {
 public:
  virtual ~FsmState() = default;

 protected:
  friend class Fsm<TOwner>;
  // Once, when the machine is created.
  virtual void OnInit(Fsm<TOwner>& fsm) { (void)fsm; }
  virtual void OnEnter(Fsm<TOwner>& fsm) { (void)fsm; }
  virtual void OnUpdate(Fsm<TOwner>& fsm, float elapseSeconds, float realElapseSeconds) {
    (void)fsm, (void)elapseSeconds, (void)realElapseSeconds;
  }
  virtual void OnLeave(Fsm<TOwner>& fsm, bool isShutdown) { (void)fsm, (void)isShutdown; }
  // Once, when the machine is shut down.
  virtual void OnDestroy(Fsm<TOwner>& fsm) { (void)fsm; }

  template <typename TState>
  void ChangeState(Fsm<TOwner>& fsm) {
    fsm.template ChangeState<TState>();
  }
};

}  // namespace pf
