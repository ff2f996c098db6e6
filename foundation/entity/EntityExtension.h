#pragma once
// The one path through which game objects are shown: which template, record, group and show
// priority each kind of object uses, and the counter that gives client-made objects their ids
// (-1, -2, ...; server-backed objects use the server's positive ids). Main thread only.
#include <any>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/entity/AssetUtility.h"
#include "foundation/entity/BuildData.h"
#include "foundation/entity/EntityData.h"
#include "foundation/entity/EntityGroup.h"
#include "foundation/entity/RD_Model.h"
#include "platform/framework/EntityComponent.h"

namespace pf {
class Transform;
}  // namespace pf

namespace hm {

class Entity;

class EntityExtension {
 public:
  // The client-id counter: the last id handed out, 0 at start, never reset by the game.
  static int s_iSerialId;

  // The next client id. After the most negative int it counts again from -1, skipping ids
  // the entity service still holds, so client ids stay negative.
  static int GenerateSerialId(pf::EntityComponent* entity);
  static int GenerateSerialId(pf::EntityComponent* entity, int entityId);

  static Entity* GetGameEntity(pf::EntityComponent* entity, int entityId);
  static void HideEntity(pf::EntityComponent* entity, Entity* logic);
  static void AttachEntity(pf::EntityComponent* entity, Entity* logic, int ownerId, std::string_view parentTransformPath,
                           std::any userData);
  static void AttachEntity(pf::EntityComponent* entity, int childEntityId, int parentEntityId);
  static void DetachEntity(pf::EntityComponent* entity, int childEntityId);

  // The show rule: no record gives 0 ("Data is invalid."); an id the service already holds
  // (shown or loading) is returned without showing again; otherwise the show is requested with
  // the record as user data and the record's id is returned.
  static int ShowEntity(pf::EntityComponent* entity, const pf::EntityLogicType& logicType, const std::string& assetName,
                        EntityGroup entityGroup, int priority, std::shared_ptr<EntityData> data);
  template <typename TLogic>
  static int ShowEntity(pf::EntityComponent* entity, const std::string& assetName, EntityGroup entityGroup,
                        int priority, std::shared_ptr<EntityData> data) {
    return ShowEntity(entity, pf::EntityLogicType::Of<TLogic>(), assetName, entityGroup, priority, std::move(data));
  }
  template <typename TLogic>
  static int ShowEntity(pf::EntityComponent* entity, const std::string& assetName, EntityGroup entityGroup,
                        std::shared_ptr<EntityData> data) {
    return ShowEntity<TLogic>(entity, assetName, entityGroup, 0, std::move(data));
  }

  template <typename TLogic>
  static int ShowTiledEntity(pf::EntityComponent* entity, std::shared_ptr<EntityData> data) {
    return ShowEntity<TLogic>(entity, AssetUtility::GetEntityAsset("HexTile_Pasture"), EntityGroup::Tiled,
                              std::move(data));
  }
  template <typename TLogic>
  static int ShowCastleEntity(pf::EntityComponent* entity, std::shared_ptr<EntityData> data) {
    return ShowEntity<TLogic>(entity, AssetUtility::GetEntityAsset("Castle"), EntityGroup::Castle, std::move(data));
  }
  template <typename TLogic>
  static int ShowNeutralCityEntity(pf::EntityComponent* entity, std::shared_ptr<EntityData> data) {
    return ShowEntity<TLogic>(entity, AssetUtility::GetEntityAsset("NeutralCity"), EntityGroup::Castle,
                              std::move(data));
  }
  // sourcename is a full asset path.
  template <typename TLogic>
  static int ShowComEntity(pf::EntityComponent* entity, const std::string& sourcename,
                           std::shared_ptr<EntityData> data, EntityGroup entityGroup) {
    return ShowEntity<TLogic>(entity, sourcename, entityGroup, std::move(data));
  }
  template <typename TLogic>
  static int ShowBuild(pf::EntityComponent* entity, std::shared_ptr<BuildData> data) {
    const BuildTid tid = data ? data->Tid() : BuildTid::None;
    return ShowEntity<TLogic>(entity, AssetUtility::GetEntityAsset(BuildAssetName(tid)), EntityGroup::Build,
                              std::move(data));
  }
  template <typename TLogic>
  static int ShowConstruction(pf::EntityComponent* entity, std::shared_ptr<EntityData> data) {
    return ShowEntity<TLogic>(entity, AssetUtility::GetEntityAsset("Construction"), EntityGroup::Build,
                              std::move(data));
  }
  template <typename TLogic>
  static int ShowBuildingEffect(pf::EntityComponent* entity, std::shared_ptr<EntityData> data) {
    return ShowEntity<TLogic>(entity, AssetUtility::GetEntityAsset("HexCursor"), EntityGroup::Effect,
                              std::move(data));
  }
  template <typename TLogic>
  static int ShowOccupyEffect(pf::EntityComponent* entity, std::shared_ptr<EntityData> data) {
    return ShowEntity<TLogic>(entity, AssetUtility::GetEntityAsset("AbilityBuffEffect_Blue"), EntityGroup::Effect,
                              std::move(data));
  }
  template <typename TLogic>
  static int ShowMonsterEntity(pf::EntityComponent* entity, const std::string& sourcename,
                               std::shared_ptr<EntityData> data) {
    return ShowEntity<TLogic>(entity, sourcename, EntityGroup::Monster, std::move(data));
  }
  template <typename TLogic>
  static int ShowTrialMonsterEntity(pf::EntityComponent* entity, const std::string& sourcename,
                                    std::shared_ptr<EntityData> data) {
    return ShowEntity<TLogic>(entity, sourcename, EntityGroup::Trial, std::move(data));
  }
  template <typename TLogic>
  static int ShowTroopEntity(pf::EntityComponent* entity, std::shared_ptr<EntityData> data) {
    static const std::string asset = AssetUtility::GetHeroEntityAsset("TroopBase");
    return ShowEntity<TLogic>(entity, asset, EntityGroup::Troop, std::move(data));
  }
  template <typename TLogic>
  static int ShowTroopHeroEntity(pf::EntityComponent* entity, const std::string& path,
                                 std::shared_ptr<EntityData> data) {
    return ShowEntity<TLogic>(entity, path, EntityGroup::Troop, 2, std::move(data));
  }
  template <typename TLogic>
  static int ShowHeroEntity(pf::EntityComponent* entity, std::shared_ptr<EntityData> data,
                            std::string_view assetName) {
    return ShowEntity<TLogic>(entity, AssetUtility::GetHeroEntityAsset(assetName), EntityGroup::Heroes, 1,
                              std::move(data));
  }
  // A hero show model with the display-model logic.
  static int ShowHeroEntity(pf::EntityComponent* entity, std::shared_ptr<EntityData> data,
                            std::string_view assetName) {
    return ShowEntity<RD_Model>(entity, AssetUtility::GetHeroShowEntityAsset(assetName), EntityGroup::Heroes, 1,
                                std::move(data));
  }
  static int ShowElementEntity(pf::EntityComponent* entity, std::shared_ptr<EntityData> data,
                               std::string_view assetName) {
    return ShowEntity<RD_Model>(entity, AssetUtility::GetElementEntityAsset(assetName), EntityGroup::Pet, 0,
                                std::move(data));
  }

  // The bare template name of a building kind; "none" for kinds without a template.
  static std::string_view BuildAssetName(BuildTid tid);

  // The opening cloud effect (2 s) under parent, in entityGroup or else in Build.
  static void ShowCloudEff(pf::Transform* parent, bool needBatch, std::optional<EntityGroup> entityGroup = {},
                           int deltaSortingOrder = 0);
};

}  // namespace hm
