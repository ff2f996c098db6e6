#pragma once
// The finite state machine service: creates, holds, steps (Procedures phase, after the
// procedure machine) and destroys the state machines of entities.
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/PhaseHook.h"
#include "platform/framework/Fsm.h"
#include "platform/framework/FrameworkComponent.h"

namespace pf {

class FsmComponent : public FrameworkComponent {
 public:
  FsmComponent() { RegisterAs(this); }

  // A machine is known by its owner type and name; a second one of the same key is refused
  // (null). States get OnInit here; call Start<TState>() on the result.
  template <typename TOwner>
  Fsm<TOwner>* CreateFsm(std::string_view name, TOwner* owner,
                         std::vector<std::unique_ptr<FsmState<TOwner>>> states) {
    if (Find(typeid(TOwner), name) != nullptr) {
      Log::Error(Cat("[FsmComponent.CreateFsm] FSM '", name, "' is already exist."));
      return nullptr;
    }
    auto fsm = std::make_unique<Fsm<TOwner>>(std::string(name), owner, std::move(states));
    Fsm<TOwner>* raw = fsm.get();
    m_Fsms.push_back(Entry{typeid(TOwner), std::move(fsm)});
    return raw;
  }
  template <typename TOwner>
  Fsm<TOwner>* GetFsm(std::string_view name = {}) const {
    return static_cast<Fsm<TOwner>*>(Find(typeid(TOwner), name));
  }
  template <typename TOwner>
  bool HasFsm(std::string_view name = {}) const {
    return Find(typeid(TOwner), name) != nullptr;
  }
  // Shuts the machine down now; it is removed at once, or after the current step when
  // called from a state callback.
  bool DestroyFsm(FsmBase* fsm);
  template <typename TOwner>
  bool DestroyFsm(std::string_view name = {}) {
    return DestroyFsm(Find(typeid(TOwner), name));
  }
  std::size_t Count() const;

  // Steps every running machine. Also called by the Procedures phase hook.
  void Step(float elapseSeconds, float realElapseSeconds);

  void Awake() override;
  void OnDestroy() override;

 private:
  struct Entry {
    std::type_index ownerType;
    std::unique_ptr<FsmBase> fsm;
  };
  FsmBase* Find(std::type_index ownerType, std::string_view name) const;
  void RemoveDestroyed();

  std::vector<Entry> m_Fsms;
  int m_iStepDepth = 0;
  PhaseHook m_kHook;
};

}  // namespace pf
