/*
 * Carries the placement, material and sorting of one mesh piece, together with the range logic
 * that owns it. Construction and reuse both go through ResetData, so the two fill the same fields.
 * The local pose is kept apart from the base record's pose, which stays untouched.
 */
#pragma once
// One mountain mesh piece of a mountain range; ResetData lets one record be reused.
#include <concepts>
#include <string>
#include <utility>

#include "foundation/entity/EntityData.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/framework/EntityLogic.h"

namespace hm {

// Only declared here, so the reference below is stored as the base EntityLogic. Code that calls
// these templates needs the full definition.
class MountainRangeLogic;

class MountainMeshData : public EntityData {
 public:
  MountainMeshData() = default;
  template <typename TLogic>
    requires std::derived_from<TLogic, MountainRangeLogic>
  MountainMeshData(int entityId, TLogic* parentlogic, pf::Vec3 localPosition, pf::Quat localRotation,
                   pf::Vec3 localScale, pf::Object* material, int sortingOrder, std::string sortingLayerName)
      : EntityData(entityId) {
    ResetData(parentlogic, localPosition, localRotation, localScale, material, sortingOrder,
              std::move(sortingLayerName));
  }

  // Replaces every field of this class but not the entity id. After Clear the id is 0 and
  // ResetData does not restore it.
  template <typename TLogic>
    requires std::derived_from<TLogic, MountainRangeLogic>
  void ResetData(TLogic* logic, pf::Vec3 position, pf::Quat rotation, pf::Vec3 scale, pf::Object* mat,
                 int order, std::string layerName) {
    parentlogic = pf::Ref<pf::EntityLogic>(logic);
    localPosition = position;
    localRotation = rotation;
    localScale = scale;
    material = pf::Ref<pf::Object>(mat);
    sortingOrder = order;
    sortingLayerName = std::move(layerName);
  }

  // The owning range logic (null once it is gone).
  template <typename TLogic = MountainRangeLogic>
  TLogic* ParentLogic() const {
    // Also null when the stored logic is not a TLogic, so check the result even while the owner is
    // alive.
    return dynamic_cast<TLogic*>(parentlogic.Get());
  }

  void Clear() override {
    EntityData::Clear();
    parentlogic.Reset();
    localPosition = pf::Vec3::zero();
    localRotation = pf::Quat::identity();
    // Zero scale, not one: a cleared record needs ResetData before it can describe a visible
    // piece.
    localScale = pf::Vec3::zero();
    material.Reset();
    sortingOrder = 0;
    sortingLayerName.clear();
  }

  pf::Ref<pf::EntityLogic> parentlogic;
  pf::Vec3 localPosition{};
  pf::Quat localRotation{};
  pf::Vec3 localScale{};
  pf::Ref<pf::Object> material;
  int sortingOrder = 0;
  std::string sortingLayerName;
};

}  // namespace hm
