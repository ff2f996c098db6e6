/*
 * Shows, hides, attaches and updates entities identified by integer ids. ShowEntity either reuses
 * a pooled logic at once or starts a load that ends in OnLoaded; both ways meet in Present, which
 * registers the entity and runs its callbacks. Hiding goes through InternalHide, which undoes the
 * attachments and puts the logic into its group's pool. Callbacks may call back into this
 * component and change its maps, so the code works on copied id lists and looks entries up again
 * after calling out.
 */
#include "platform/framework/EntityComponent.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/framework/AssetLoader.h"
#include "platform/framework/HideEntityCompleteEventArgs.h"
#include "platform/framework/ShowEntitySuccessEventArgs.h"

namespace pf {

// An empty or already used name returns false without a log entry. Each group gets a root node
// under this component's node, where its entities are parented while they are not attached to
// another.
bool EntityComponent::AddEntityGroup(std::string_view name) {
  if (name.empty() || HasEntityGroup(name)) return false;
  Node* root = Node::Create(Cat("Entity Group - ", name), node());
  if (root == nullptr) return false;
  m_Groups.push_back(std::make_unique<EntityGroup>(std::string(name), root));
  return true;
}

bool EntityComponent::HasEntityGroup(std::string_view name) const { return GetEntityGroup(name) != nullptr; }

EntityGroup* EntityComponent::GetEntityGroup(std::string_view name) const {
  for (auto& g : m_Groups) {
    if (g->Name() == name) return g.get();
  }
  return nullptr;
}

void EntityComponent::ShowEntity(int entityId, const EntityLogicType& logicType, const std::string& entityAssetName,
                                 const std::string& entityGroupName, int priority, std::any userData) {
  // All checks come before any state changes, so a refused request leaves only a log entry. An id
  // may be either shown or loading, not both.
  if (!logicType.create) {
    Log::Error("Entity logic type is invalid.");
    return;
  }
  if (entityAssetName.empty()) {
    Log::Error("Entity asset name is invalid.");
    return;
  }
  if (HasEntity(entityId)) {
    Log::Error(Cat("Entity id '", entityId, "' is already exist."));
    return;
  }
  if (IsLoadingEntity(entityId)) {
    Log::Error(Cat("Entity '", entityId, "' is already being loaded."));
    return;
  }
  EntityGroup* group = GetEntityGroup(entityGroupName);
  if (group == nullptr) {
    Log::Error(Cat("Entity group '", entityGroupName, "' is not exist."));
    return;
  }
  auto pool = m_Pool.find(entityGroupName);
  if (pool != m_Pool.end()) {
    auto& list = pool->second;
    for (auto it = list.begin(); it != list.end(); ++it) {
      // Both asset and logic type must match, because a pooled node already carries its logic.
      if (it->asset != entityAssetName || it->logicKey != logicType.key) continue;
      EntityLogic* logic = it->logic.Get();
      // Erasing invalidates the iterator, so the loop is left straight afterwards, by the break or
      // by the return.
      list.erase(it);
      if (logic == nullptr) break;  // destroyed meanwhile: load a new one
      // A reused entity is shown before ShowEntity returns; a loaded one appears only when the
      // loader answers.
      Present(entityId, logic, logicType.key, group, entityAssetName, userData);
      return;
    }
  }
  // The serial tells two loads of one id apart. If id 7 is requested with serial 1, hidden and
  // requested again with serial 2, the answer to the first finds serial 2 in the table and its
  // instance is destroyed.
  const int serial = ++m_iSerial;
  m_Loading[entityId] = Loading{serial, logicType, entityAssetName, entityGroupName, std::move(userData)};
  // The answer may arrive after this component is gone. The reference then gives null, and the
  // instance is destroyed because nobody else would take it.
  Ref<EntityComponent> self(this);
  GetAssetLoader().LoadInstance(entityAssetName, priority,
                                [self, entityId, serial](Node* instance, const std::string& error) {
                                  if (EntityComponent* c = self.Get()) {
                                    c->OnLoaded(entityId, serial, instance, error);
                                  } else if (instance != nullptr) {
                                    Destroy(instance);
                                  }
                                });
}

void EntityComponent::OnLoaded(int entityId, int serial, Node* instance, const std::string& error) {
  auto it = m_Loading.find(entityId);
  if (it == m_Loading.end() || it->second.serial != serial) {
    // Hidden while loading.
    if (instance != nullptr) Destroy(instance);
    return;
  }
  // The request leaves the loading table before the logic is created or any callback runs, so the
  // id no longer counts as loading by then.
  Loading request = std::move(it->second);
  m_Loading.erase(it);
  if (instance == nullptr) {
    Log::Error(Cat("Show entity failure, entity id '", entityId, "', asset name '", request.asset,
                   "', error message '", error, "'."));
    return;
  }
  // The group was only remembered by name, so it is looked up again. Without it no logic is
  // created, and the failure below is reported for both cases.
  EntityGroup* group = GetEntityGroup(request.group);
  EntityLogic* logic = group ? request.logicType.create(*instance) : nullptr;
  if (logic == nullptr) {
    Log::Error(Cat("Can not create entity logic for entity '", entityId, "'."));
    Destroy(instance);
    return;
  }
  instance->SetParent(group->Root(), false);
  Present(entityId, logic, request.logicType.key, group, request.asset, request.userData);
}

void EntityComponent::Present(int entityId, EntityLogic* logic, const void* logicKey, EntityGroup* group,
                              const std::string& asset, const std::any& userData) {
  // Identity and group are filled in first, since OnInit and OnShow may read them.
  logic->m_iId = entityId;
  logic->m_kAssetName = asset;
  logic->m_pGroup = group;
  if (logic->node() != nullptr) logic->node()->SetActive(true);
  // The entity is registered before its callbacks, so they can already find it by id. It starts
  // with parent 0, which stands for no parent, and without children.
  m_Entities[entityId] = Shown{Ref<EntityLogic>(logic), logicKey, userData, 0, {}};
  ++group->m_iEntityCount;
  // A logic taken from the pool keeps this flag, so OnInit runs once in its life while OnShow runs
  // on every showing.
  if (!logic->m_bInitialised) {
    logic->m_bInitialised = true;
    logic->OnInit(userData);
  }
  // Step skips a logic until this is set, so no OnUpdate comes before OnInit has finished.
  logic->m_bAvailable = true;
  logic->m_bVisible = true;
  logic->OnShow(userData);
  FireEvent(this, ShowEntitySuccessEventArgs::Create(entityId, Ref<EntityLogic>(logic), asset, group->Name(), userData));
}

void EntityComponent::HideEntity(int entityId, std::any userData) {
  // Dropping the entry cancels the load without any event; OnLoaded destroys the instance when it
  // arrives.
  if (m_Loading.erase(entityId) != 0) return;
  if (!HasEntity(entityId)) {
    Log::Error(Cat("Can not find entity '", entityId, "'."));
    return;
  }
  InternalHide(entityId, false, userData);
}

void EntityComponent::HideEntity(EntityLogic* entity, std::any userData) {
  if (entity == nullptr) {
    Log::Error("Entity is invalid.");
    return;
  }
  HideEntity(entity->Id(), std::move(userData));
}

void EntityComponent::InternalHide(int entityId, bool isShutdown, const std::any& userData) {
  auto it = m_Entities.find(entityId);
  if (it == m_Entities.end()) return;
  // Children go first: with 3 attached to 2 and 2 to 1, hiding 1 hides 3, then 2, then 1. The list
  // is copied because each child removes itself from it while detaching.
  for (int child : std::vector<int>(it->second.children)) InternalHide(child, isShutdown, userData);
  // The callbacks run by the line above may have hidden this entity or changed the map, so the old
  // iterator can not be trusted. The same holds after DetachEntity.
  it = m_Entities.find(entityId);
  if (it == m_Entities.end()) return;
  if (it->second.parentId != 0) DetachEntity(entityId, userData);
  it = m_Entities.find(entityId);
  if (it == m_Entities.end()) return;
  EntityLogic* logic = it->second.logic.Get();
  const void* logicKey = it->second.logicKey;
  // Copied now, because the entry is erased before the callbacks and the event that need these
  // values.
  std::string asset = logic ? logic->m_kAssetName : std::string();
  EntityGroup* group = logic ? logic->m_pGroup : nullptr;
  // Erased before OnHide, so callbacks already see the id as free.
  m_Entities.erase(it);
  if (group != nullptr) --group->m_iEntityCount;
  if (logic != nullptr) {
    logic->OnHide(isShutdown, userData);
    logic->m_bAvailable = false;
    logic->m_bVisible = false;
    logic->OnRecycle();
    if (logic->node() != nullptr) logic->node()->SetActive(false);
    // On shutdown nothing is pooled and no event is fired.
    if (!isShutdown && group != nullptr) {
      if (logic->node() != nullptr) logic->node()->SetParent(group->Root(), false);
      // Reused only for the same asset and logic type.
      m_Pool[group->Name()].push_back(Pooled{logicKey, asset, Ref<EntityLogic>(logic)});
    }
  }
  if (!isShutdown) {
    FireEvent(this, HideEntityCompleteEventArgs::Create(entityId, asset, group ? group->Name() : std::string(),
                                                        userData));
  }
}

void EntityComponent::HideAllLoadedEntities() {
  // Hiding changes the map, so the ids are collected first. A child that went with its parent is
  // no longer found when its turn comes, and InternalHide returns at once.
  std::vector<int> ids;
  for (auto& [id, e] : m_Entities) ids.push_back(id);
  for (int id : ids) InternalHide(id, false, {});
}

// Answers still under way find no entry in OnLoaded, which destroys their instances.
void EntityComponent::HideAllLoadingEntities() { m_Loading.clear(); }

bool EntityComponent::HasEntity(int entityId) const { return m_Entities.count(entityId) != 0; }

bool EntityComponent::IsLoadingEntity(int entityId) const { return m_Loading.count(entityId) != 0; }

EntityLogic* EntityComponent::GetEntity(int entityId) const {
  auto it = m_Entities.find(entityId);
  // Null means either an unknown id or an entity whose logic has been destroyed.
  return it == m_Entities.end() ? nullptr : it->second.logic.Get();
}

std::vector<EntityLogic*> EntityComponent::GetAllLoadedEntities() const {
  std::vector<EntityLogic*> out;
  for (auto& [id, e] : m_Entities) {
    if (EntityLogic* l = e.logic.Get()) out.push_back(l);
  }
  return out;
}

std::vector<int> EntityComponent::GetAllLoadingEntityIds() const {
  std::vector<int> out;
  for (auto& [id, l] : m_Loading) out.push_back(id);
  return out;
}

void EntityComponent::AttachEntity(int childEntityId, int parentEntityId, std::string_view parentTransformPath,
                                   std::any userData) {
  if (childEntityId == parentEntityId) {
    Log::Error(Cat("Can not attach entity when child entity id equals to parent entity id '", parentEntityId, "'."));
    return;
  }
  auto child = m_Entities.find(childEntityId);
  auto parent = m_Entities.find(parentEntityId);
  if (child == m_Entities.end() || parent == m_Entities.end()) {
    Log::Error(Cat("Can not attach entity '", childEntityId, "' to entity '", parentEntityId, "'."));
    return;
  }
  EntityLogic* childLogic = child->second.logic.Get();
  EntityLogic* parentLogic = parent->second.logic.Get();
  if (childLogic == nullptr || parentLogic == nullptr || childLogic->node() == nullptr ||
      parentLogic->node() == nullptr) {
    Log::Error("Entity is invalid.");
    return;
  }
  Node* target = parentLogic->node();
  if (!parentTransformPath.empty()) {
    // The path starts at the parent's node. If it leads nowhere, the child is attached to that
    // node itself after a warning.
    target = target->Find(parentTransformPath);
    if (target == nullptr) {
      Log::Warning(Cat("Can not find transform path '", parentTransformPath, "' from parent entity '",
                       parentLogic->node()->name(), "'."));
      target = parentLogic->node();
    }
  }
  // Leaving the old parent first keeps the child in one children list at a time.
  if (child->second.parentId != 0) DetachEntity(childEntityId, userData);
  child->second.parentId = parentEntityId;
  parent->second.children.push_back(childEntityId);
  childLogic->node()->SetParent(target, false);
  // The parent hears of the attachment before the child, when the node is already in its new
  // place.
  parentLogic->OnAttached(childLogic, target->transform(), userData);
  childLogic->OnAttachTo(parentLogic, target->transform(), userData);
}

void EntityComponent::AttachEntity(EntityLogic* childEntity, int parentEntityId, std::string_view parentTransformPath,
                                   std::any userData) {
  if (childEntity == nullptr) {
    Log::Error("Child entity is invalid.");
    return;
  }
  AttachEntity(childEntity->Id(), parentEntityId, parentTransformPath, std::move(userData));
}

void EntityComponent::DetachEntity(int childEntityId, std::any userData) {
  auto child = m_Entities.find(childEntityId);
  if (child == m_Entities.end() || child->second.parentId == 0) return;
  const int parentId = child->second.parentId;
  // Cleared before any callback, so a nested detach of the same child returns at once.
  child->second.parentId = 0;
  auto parent = m_Entities.find(parentId);
  EntityLogic* parentLogic = nullptr;
  if (parent != m_Entities.end()) {
    std::erase(parent->second.children, childEntityId);
    parentLogic = parent->second.logic.Get();
  }
  EntityLogic* childLogic = child->second.logic.Get();
  if (childLogic == nullptr) return;
  // The node returns to its group root, so it no longer moves with the former parent.
  if (childLogic->node() != nullptr && childLogic->m_pGroup != nullptr)
    childLogic->node()->SetParent(childLogic->m_pGroup->Root(), false);
  if (parentLogic != nullptr) parentLogic->OnDetached(childLogic, userData);
  // The child is told even if its parent's logic is gone; parentLogic is null then.
  childLogic->OnDetachFrom(parentLogic, userData);
}

void EntityComponent::DetachChildEntities(int parentEntityId, std::any userData) {
  auto parent = m_Entities.find(parentEntityId);
  if (parent == m_Entities.end()) return;
  // DetachEntity removes the child from the parent's list, so the loop runs over a copy.
  for (int child : std::vector<int>(parent->second.children)) DetachEntity(child, userData);
}

EntityLogic* EntityComponent::GetParentEntity(int childEntityId) const {
  auto it = m_Entities.find(childEntityId);
  return it == m_Entities.end() || it->second.parentId == 0 ? nullptr : GetEntity(it->second.parentId);
}

std::vector<EntityLogic*> EntityComponent::GetChildEntities(int parentEntityId) const {
  std::vector<EntityLogic*> out;
  auto it = m_Entities.find(parentEntityId);
  if (it == m_Entities.end()) return out;
  for (int c : it->second.children) {
    if (EntityLogic* l = GetEntity(c)) out.push_back(l);
  }
  return out;
}

void EntityComponent::Step(float elapseSeconds, float realElapseSeconds) {
  // OnUpdate may show or hide entities, so the loop runs over a snapshot of references. One shown
  // during the loop gets its first update in the next Step; one hidden or destroyed meanwhile is
  // skipped.
  std::vector<Ref<EntityLogic>> live;
  for (auto& [id, e] : m_Entities) live.push_back(e.logic);
  for (auto& ref : live) {
    if (EntityLogic* l = ref.Get(); l != nullptr && l->m_bAvailable) l->OnUpdate(elapseSeconds, realElapseSeconds);
  }
}

void EntityComponent::Awake() {
  World* world = GetWorld();
  if (world == nullptr) return;
  // The handler captures this, so the hook must not outlive the component; OnDestroy releases it.
  m_kHook = world->OnPhase(FramePhase::Update, [this, world] {
    Step(world->clock().deltaTime(), world->clock().unscaledDeltaTime());
  });
}

void EntityComponent::OnDestroy() {
  // Released first, so no further Step can run while the entities are taken down.
  m_kHook.Reset();
  std::vector<int> ids;
  for (auto& [id, e] : m_Entities) ids.push_back(id);
  for (int id : ids) InternalHide(id, true, {});
  m_Loading.clear();
  m_Pool.clear();
}

}  // namespace pf
