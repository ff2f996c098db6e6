/*
 * Runs one current state out of a set fixed at construction, with states identified by their exact
 * dynamic type. Start enters the first state, Update steps the current one, and ChangeState leaves
 * it and enters another. Shutdown, also called by the destructor, leaves the current state,
 * destroys them all and bars any restart.
 */
#pragma once
// A finite state machine over a fixed set of states, one instance per state type.
// States are stepped by Update (the Procedures phase for machines of the FsmComponent).
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "platform/core/Log.h"
#include "platform/framework/FsmBase.h"
#include "platform/framework/FsmState.h"

namespace pf {

template <typename TOwner>
class Fsm : public FsmBase {
 public:
  using State = FsmState<TOwner>;

  // Takes the states; each state's OnInit runs here. Two states of one type are refused.
  Fsm(std::string name, TOwner* owner, std::vector<std::unique_ptr<State>> states)
      : FsmBase(std::move(name)), m_pOwner(owner) {
    for (auto& s : states) {
      if (!s) {
        Log::Error(Cat("[Fsm] FSM '", Name(), "' has an invalid state."));
        continue;
      }
      // The first state of a type wins: from A, null, A, B the machine keeps A and B, and the
      // refused duplicate dies with the argument vector.
      if (FindState(typeid(*s)) != nullptr) {
        Log::Error(Cat("[Fsm] FSM '", Name(), "' state '", typeid(*s).name(), "' is already exist."));
        continue;
      }
      m_States.push_back(std::move(s));
    }
    // A separate pass, so that a state's OnInit can already find every other state.
    for (auto& s : m_States) s->OnInit(*this);
  }
  ~Fsm() override { Shutdown(); }

  TOwner* Owner() const { return m_pOwner; }
  std::size_t StateCount() const { return m_States.size(); }
  bool IsRunning() const override { return m_pCurrent != nullptr; }
  bool IsDestroyed() const override { return m_bDestroyed; }
  State* CurrentState() const { return m_pCurrent; }
  std::string CurrentStateName() const override {
    return m_pCurrent ? typeid(*m_pCurrent).name() : std::string();
  }
  float CurrentStateTime() const override { return m_fCurrentStateTime; }

  template <typename TState>
  bool Start() {
    return Start(typeid(TState));
  }
  bool Start(const std::type_info& type) {
    if (m_bDestroyed || IsRunning()) {
      Log::Error(Cat("[Fsm.Start] FSM '", Name(), "' is running, can not start again."));
      return false;
    }
    State* s = FindState(type);
    if (s == nullptr) {
      Log::Error(Cat("[Fsm.Start] FSM '", Name(), "' can not start state '", type.name(),
                     "' which is not exist."));
      return false;
    }
    m_fCurrentStateTime = 0;
    m_pCurrent = s;
    // m_pCurrent is set beforehand, so OnEnter sees the machine running and may call ChangeState
    // itself.
    m_pCurrent->OnEnter(*this);
    return true;
  }

  template <typename TState>
  bool HasState() const {
    return FindState(typeid(TState)) != nullptr;
  }
  template <typename TState>
  TState* GetState() const {
    // The static cast holds because FindState matches the exact type; asking for a base class of a
    // state yields null.
    return static_cast<TState*>(FindState(typeid(TState)));
  }
  std::vector<State*> GetAllStates() const {
    std::vector<State*> out;
    for (auto& s : m_States) out.push_back(s.get());
    return out;
  }

  // Leaves the current state, then enters the new one.
  template <typename TState>
  bool ChangeState() {
    return ChangeState(typeid(TState));
  }
  bool ChangeState(const std::type_info& type) {
    if (m_pCurrent == nullptr) {
      Log::Error(Cat("[Fsm.ChangeState] FSM '", Name(), "' is not running."));
      return false;
    }
    State* s = FindState(type);
    if (s == nullptr) {
      Log::Error(Cat("[Fsm.ChangeState] FSM '", Name(), "' can not change state to '", type.name(),
                     "' which is not exist."));
      return false;
    }
    // The target was looked up first, so an unknown type leaves the current state untouched.
    // Changing to the current type is allowed: it leaves, resets its time and enters again.
    m_pCurrent->OnLeave(*this, false);
    m_fCurrentStateTime = 0;
    m_pCurrent = s;
    m_pCurrent->OnEnter(*this);
    return true;
  }

  void Update(float elapseSeconds, float realElapseSeconds) override {
    if (m_pCurrent == nullptr) return;
    // Added before the callback, so with steps of 0.5 the state reads 0.5 in its first update and
    // 1.0 in its second.
    m_fCurrentStateTime += elapseSeconds;
    m_pCurrent->OnUpdate(*this, elapseSeconds, realElapseSeconds);
  }

  void Shutdown() override {
    if (m_bDestroyed) return;
    // Set before any callback, so a repeated Shutdown returns at once and Start is refused from
    // here on.
    m_bDestroyed = true;
    if (m_pCurrent != nullptr) {
      State* current = m_pCurrent;
      current->OnLeave(*this, true);
      // Cleared only after OnLeave, which can therefore still read CurrentState and its time.
      m_pCurrent = nullptr;
    }
    for (auto& s : m_States) s->OnDestroy(*this);
    ClearData();
  }

 private:
  State* FindState(const std::type_info& type) const {
    for (auto& s : m_States) {
      if (typeid(*s) == type) return s.get();
    }
    return nullptr;
  }

  TOwner* m_pOwner;
  std::vector<std::unique_ptr<State>> m_States;
  // Points into m_States and owns nothing; null means the machine is not running.
  State* m_pCurrent = nullptr;
  float m_fCurrentStateTime = 0;
  bool m_bDestroyed = false;
};

}  // namespace pf
