/*
 * Turns show, hide and attach requests from game code into calls on the entity service. A show
 * takes a record that already carries its id, checks the record, then the service, then whether
 * that id is taken, and only then hands the record over as user data. Client-made records get
 * their id beforehand from a shared static counter that runs downwards. The hide, attach and
 * detach wrappers do nothing when the service is null.
 */
#include "foundation/entity/EntityExtension.h"

#include <limits>

#include "foundation/entity/EffectData.h"
#include "foundation/entity/EffectLogic.h"
#include "foundation/entity/Entity.h"
#include "foundation/entry/GameEntry.h"
#include "platform/core/Log.h"

namespace hm {
namespace {

constexpr const char* kCloudEffect = "Assets/Art/VFX/Prefab/UI/FX_UI_kaichang_yun.prefab";
// Ids the service still holds after a wrap are skipped; bounded so a full service cannot
// stall the caller.
constexpr int kMaxHeldSkips = 1 << 16;

// An id still loading counts as taken, so a second request made before the first finishes loading
// is caught too.
bool Holds(const pf::EntityComponent& entity, int entityId) {
  return entity.HasEntity(entityId) || entity.IsLoadingEntity(entityId);
}

}  // namespace

int EntityExtension::s_iSerialId = 0;

int EntityExtension::GenerateSerialId(pf::EntityComponent* entity) {
  for (int skipped = 0;; ++skipped) {
    // Tested before the decrement, because stepping below the smallest int would overflow. From 0
    // the next step gives -1 again.
    if (s_iSerialId == std::numeric_limits<int>::min()) {
      pf::Log::Warning("[EntityExtension.GenerateSerialId] Client ids ran out; counting again from -1.");
      s_iSerialId = 0;
    }
    --s_iSerialId;
    // Without a service there is nothing to check against, so the first candidate is returned.
    // With one, a counter at -4 tries -5, then -6 if -5 is held. After 65536 skips the next
    // candidate is returned even if held.
    if (entity == nullptr || !Holds(*entity, s_iSerialId) || skipped >= kMaxHeldSkips) return s_iSerialId;
  }
}

// For objects that bring their own id: it comes back unchanged and the counter does not move.
int EntityExtension::GenerateSerialId(pf::EntityComponent*, int entityId) { return entityId; }

Entity* EntityExtension::GetGameEntity(pf::EntityComponent* entity, int entityId) {
  return entity != nullptr ? entity->GetEntity<Entity>(entityId) : nullptr;
}

void EntityExtension::HideEntity(pf::EntityComponent* entity, Entity* logic) {
  if (entity != nullptr && logic != nullptr) entity->HideEntity(logic);
}

void EntityExtension::AttachEntity(pf::EntityComponent* entity, Entity* logic, int ownerId,
                                   std::string_view parentTransformPath, std::any userData) {
  if (entity != nullptr) entity->AttachEntity(logic, ownerId, parentTransformPath, std::move(userData));
}

void EntityExtension::AttachEntity(pf::EntityComponent* entity, int childEntityId, int parentEntityId) {
  if (entity != nullptr) entity->AttachEntity(childEntityId, parentEntityId);
}

void EntityExtension::DetachEntity(pf::EntityComponent* entity, int childEntityId) {
  if (entity != nullptr) entity->DetachEntity(childEntityId);
}

int EntityExtension::ShowEntity(pf::EntityComponent* entity, const pf::EntityLogicType& logicType,
                                const std::string& assetName, EntityGroup entityGroup, int priority,
                                std::shared_ptr<EntityData> data) {
  if (!data) {
    pf::Log::Warning("Data is invalid.");
    return 0;
  }
  // Copied out now because data is moved into the request below and is empty afterwards.
  const int id = data->Id();
  if (entity == nullptr) {
    pf::Log::Error("[EntityExtension.ShowEntity] There is no entity service.");
    return 0;
  }
  // The record passed in is dropped here; the entity already held keeps the one it was requested
  // with.
  if (Holds(*entity, id)) return id;
  // The any holds a std::shared_ptr<EntityData>, whatever the record's real type. A std::any_cast
  // must name exactly that type, and the derived record is reached by a cast afterwards.
  entity->ShowEntity(id, logicType, assetName, std::string(EntityGroupName(entityGroup)), priority,
                     std::any(std::move(data)));
  return id;
}

std::string_view EntityExtension::BuildAssetName(BuildTid tid) {
  switch (tid) {
    case BuildTid::Tent:
      return "DesertMountain";
    case BuildTid::Block:
      return "Fence";
    case BuildTid::Tower:
      return "Temp_Tower_A";
    case BuildTid::NeutralFortress:
      return "Temp_House";
    case BuildTid::GatherStone:
      return "Temp_Granary";
    case BuildTid::Fortress:
      return "Temp_Temple";
    // BuildTid::None lands here too. ShowBuild uses it for a null record, which ShowEntity then
    // rejects before the path matters.
    default:
      return "none";
  }
}

void EntityExtension::ShowCloudEff(pf::Transform* parent, bool needBatch, std::optional<EntityGroup> entityGroup,
                                   int deltaSortingOrder) {
  pf::EntityComponent* entity = GameEntry::Entity();
  // The id is drawn even when the service is null; ShowEntity then logs the error and nothing is
  // shown. The resulting id is not passed back to the caller.
  auto data = std::make_shared<EffectData>(GenerateSerialId(entity), pf::Vec3::zero(), 2.0f, parent, needBatch,
                                           deltaSortingOrder);
  ShowComEntity<EffectLogic>(entity, kCloudEffect, std::move(data), entityGroup.value_or(EntityGroup::Build));
}

}  // namespace hm
