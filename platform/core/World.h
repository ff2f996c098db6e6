#pragma once
// The frame loop, its clock and the loaded scenes. World::Current() is the world in use;
// the most recently constructed world becomes current. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/FramePhase.h"
#include "platform/core/PhaseHook.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"

namespace pf {

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World* Current();
  static void SetCurrent(World* world);

  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }

  // One frame of unscaled length dt: drains MainThread, then each FramePhase in order.
  // FixedUpdate runs once per accumulated fixed step: pending Starts, components'
  // FixedUpdate, then the phase's hooks. Update: pending Starts, components' Update, hooks.
  // LateUpdate: components, then hooks. EndOfFrame: hooks, then deferred destroys.
  void Step(float dt);
  // Steps n frames of dt.
  void Run(int frames, float dt);
  bool inStep() const { return stepping_; }
  FramePhase currentPhase() const { return phase_; }

  // callback runs every frame in phase, after the callbacks hooked before it.
  // Hooks added while their phase runs start with the next frame.
  [[nodiscard]] PhaseHook OnPhase(FramePhase phase, std::function<void()> callback);

  // Scenes ------------------------------------------------------------------------------
  // A new empty loaded scene. The world starts with one active scene, "Main".
  Scene* CreateScene(std::string name, std::string path = {});
  // Destroys its nodes at once and removes it; the first other loaded scene becomes active
  // when it was. Refused for the last scene and the don't-destroy-on-load scene.
  bool UnloadScene(Scene* scene);
  Scene* activeScene() const { return active_; }
  bool SetActiveScene(Scene* scene);
  int sceneCount() const { return static_cast<int>(scenes_.size()); }
  Scene* GetSceneAt(int index) const;
  Scene* GetSceneByName(std::string_view name) const;
  Scene* GetSceneByPath(std::string_view path) const;
  // Moves a root node (or the root of n's tree) to another scene.
  bool MoveToScene(Node* n, Scene* scene);
  // The scene that survives scene changes (created on first use, not counted as loaded
  // by sceneCount/GetSceneAt).
  Scene* DontDestroyOnLoadScene();
  void DontDestroyOnLoad(Node* n) { MoveToScene(n, DontDestroyOnLoadScene()); }

  // Across every loaded scene and the don't-destroy-on-load scene.
  template <typename T>
  T* FindFirstObjectOfType(bool includeInactive = false) const {
    for (auto& s : scenes_)
      if (auto* t = s->FindFirstObjectOfType<T>(includeInactive)) return t;
    if (ddol_) return ddol_->FindFirstObjectOfType<T>(includeInactive);
    return nullptr;
  }
  template <typename T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (auto& s : scenes_) s->FindObjectsOfType<T>(out, includeInactive);
    if (ddol_) ddol_->FindObjectsOfType<T>(out, includeInactive);
    return out;
  }
  // Active node by name, by "a/b" path below any root, or by "/root/a/b" absolute path.
  Node* FindNode(std::string_view path) const;

 private:
  friend class Node;
  friend class Component;
  friend void Destroy(Object* object);
  friend void DestroyImmediate(Object* object);

  void RunStarts();
  template <typename F>
  void ForEachLive(const char* what, F&& call);
  void RunUpdate();
  void RunLateUpdate();
  void RunFixedUpdate();
  void RunDeferredDestroys();
  void CompactLive();
  void AddLive(Component* c);
  void RemoveLive(Component* c);
  void QueueDestroy(Object* o);

  Clock clock_;
  std::shared_ptr<detail::PhaseHooks> hooks_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  std::unique_ptr<Scene> ddol_;
  Scene* active_ = nullptr;
  std::vector<Component*> live_;  // enabled and active components, in enable order
  int liveHoles_ = 0;
  int updateDepth_ = 0;
  std::vector<Ref<Component>> startQueue_;
  std::vector<Ref<Component>> starting_;
  std::vector<Ref<Object>> pendingDestroy_;
  std::vector<Ref<Object>> destroying_;
  FramePhase phase_ = FramePhase::Input;
  bool stepping_ = false;
  int nextSceneHandle_ = 1;
};

// FindFirstObjectOfType on World::Current(); nullptr without a world.
template <typename T>
T* FindFirstObjectOfType(bool includeInactive = false) {
  World* w = World::Current();
  return w ? w->FindFirstObjectOfType<T>(includeInactive) : nullptr;
}

}  // namespace pf
