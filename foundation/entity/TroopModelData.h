/*
 * Links a model to the troop logic that owns it and remembers the animation name it plays. Clear
 * drops the link and returns to the idle name, so a reused record starts like a new one.
 */
#pragma once
// Shared record of a model inside a troop (heroes, element pets), with the animation it plays.
#include <concepts>
#include <string>
#include <string_view>

#include "foundation/definition/GameDef.h"
#include "foundation/entity/EntityData.h"
#include "platform/core/Ref.h"
#include "platform/framework/EntityLogic.h"

namespace hm {

class TroopLogic;

class TroopModelData : public EntityData {
 public:
  TroopModelData() = default;
  template <typename TLogic>
    requires std::derived_from<TLogic, TroopLogic>
  TroopModelData(int entityId, TLogic* owner) : EntityData(entityId), troopLogic(owner) {}

  template <typename TLogic = TroopLogic>
  TLogic* Target() const {
    // Gives null both when no owner is set and when the owner is not a TLogic.
    return dynamic_cast<TLogic*>(troopLogic.Get());
  }
  const std::string& AnimationName() const { return animation; }
  void SetAnmation(std::string_view name) { animation = name; }

  void Clear() override {
    EntityData::Clear();
    troopLogic.Reset();
    // Must match the initial value of the field below.
    animation = GameDef::MapIdle;
  }

 private:
  pf::Ref<pf::EntityLogic> troopLogic;
  std::string animation{GameDef::MapIdle};
};

}  // namespace hm
