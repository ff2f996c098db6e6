#pragma once
// The small 3D scenes loaded on top of the current scene and shown as full-screen UI: the hero
// preview scenes (loaded by name, entered, hidden, left; never unloaded here) and the stage
// scene. Scenes load through the scene service; their arrival comes with the scene-loaded
// event. Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/engine/LightProbes.h"
#include "platform/framework/EventSubscription.h"
#include "platform/framework/FrameworkComponent.h"

namespace pf {
class BaseEventArgs;
class Light;
}  // namespace pf

namespace hm {

class HeroPreviewScene;

class SubScenesComponent : public pf::FrameworkComponent {
 public:
  using Callback = std::function<void(HeroPreviewScene*)>;
  // Scene names of the game's phases ("" when there is none).
  struct PhaseScenes {
    std::function<std::string()> CurrentSceneName;   // the current phase's scene
    std::function<std::string()> WorldMapSceneName;  // the world-map phase's scene
  };

  struct SceneLoadOperation {
    std::string m_kSceneName;
    bool m_bIsLoading = true;
    pf::Ref<HeroPreviewScene> MKScene;
    std::shared_ptr<pf::LightProbes> m_kLightProbes;
    // Every request made while the scene loads; each is answered once.
    std::vector<Callback> m_kCallback;
  };

  static constexpr const char* kHeroSceneFormat = "Assets/Art/Environment/Map/Map_HeroShow/";
  static constexpr const char* kStageSceneAsset =
      "Assets/Art/Environment/Map/Map_Stage/MoonNight/H_ZavuvezuDodeva_Show.morva";
  static constexpr const char* kStageSceneName = "H_ZavuvezuDodeva_Show";
  static constexpr int kStageSceneOrder = 1200;
  static constexpr int kPreviewLightMask = 4096;  // layer 12 only

  SubScenesComponent() { RegisterAs(this); }

  static void SetPhaseScenes(PhaseScenes scenes);
  // "Assets/Art/Environment/Map/Map_HeroShow/<name>.morva"
  static std::string HeroSceneAsset(std::string_view sceneName);

  void Init();
  void Dispose();
  bool IsSubscribed() const { return m_kSceneLoaded.active(); }

  // A bare scene name; names with a path in them are refused.
  void LoadHeroPreviewScene(const std::string& kSceneName, Callback kCallback);
  bool IsSceneLoaded(const std::string& kSceneName) const;
  bool IsSceneLoading(const std::string& kSceneName) const;
  bool ContainsSceneOperation(const std::string& kSceneName) const;
  HeroPreviewScene* GetHeroPreviewSceneData(const std::string& kSceneName) const;
  std::shared_ptr<pf::LightProbes> GetSceneLightProbes(const std::string& kSceneName) const;

  void Enter3DScene(const std::string& kSceneName);
  void Hide3DScene(const std::string& kSceneName);
  void HideAll3DScene();
  void Leave3DScene(bool bKeepIn3DScene);
  void UnloadAllHeroScene();

  void SetMainSceneLightEnable(bool bEnable);
  void ShowZavuvezuDodevaScene();
  void HideZavuvezuDodevaScene();

  const std::string& FirstSceneName() const { return m_kFirstSceneName; }
  pf::Light* MainSceneLight() const { return m_kMainSceneLight.Get(); }

  void OnDestroy() override;

 private:
  void OnSceneLoaded(void* sender, pf::BaseEventArgs& e);
  void FinishPreviewScene(const std::string& sceneAssetName, const std::string& sceneName);
  const SceneLoadOperation* Find(const std::string& name) const;
  pf::Light* FindMainLight() const;

  std::string m_kFirstSceneName;
  pf::Ref<pf::Light> m_kMainSceneLight;
  std::shared_ptr<pf::LightProbes> m_kMainMapLight;
  std::map<std::string, SceneLoadOperation> m_kSceneOperMap;
  pf::EventSubscription m_kSceneLoaded;
};

}  // namespace hm
