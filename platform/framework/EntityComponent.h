#pragma once
// The entity service: entities by id in named groups, shown from an asset through the base
// service's AssetLoader (the show completes on a later frame; a pooled instance of the same
// asset and logic type is reused at once), hidden back into the group's pool, attached to
// and detached from each other, and updated every frame. A completed show fires
// ShowEntitySuccessEventArgs, a hide HideEntityCompleteEventArgs (both queued). Main thread only.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/PhaseHook.h"
#include "platform/framework/EntityGroup.h"
#include "platform/framework/EntityLogic.h"
#include "platform/framework/FrameworkComponent.h"
#include "platform/framework/ServiceRegistry.h"

namespace pf {

// The logic class an entity is shown with.
struct EntityLogicType {
  const void* key = nullptr;
  std::function<EntityLogic*(Node&)> create;

  template <typename T>
  static EntityLogicType Of() {
    return EntityLogicType{ServiceRegistry::TypeKey<T>(), [](Node& n) -> EntityLogic* {
                             if (auto* existing = n.GetComponent<T>()) return existing;
                             return n.AddComponent<T>();
                           }};
  }
};

class EntityComponent : public FrameworkComponent {
 public:
  EntityComponent() { RegisterAs(this); }

  bool AddEntityGroup(std::string_view name);
  bool HasEntityGroup(std::string_view name) const;
  EntityGroup* GetEntityGroup(std::string_view name) const;

  // Asks for the entity; it appears (OnInit once per instance, then OnShow) when its asset
  // has loaded. Refused (logged) for a shown or loading id, an unknown group or no asset.
  void ShowEntity(int entityId, const EntityLogicType& logicType, const std::string& entityAssetName,
                  const std::string& entityGroupName, int priority, std::any userData);
  template <typename TLogic>
  void ShowEntity(int entityId, const std::string& entityAssetName, const std::string& entityGroupName,
                  int priority = 0, std::any userData = {}) {
    ShowEntity(entityId, EntityLogicType::Of<TLogic>(), entityAssetName, entityGroupName, priority,
               std::move(userData));
  }

  // Hides a shown entity (its attached children first) or cancels a loading one.
  void HideEntity(int entityId, std::any userData = {});
  void HideEntity(EntityLogic* entity, std::any userData = {});
  void HideAllLoadedEntities();
  void HideAllLoadingEntities();

  bool HasEntity(int entityId) const;
  bool IsLoadingEntity(int entityId) const;
  EntityLogic* GetEntity(int entityId) const;
  template <typename T>
  T* GetEntity(int entityId) const {
    return dynamic_cast<T*>(GetEntity(entityId));
  }
  std::vector<EntityLogic*> GetAllLoadedEntities() const;
  std::vector<int> GetAllLoadingEntityIds() const;
  int EntityCount() const { return static_cast<int>(m_Entities.size()); }

  // Parents the child's node under the parent's (or its descendant at parentTransformPath).
  void AttachEntity(int childEntityId, int parentEntityId, std::string_view parentTransformPath = {},
                    std::any userData = {});
  void AttachEntity(EntityLogic* childEntity, int parentEntityId, std::string_view parentTransformPath = {},
                    std::any userData = {});
  void DetachEntity(int childEntityId, std::any userData = {});
  void DetachChildEntities(int parentEntityId, std::any userData = {});
  EntityLogic* GetParentEntity(int childEntityId) const;
  std::vector<EntityLogic*> GetChildEntities(int parentEntityId) const;

  void Awake() override;
  void OnDestroy() override;

 private:
  struct Loading {
    int serial;
    EntityLogicType logicType;
    std::string asset;
    std::string group;
    std::any userData;
  };
  struct Shown {
    Ref<EntityLogic> logic;
    const void* logicKey = nullptr;
    std::any userData;
    int parentId = 0;
    std::vector<int> children;
  };
  struct Pooled {
    const void* logicKey;
    std::string asset;
    Ref<EntityLogic> logic;
  };

  void OnLoaded(int entityId, int serial, Node* instance, const std::string& error);
  void Present(int entityId, EntityLogic* logic, const void* logicKey, EntityGroup* group,
               const std::string& asset, const std::any& userData);
  void InternalHide(int entityId, bool isShutdown, const std::any& userData);
  void Step(float elapseSeconds, float realElapseSeconds);

  std::vector<std::unique_ptr<EntityGroup>> m_Groups;
  std::map<int, Loading> m_Loading;
  std::map<int, Shown> m_Entities;
  std::map<std::string, std::vector<Pooled>, std::less<>> m_Pool;  // by group name
  int m_iSerial = 0;
  bool m_bShuttingDown = false;
  PhaseHook m_kHook;
};

}  // namespace pf
