/*
 * Carries the identity of a hidden entity, with the caller's user data, in a pooled event object.
 * Create takes an instance from ReferencePool and fills it; ReferencePool::Release later calls
 * Clear and keeps the instance for the next Create.
 */
#pragma once
// Fired by the entity service when an entity has been hidden.
#include <any>
#include <string>
#include <utility>

#include "platform/framework/BaseEventArgs.h"

namespace pf {

class HideEntityCompleteEventArgs : public BaseEventArgs {
 public:
  static inline const int EventId = EventClassId<HideEntityCompleteEventArgs>();
  int Id() const override { return EventId; }

  // The instance may be a reused one, so every field is assigned here. Release it to the pool
  // rather than deleting it.
  static HideEntityCompleteEventArgs* Create(int kEntityId, std::string kEntityAssetName, std::string kEntityGroupName, std::any kUserData) {
    auto* e = ReferencePool::Acquire<HideEntityCompleteEventArgs>();
    e->m_EntityId = std::move(kEntityId);
    e->m_EntityAssetName = std::move(kEntityAssetName);
    e->m_EntityGroupName = std::move(kEntityGroupName);
    e->m_UserData = std::move(kUserData);
    return e;
  }
  // Dropping the user data here keeps an idle pooled instance from holding on to the caller's
  // object.
  void Clear() override {
    m_EntityId = int{};
    m_EntityAssetName = std::string{};
    m_EntityGroupName = std::string{};
    m_UserData = std::any{};
  }

  int EntityId() const { return m_EntityId; }
  const std::string& EntityAssetName() const { return m_EntityAssetName; }
  const std::string& EntityGroupName() const { return m_EntityGroupName; }
  const std::any& UserData() const { return m_UserData; }

 private:
  int m_EntityId{};
  std::string m_EntityAssetName{};
  std::string m_EntityGroupName{};
  std::any m_UserData{};
};

}  // namespace pf
