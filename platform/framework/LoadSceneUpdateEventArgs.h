/*
 * Carries a scene's name, load progress and user data in a pooled event. Repeated progress reports
 * can reuse one instance, provided each is released before the next Create.
 */
#pragma once
// Fired by the scene service while a scene loads.
#include <any>
#include <string>
#include <utility>

#include "platform/framework/BaseEventArgs.h"

namespace pf {

class LoadSceneUpdateEventArgs : public BaseEventArgs {
 public:
  static inline const int EventId = EventClassId<LoadSceneUpdateEventArgs>();
  int Id() const override { return EventId; }

  static LoadSceneUpdateEventArgs* Create(std::string kSceneAssetName, float kProgress, std::any kUserData) {
    auto* e = ReferencePool::Acquire<LoadSceneUpdateEventArgs>();
    e->m_SceneAssetName = std::move(kSceneAssetName);
    e->m_Progress = std::move(kProgress);
    e->m_UserData = std::move(kUserData);
    return e;
  }
  // A new field needs a reset here and an assignment in Create, or a reused instance would show
  // the value of an earlier report.
  void Clear() override {
    m_SceneAssetName = std::string{};
    m_Progress = float{};
    m_UserData = std::any{};
  }

  const std::string& SceneAssetName() const { return m_SceneAssetName; }
  float Progress() const { return m_Progress; }
  const std::any& UserData() const { return m_UserData; }

 private:
  std::string m_SceneAssetName{};
  float m_Progress{};
  std::any m_UserData{};
};

}  // namespace pf
