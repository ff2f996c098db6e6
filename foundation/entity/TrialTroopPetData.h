#pragma once
// The element pet of a trial troop or of a trial monster.
#include <concepts>

#include "foundation/entity/EntityData.h"
#include "platform/core/Ref.h"
#include "platform/framework/EntityLogic.h"

namespace hm {

class TrialTroopLogic;
class TrialMonsterLogic;

class TrialTroopPetData : public EntityData {
 public:
  TrialTroopPetData() = default;
  template <typename TLogic>
    requires std::derived_from<TLogic, TrialTroopLogic>
  TrialTroopPetData(int entityId, TLogic* owner) : EntityData(entityId), troopLogic(owner) {}
  template <typename TLogic>
    requires std::derived_from<TLogic, TrialMonsterLogic>
  TrialTroopPetData(int entityId, TLogic* owner) : EntityData(entityId), monsterLogic(owner) {}

  // The owning logics; null when the pet has no such owner or it is gone.
  template <typename TLogic = TrialTroopLogic>
  TLogic* Target() const {
    return dynamic_cast<TLogic*>(troopLogic.Get());
  }
  template <typename TLogic = TrialMonsterLogic>
  TLogic* Target2() const {
    return dynamic_cast<TLogic*>(monsterLogic.Get());
  }

  void Clear() override {
    EntityData::Clear();
    troopLogic.Reset();
    monsterLogic.Reset();
  }

 private:
  pf::Ref<pf::EntityLogic> troopLogic;
  pf::Ref<pf::EntityLogic> monsterLogic;
};

}  // namespace hm
