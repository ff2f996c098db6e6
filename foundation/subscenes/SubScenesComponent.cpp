/*
 * Keeps a record for each requested preview scene and drives it from the request through arrival
 * to showing and hiding. A request stores the record and asks the scene service for the scene; the
 * scene-loaded event then finds the record by scene name, takes the preview component from the
 * first root, hides it and answers the waiting callbacks. Init must have subscribed before a scene
 * arrives, or its record stays in the loading state. The stage scene has no record: its arrival
 * makes it active and turns the main light off, and hiding it brings light and probes back.
 */
#include "foundation/subscenes/SubScenesComponent.h"

#include <utility>
#include <vector>

#include "foundation/entry/GameEntry.h"
#include "foundation/subscenes/HeroPreviewScene.h"
#include "platform/core/HookTables.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/engine/Light.h"
#include "platform/engine/LightmapSettings.h"
#include "platform/framework/AssetLoader.h"
#include "platform/framework/EventComponent.h"
#include "platform/framework/LoadSceneSuccessEventArgs.h"
#include "platform/framework/SceneComponent.h"

namespace hm {
namespace {

// Built on first use, so the hooks can be reached during static initialization too.
SubScenesComponent::PhaseScenes& Phases() {
  static SubScenesComponent::PhaseScenes scenes;
  return scenes;
}

[[maybe_unused]] const bool kListed = pf::HookTables::Add("SubScenesComponent", [] {
  return std::vector<pf::HookTables::Entry>{
      {"CurrentSceneName", static_cast<bool>(Phases().CurrentSceneName)},
      {"WorldMapSceneName", static_cast<bool>(Phases().WorldMapSceneName)},
  };
});

// An unset hook reads the same as a phase without a scene.
std::string Ask(const std::function<std::string()>& source) { return source ? source() : std::string(); }

// A bare scene name: not empty, no folder separators, no "..".
bool IsBareSceneName(std::string_view name) {
  // The name goes straight into an asset path. "H_Ann" passes, "a/b" does not, and the last test
  // also turns away a name like "a..b".
  return !name.empty() && name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos &&
         name.find("..") == std::string_view::npos;
}

}  // namespace

void SubScenesComponent::SetPhaseScenes(PhaseScenes scenes) { Phases() = std::move(scenes); }

std::string SubScenesComponent::HeroSceneAsset(std::string_view sceneName) {
  return pf::Cat(kHeroSceneFormat, sceneName, ".morva");
}

void SubScenesComponent::Init() {
  // A repeated call keeps the subscription it has, so an arrival is not handled twice.
  if (m_kSceneLoaded.active()) return;
  pf::EventComponent* event = GameEntry::Event();
  if (event == nullptr) {
    pf::Log::Error("[SubScenesComponent.Init] There is no event service.");
    return;
  }
  m_kSceneLoaded = pf::EventSubscription(*event, pf::LoadSceneSuccessEventArgs::EventId,
                                         pf::EventHandler::Of<&SubScenesComponent::OnSceneLoaded>(this));
}

// Stops listening for arrivals but keeps the records; Init may subscribe again afterwards.
void SubScenesComponent::Dispose() { m_kSceneLoaded.Reset(); }

void SubScenesComponent::OnDestroy() { Dispose(); }

const SubScenesComponent::SceneLoadOperation* SubScenesComponent::Find(const std::string& name) const {
  auto it = m_kSceneOperMap.find(name);
  return it == m_kSceneOperMap.end() ? nullptr : &it->second;
}

bool SubScenesComponent::IsSceneLoaded(const std::string& kSceneName) const {
  const SceneLoadOperation* op = Find(kSceneName);
  // A scene that arrived without a preview component, or whose component was destroyed since, is
  // neither loading nor loaded although its record is still there.
  return op != nullptr && !op->m_bIsLoading && op->MKScene.Get() != nullptr;
}

bool SubScenesComponent::IsSceneLoading(const std::string& kSceneName) const {
  const SceneLoadOperation* op = Find(kSceneName);
  return op != nullptr && op->m_bIsLoading;
}

bool SubScenesComponent::ContainsSceneOperation(const std::string& kSceneName) const {
  return Find(kSceneName) != nullptr;
}

HeroPreviewScene* SubScenesComponent::GetHeroPreviewSceneData(const std::string& kSceneName) const {
  if (kSceneName.empty() || !IsSceneLoaded(kSceneName)) return nullptr;
  return Find(kSceneName)->MKScene.Get();
}

std::shared_ptr<pf::LightProbes> SubScenesComponent::GetSceneLightProbes(const std::string& kSceneName) const {
  if (!IsSceneLoaded(kSceneName)) return nullptr;
  return Find(kSceneName)->m_kLightProbes;
}

void SubScenesComponent::LoadHeroPreviewScene(const std::string& kSceneName, Callback kCallback) {
  if (!IsBareSceneName(kSceneName)) {
    pf::Log::Error(pf::Cat("[SubScenesComponent.LoadHeroPreviewScene] Invalid scene name '", kSceneName, "'."));
    return;
  }
  // A loaded scene is answered before this call returns; otherwise the answer comes from the
  // scene-loaded event.
  if (IsSceneLoaded(kSceneName)) {
    pf::Log::Warning(pf::Cat("The scene:", kSceneName, " just loaded."));
    if (kCallback) kCallback(GetHeroPreviewSceneData(kSceneName));
    return;
  }
  auto it = m_kSceneOperMap.find(kSceneName);
  if (it != m_kSceneOperMap.end() && it->second.m_bIsLoading) {
    // One load answers every request made meanwhile.
    if (kCallback) it->second.m_kCallback.push_back(std::move(kCallback));
    return;
  }
  SceneLoadOperation op;
  op.m_kSceneName = kSceneName;
  if (kCallback) op.m_kCallback.push_back(std::move(kCallback));
  // This also replaces the record of an earlier load that ended without a living preview, so such
  // a scene can be requested again. The record must be in place before the scene arrives, because
  // the event handler looks it up.
  m_kSceneOperMap[kSceneName] = std::move(op);
  pf::SceneComponent* scene = GameEntry::Scene();
  if (scene == nullptr) {
    pf::Log::Error("[SubScenesComponent.LoadHeroPreviewScene] There is no scene service.");
    return;
  }
  const std::string asset = HeroSceneAsset(kSceneName);
  scene->LoadScene(asset, 0, std::any{});
  scene->SetSceneOrder(asset, 0);
}

void SubScenesComponent::OnSceneLoaded(void*, pf::BaseEventArgs& e) {
  auto* loaded = dynamic_cast<pf::LoadSceneSuccessEventArgs*>(&e);
  if (loaded == nullptr) return;
  // Brings the asset path back to the bare name that keys the map, so ".../H_Ann.morva" finds the
  // record "H_Ann".
  const std::string name = pf::AssetLoader::SceneNameOf(loaded->SceneAssetName());
  if (m_kSceneOperMap.count(name) != 0) {
    FinishPreviewScene(loaded->SceneAssetName(), name);
  } else if (name == kStageSceneName) {
    if (pf::SceneComponent* scene = GameEntry::Scene()) scene->SetActiveScene(name);
    SetMainSceneLightEnable(false);
  }
}

void SubScenesComponent::FinishPreviewScene(const std::string& sceneAssetName, const std::string& sceneName) {
  SceneLoadOperation& op = m_kSceneOperMap[sceneName];
  // Cleared before the checks below, so a scene that turns out to be unusable does not count as
  // loading forever and block a new request.
  op.m_bIsLoading = false;
  pf::World* world = GetWorld();
  pf::Scene* scene = world != nullptr ? world->GetSceneByPath(sceneAssetName) : nullptr;
  if (scene == nullptr && world != nullptr) scene = world->GetSceneByName(sceneName);
  if (scene == nullptr || scene->rootCount() == 0) return;
  auto* preview = scene->GetRoot(0)->GetComponent<HeroPreviewScene>();
  if (preview == nullptr) {
    pf::Log::Error("ERROR!!! Can not found 'HeroPreviewSceneData' at SceneRoot.");
    return;
  }
  if (pf::Node* lights = preview->m_LightsRoot.Get()) {
    if (pf::Light* light = lights->GetComponentInChildren<pf::Light>(true)) light->cullingMask = kPreviewLightMask;
  }
  pf::Log::Debug(pf::Cat("[_onHeroSceneLoaded] Loaded Hero Preview Scene:", sceneName));
  // A preview arrives hidden even if it was entered while still loading; it takes a later
  // Enter3DScene to show it.
  preview->SetEnable(false);
  if (pf::SceneComponent* scenes = GameEntry::Scene()) scenes->SetActiveScene(sceneName);
  // From here on the scene counts as loaded, so a callback can already look it up or enter it.
  op.MKScene = preview;
  op.m_kLightProbes = pf::LightmapSettings::lightProbes;
  // Callbacks may change the map; each is called once with a live scene.
  std::vector<Callback> callbacks = std::move(op.m_kCallback);
  op.m_kCallback.clear();
  // Read again for each callback, since an earlier one may have destroyed the preview. The record
  // is not touched any more from here, because a callback may have erased it.
  pf::Ref<HeroPreviewScene> ref(preview);
  for (Callback& callback : callbacks) {
    if (callback) callback(ref.Get());
  }
}

void SubScenesComponent::Enter3DScene(const std::string& kSceneName) {
  // The names are copied first, because the preview hooks called in the loop may change the map.
  std::vector<std::string> names;
  for (const auto& [name, op] : m_kSceneOperMap) names.push_back(name);
  for (const std::string& name : names) {
    if (name != kSceneName) {
      Hide3DScene(name);
      continue;
    }
    const SceneLoadOperation* op = Find(name);
    HeroPreviewScene* preview = op != nullptr ? op->MKScene.Get() : nullptr;
    // A scene that has not arrived shows nothing and starts no visit, though the others are hidden
    // all the same.
    if (preview == nullptr) continue;
    bool first = false;
    // An empty first name means that no visit is under way. Entering A, B and A again passes true,
    // false and false, and FirstEnter3DScene runs only for the first A.
    if (m_kFirstSceneName.empty()) {
      m_kFirstSceneName = name;
      first = true;
      preview->FirstEnter3DScene();
    }
    pf::Ref<HeroPreviewScene> ref(preview);
    if (HeroPreviewScene* live = ref.Get()) live->Enter3DSceneUI(name, std::vector<std::any>{std::any(first)});
  }
}

void SubScenesComponent::Hide3DScene(const std::string& kSceneName) {
  auto it = m_kSceneOperMap.find(kSceneName);
  if (it == m_kSceneOperMap.end()) return;
  if (it->second.m_bIsLoading) {
    // The load itself cannot be called back here, so only its waiting callbacks are dropped.
    // Requests made after this are answered as usual.
    it->second.m_kCallback.clear();
    return;
  }
  if (HeroPreviewScene* preview = GetHeroPreviewSceneData(kSceneName)) preview->SetEnable(false);
}

void SubScenesComponent::HideAll3DScene() {
  std::vector<std::string> names;
  for (const auto& [name, op] : m_kSceneOperMap) names.push_back(name);
  for (const std::string& name : names) Hide3DScene(name);
}

// Ends the visit. Only the scene that started it gets Leave3DSceneUI, even when another one is
// showing; the rest are just hidden. Clearing the name lets the next entry start a new visit.
void SubScenesComponent::Leave3DScene(bool bKeepIn3DScene) {
  if (HeroPreviewScene* first = GetHeroPreviewSceneData(m_kFirstSceneName)) first->Leave3DSceneUI(bKeepIn3DScene);
  HideAll3DScene();
  m_kFirstSceneName.clear();
}

// Forgets the records and their waiting callbacks, but leaves the scenes to the scene service. A
// preview that arrives after this finds no record and is ignored.
void SubScenesComponent::UnloadAllHeroScene() { m_kSceneOperMap.clear(); }

pf::Light* SubScenesComponent::FindMainLight() const {
  const std::string sceneName = Ask(Phases().CurrentSceneName);
  if (sceneName.empty()) {
    pf::Log::Error("[SubScenesComponent] GetMainLight Fail");
    return nullptr;
  }
  pf::World* world = GetWorld();
  pf::Scene* scene = world != nullptr ? world->GetSceneByName(sceneName) : nullptr;
  if (scene == nullptr) return nullptr;
  for (pf::Node* root : scene->GetRootNodes()) {
    if (pf::Light* light = root->GetComponentInChildren<pf::Light>(true)) return light;
  }
  return nullptr;
}

void SubScenesComponent::SetMainSceneLightEnable(bool bEnable) {
  // The reference reads null once the light is destroyed, which leads to a new search. The search
  // goes by the phase's scene name, so it finds the right light even while the stage scene is the
  // active one.
  if (m_kMainSceneLight.Get() == nullptr) m_kMainSceneLight = FindMainLight();
  if (pf::Light* light = m_kMainSceneLight.Get()) light->SetEnabled(bEnable);
}

void SubScenesComponent::ShowZavuvezuDodevaScene() {
  // Saved before being cleared, so that HideZavuvezuDodevaScene can put the map's probes back.
  m_kMainMapLight = pf::LightmapSettings::lightProbes;
  pf::LightmapSettings::lightProbes.reset();
  pf::SceneComponent* scene = GameEntry::Scene();
  if (scene == nullptr) {
    pf::Log::Error("[SubScenesComponent.ShowZavuvezuDodevaScene] There is no scene service.");
    return;
  }
  scene->LoadScene(kStageSceneAsset, 0, std::any(false));
  scene->SetSceneOrder(kStageSceneAsset, kStageSceneOrder);
}

void SubScenesComponent::HideZavuvezuDodevaScene() {
  if (pf::SceneComponent* scene = GameEntry::Scene()) {
    scene->UnloadScene(kStageSceneAsset);
    const std::string worldMap = Ask(Phases().WorldMapSceneName);
    if (!worldMap.empty()) scene->SetActiveScene(worldMap);
  }
  pf::LightmapSettings::lightProbes = m_kMainMapLight;
  SetMainSceneLightEnable(true);
  // Dropped only after the light is on again; the next switch then searches in whatever scene the
  // phase has by that time.
  m_kMainSceneLight.Reset();
}

}  // namespace hm
