/*
 * Carries the scene name, load duration and user data of a finished load in a pooled event, filled
 * by Create and emptied by Clear on its way back to ReferencePool.
 */
#pragma once
// Fired by the scene service when a scene has loaded.
#include <any>
#include <string>
#include <utility>

#include "platform/framework/BaseEventArgs.h"

namespace pf {

class LoadSceneSuccessEventArgs : public BaseEventArgs {
 public:
  static inline const int EventId = EventClassId<LoadSceneSuccessEventArgs>();
  int Id() const override { return EventId; }

  // The strings and user data are taken by value and moved in, so a caller passing temporaries
  // pays for no copy. The returned pointer stays in use until it is released.
  static LoadSceneSuccessEventArgs* Create(std::string kSceneAssetName, float kDuration, std::any kUserData) {
    auto* e = ReferencePool::Acquire<LoadSceneSuccessEventArgs>();
    e->m_SceneAssetName = std::move(kSceneAssetName);
    e->m_Duration = std::move(kDuration);
    e->m_UserData = std::move(kUserData);
    return e;
  }
  void Clear() override {
    m_SceneAssetName = std::string{};
    m_Duration = float{};
    m_UserData = std::any{};
  }

  const std::string& SceneAssetName() const { return m_SceneAssetName; }
  float Duration() const { return m_Duration; }
  const std::any& UserData() const { return m_UserData; }

 private:
  std::string m_SceneAssetName{};
  float m_Duration{};
  std::any m_UserData{};
};

}  // namespace pf
