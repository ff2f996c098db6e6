/*
 * Carries the scene name, error text and user data of a failed load in a pooled event. Create
 * fills an instance from ReferencePool, and Clear empties it when it is released for reuse.
 */
#pragma once
// Fired by the scene service when a scene load failed.
#include <any>
#include <string>
#include <utility>

#include "platform/framework/BaseEventArgs.h"

namespace pf {

class LoadSceneFailureEventArgs : public BaseEventArgs {
 public:
  static inline const int EventId = EventClassId<LoadSceneFailureEventArgs>();
  int Id() const override { return EventId; }

  static LoadSceneFailureEventArgs* Create(std::string kSceneAssetName, std::string kErrorMessage, std::any kUserData) {
    auto* e = ReferencePool::Acquire<LoadSceneFailureEventArgs>();
    e->m_SceneAssetName = std::move(kSceneAssetName);
    e->m_ErrorMessage = std::move(kErrorMessage);
    e->m_UserData = std::move(kUserData);
    return e;
  }
  // Runs inside ReferencePool::Release, before the instance joins the free list. References
  // obtained from the accessors show emptied strings afterwards, so copy what must outlive the
  // event.
  void Clear() override {
    m_SceneAssetName = std::string{};
    m_ErrorMessage = std::string{};
    m_UserData = std::any{};
  }

  const std::string& SceneAssetName() const { return m_SceneAssetName; }
  const std::string& ErrorMessage() const { return m_ErrorMessage; }
  const std::any& UserData() const { return m_UserData; }

 private:
  std::string m_SceneAssetName{};
  std::string m_ErrorMessage{};
  std::any m_UserData{};
};

}  // namespace pf
