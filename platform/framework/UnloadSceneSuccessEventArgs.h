/*
 * Carries an unloaded scene's asset name and user data; instances come from ReferencePool through
 * Create and are emptied by Clear for reuse.
 */
#pragma once
// Fired by the scene service when a scene has been unloaded.
#include <any>
#include <string>
#include <utility>

#include "platform/framework/BaseEventArgs.h"

namespace pf {

class UnloadSceneSuccessEventArgs : public BaseEventArgs {
 public:
  static inline const int EventId = EventClassId<UnloadSceneSuccessEventArgs>();
  int Id() const override { return EventId; }

  static UnloadSceneSuccessEventArgs* Create(std::string kSceneAssetName, std::any kUserData) {
    auto* e = ReferencePool::Acquire<UnloadSceneSuccessEventArgs>();
    e->m_SceneAssetName = std::move(kSceneAssetName);
    e->m_UserData = std::move(kUserData);
    return e;
  }
  // Resetting the std::any also destroys the user data held in it, so an idle pooled instance does
  // not hold on to the last event's payload.
  void Clear() override {
    m_SceneAssetName = std::string{};
    m_UserData = std::any{};
  }

  const std::string& SceneAssetName() const { return m_SceneAssetName; }
  const std::any& UserData() const { return m_UserData; }

 private:
  std::string m_SceneAssetName{};
  std::any m_UserData{};
};

}  // namespace pf
