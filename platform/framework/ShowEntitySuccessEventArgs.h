#pragma once
// Fired by the entity service when a show has completed: the entity is shown with its logic.
#include <any>
#include <string>
#include <utility>

#include "platform/core/Ref.h"
#include "platform/framework/BaseEventArgs.h"
#include "platform/framework/EntityLogic.h"

namespace pf {

class ShowEntitySuccessEventArgs : public BaseEventArgs {
 public:
  static inline const int EventId = EventClassId<ShowEntitySuccessEventArgs>();
  int Id() const override { return EventId; }

  static ShowEntitySuccessEventArgs* Create(int kEntityId, Ref<EntityLogic> kEntity, std::string kEntityAssetName,
                                            std::string kEntityGroupName, std::any kUserData) {
    auto* e = ReferencePool::Acquire<ShowEntitySuccessEventArgs>();
    e->m_EntityId = kEntityId;
    e->m_Entity = std::move(kEntity);
    e->m_EntityAssetName = std::move(kEntityAssetName);
    e->m_EntityGroupName = std::move(kEntityGroupName);
    e->m_UserData = std::move(kUserData);
    return e;
  }
  void Clear() override {
    m_EntityId = 0;
    m_Entity.Reset();
    m_EntityAssetName.clear();
    m_EntityGroupName.clear();
    m_UserData.reset();
  }

  int EntityId() const { return m_EntityId; }
  // The shown logic; null once it was destroyed before the event was handled.
  EntityLogic* Entity() const { return m_Entity.Get(); }
  const std::string& EntityAssetName() const { return m_EntityAssetName; }
  const std::string& EntityGroupName() const { return m_EntityGroupName; }
  const std::any& UserData() const { return m_UserData; }

 private:
  int m_EntityId = 0;
  Ref<EntityLogic> m_Entity;
  std::string m_EntityAssetName;
  std::string m_EntityGroupName;
  std::any m_UserData;
};

}  // namespace pf
