/*
 * Drives the frame and owns the scenes. Step advances the clock, drains the main-thread queue and
 * runs the phases in a fixed order, with component passes ahead of the hooks of the same phase and
 * queued destroys last. Live components share one vector walked by index: removal leaves a null
 * hole, additions go to the end and wait for a later pass, and compaction waits until no walk is
 * running. PhaseHooks does the same with an alive flag. Exceptions from hooks and component
 * callbacks are logged, so the rest of the frame still runs.
 */
#include "platform/core/World.h"

#include <algorithm>
#include <exception>

#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/PhaseHooks.h"

namespace pf {

namespace detail {

uint64_t PhaseHooks::Add(FramePhase phase, std::function<void()> fn) {
  // The low four bits hold the phase, so Remove can pick the list without a search: sequence 3 in
  // phase 5 gives 0x35. This leaves room for 16 phases. As nextSeq starts at 1, early ids are not
  // 0, which PhaseHook reads as empty.
  uint64_t id = (nextSeq++ << 4) | static_cast<uint64_t>(phase);
  lists[static_cast<int>(phase)].entries.push_back({id, std::move(fn), true});
  return id;
}

void PhaseHooks::Remove(uint64_t id) {
  List& l = lists[id & 0xF];
  for (auto& e : l.entries) {
    if (e.id == id && e.alive) {
      e.alive = false;
      ++l.dead;
      break;
    }
  }
  // During a run the entry is just flagged. Erasing it could destroy the function being executed
  // and would shift the indices that Run is using.
  if (l.running == 0) Compact(l);
}

void PhaseHooks::Run(FramePhase phase) {
  List& l = lists[static_cast<int>(phase)];
  const size_t n = l.entries.size();
  ++l.running;
  for (size_t i = 0; i < n; ++i) {
    Entry& e = l.entries[i];
    if (!e.alive) continue;
    try {
      e.fn();
    } catch (const std::exception& ex) {
      Log::Error(Cat("[World.Step] ", FramePhaseName(phase), " callback threw: ", ex.what()));
    } catch (...) {
      Log::Error(Cat("[World.Step] ", FramePhaseName(phase), " callback threw"));
    }
  }
  --l.running;
  if (l.running == 0) Compact(l);
}

void PhaseHooks::Compact(List& l) {
  if (l.dead == 0) return;
  std::erase_if(l.entries, [](const Entry& e) { return !e.alive; });
  l.dead = 0;
}

}  // namespace detail

namespace {

std::vector<World*>& Worlds() {
  static std::vector<World*> worlds;
  return worlds;
}
World* g_current = nullptr;

template <typename F>
void Guarded(const char* what, Component* c, F&& f) {
  try {
    f();
  } catch (const std::exception& ex) {
    Log::Error(Cat("[World.Step] ", what, " of ", c->name(), " threw: ", ex.what()));
  } catch (...) {
    Log::Error(Cat("[World.Step] ", what, " of ", c->name(), " threw"));
  }
}

}  // namespace

World::World() : hooks_(std::make_shared<detail::PhaseHooks>()) {
  Worlds().push_back(this);
  g_current = this;
  active_ = CreateScene("Main");
}

World::~World() {
  World* saved = g_current;
  // The previous current world is put back at the end, unless it is this one.
  g_current = this;  // callbacks during teardown see this world
  for (auto& s : scenes_) {
    // Cleared before the nodes go, so that MoveToScene refuses this scene as a target when a
    // callback tries to move a node into it.
    s->loaded_ = false;
    s->DestroyAll();
  }
  if (ddol_) {
    ddol_->loaded_ = false;
    ddol_->DestroyAll();
  }
  scenes_.clear();
  ddol_.reset();
  // Drops the world's strong reference, so the weak pointers in surviving PhaseHook handles expire
  // and their Reset has nothing to remove.
  hooks_.reset();
  for (Component* c : live_)
    if (c) c->world_ = nullptr;
  auto& ws = Worlds();
  std::erase(ws, this);
  // When the current world goes away, the most recently created one that remains takes over.
  g_current = saved == this ? (ws.empty() ? nullptr : ws.back()) : saved;
}

World* World::Current() { return g_current; }
void World::SetCurrent(World* world) { g_current = world; }

PhaseHook World::OnPhase(FramePhase phase, std::function<void()> callback) {
  if (!callback) return {};
  return PhaseHook(hooks_, hooks_->Add(phase, std::move(callback)));
}

void World::Run(int frames, float dt) {
  for (int i = 0; i < frames; ++i) Step(dt);
}

void World::Step(float dt) {
  if (stepping_) {
    Log::Error("[World.Step] called while a frame is running");
    return;
  }
  stepping_ = true;
  clock_.BeginFrame(dt);
  MainThread::Drain();

  phase_ = FramePhase::Input;
  hooks_->Run(phase_);

  phase_ = FramePhase::FixedUpdate;
  // The number of steps is read once. Each step runs the component pass and then the hooks, so
  // hooks see the state after that step.
  for (int steps = clock_.FixedStepsDue(); steps > 0; --steps) {
    clock_.BeginFixedStep();
    RunFixedUpdate();
    hooks_->Run(phase_);
  }
  clock_.EndFixedSteps();

  for (FramePhase p : {FramePhase::Procedures, FramePhase::Network, FramePhase::Events, FramePhase::Timers,
                       FramePhase::LuaUpdate}) {
    phase_ = p;
    hooks_->Run(p);
  }

  phase_ = FramePhase::Update;
  RunUpdate();
  hooks_->Run(phase_);

  phase_ = FramePhase::Animation;
  hooks_->Run(phase_);

  phase_ = FramePhase::LateUpdate;
  RunLateUpdate();
  hooks_->Run(phase_);

  phase_ = FramePhase::EndOfFrame;
  hooks_->Run(phase_);
  RunDeferredDestroys();

  phase_ = FramePhase::Input;
  stepping_ = false;
}

// Component passes -------------------------------------------------------------------------

void World::AddLive(Component* c) {
  c->world_ = this;
  // The stored index lets RemoveLive find the component without a search; CompactLive has to keep
  // it up to date.
  c->updateIndex_ = static_cast<int>(live_.size());
  live_.push_back(c);
  if (!c->started_) startQueue_.push_back(Ref<Component>(c));
}

void World::RemoveLive(Component* c) {
  if (c->world_ != this) return;
  if (c->updateIndex_ >= 0 && c->updateIndex_ < static_cast<int>(live_.size()) && live_[c->updateIndex_] == c) {
    live_[c->updateIndex_] = nullptr;
    ++liveHoles_;
  }
  c->updateIndex_ = -1;
  c->world_ = nullptr;
  // Compacts when more than 32 holes make up over half the vector: of 100 entries, 50 holes stay
  // and 51 trigger it. During a walk it must wait, since moving entries would make the walk skip
  // some.
  if (updateDepth_ == 0 && liveHoles_ > 32 && liveHoles_ * 2 > static_cast<int>(live_.size())) CompactLive();
}

void World::CompactLive() {
  size_t out = 0;
  for (size_t i = 0; i < live_.size(); ++i) {
    Component* c = live_[i];
    if (!c) continue;
    c->updateIndex_ = static_cast<int>(out);
    live_[out++] = c;
  }
  live_.resize(out);
  liveHoles_ = 0;
}

void World::RunStarts() {
  if (startQueue_.empty()) return;
  // Swapping gives the loop a stable list. Components that a Start call enables are queued in
  // startQueue_ and wait for the next RunStarts.
  starting_.swap(startQueue_);
  for (auto& r : starting_) {
    Component* c = r.Get();
    // A component enabled, disabled and enabled again may be queued twice, and started_ keeps
    // Start to one call. One that is not live is dropped here, and AddLive queues it again later.
    if (!c || c->started_ || !c->live_) continue;
    // Set before the call, so a Start that throws is not repeated.
    c->started_ = true;
    Guarded("Start", c, [c] { c->Start(); });
  }
  starting_.clear();
}

template <typename F>
void World::ForEachLive(const char* what, F&& call) {
  ++updateDepth_;
  // The count is fixed up front, and live_[i] is read anew on each pass because an addition may
  // reallocate the vector.
  const size_t n = live_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = live_[i];
    if (!c || !c->started_) continue;
    Guarded(what, c, [&] { call(c); });
  }
  --updateDepth_;
  if (updateDepth_ == 0 && liveHoles_ > 0) CompactLive();
}

void World::RunFixedUpdate() {
  RunStarts();
  ForEachLive("FixedUpdate", [](Component* c) { c->FixedUpdate(); });
}

void World::RunUpdate() {
  RunStarts();
  ForEachLive("Update", [](Component* c) { c->Update(); });
}

// Starts nothing itself, so a component first enabled during Update gets its first LateUpdate in
// the next frame.
void World::RunLateUpdate() {
  ForEachLive("LateUpdate", [](Component* c) { c->LateUpdate(); });
}

// Destruction ------------------------------------------------------------------------------

void World::QueueDestroy(Object* o) {
  o->destroyPending_ = true;
  // Kept as a Ref, so an object that is already gone when its turn comes reads null and is
  // skipped.
  pendingDestroy_.push_back(Ref<Object>(o));
}

void World::RunDeferredDestroys() {
  // Destroys requested by OnDisable/OnDestroy run in the same pass.
  for (int round = 0; !pendingDestroy_.empty() && round < 64; ++round) {
    // New requests go into the emptied pendingDestroy_ while this batch is walked. Whatever is
    // left after 64 rounds stays queued for the next frame.
    destroying_.swap(pendingDestroy_);
    for (auto& r : destroying_)
      if (Object* o = r.Get()) DestroyImmediate(o);
    destroying_.clear();
  }
}

// Scenes -----------------------------------------------------------------------------------

Scene* World::CreateScene(std::string name, std::string path) {
  auto s = std::make_unique<Scene>(this, std::move(name), std::move(path));
  s->handle_ = nextSceneHandle_++;
  Scene* raw = s.get();
  scenes_.push_back(std::move(s));
  return raw;
}

bool World::UnloadScene(Scene* scene) {
  if (!scene || scene == ddol_.get()) {
    Log::Error("[World.UnloadScene] not an unloadable scene");
    return false;
  }
  auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](auto& s) { return s.get() == scene; });
  if (it == scenes_.end()) {
    Log::Error("[World.UnloadScene] scene is not loaded");
    return false;
  }
  // One scene has to remain so that active_ can fall back to scenes_.front().
  if (scenes_.size() == 1) {
    Log::Error(Cat("[World.UnloadScene] ", scene->name(), " is the last loaded scene"));
    return false;
  }
  scene->loaded_ = false;
  scene->DestroyAll();
  // Searched again because callbacks may have created scenes, which can invalidate the earlier
  // iterator.
  it = std::find_if(scenes_.begin(), scenes_.end(), [&](auto& s) { return s.get() == scene; });
  // Held until the function returns, so the scene is deleted after active_ has stopped pointing to
  // it.
  auto owned = std::move(*it);
  scenes_.erase(it);
  if (active_ == scene) active_ = scenes_.front().get();
  return true;
}

bool World::SetActiveScene(Scene* scene) {
  for (auto& s : scenes_) {
    if (s.get() == scene) {
      active_ = scene;
      return true;
    }
  }
  Log::Error("[World.SetActiveScene] scene is not loaded");
  return false;
}

Scene* World::GetSceneAt(int index) const {
  if (index < 0 || index >= sceneCount()) return nullptr;
  return scenes_[index].get();
}

Scene* World::GetSceneByName(std::string_view name) const {
  for (auto& s : scenes_)
    if (s->name() == name) return s.get();
  return nullptr;
}

Scene* World::GetSceneByPath(std::string_view path) const {
  for (auto& s : scenes_)
    if (s->path() == path) return s.get();
  return nullptr;
}

// Created on first use and kept outside scenes_, so the lookups by index, name and path do not
// return it and UnloadScene refuses it.
Scene* World::DontDestroyOnLoadScene() {
  if (!ddol_) {
    ddol_ = std::make_unique<Scene>(this, "DontDestroyOnLoad", "");
    ddol_->handle_ = nextSceneHandle_++;
  }
  return ddol_.get();
}

bool World::MoveToScene(Node* n, Scene* scene) {
  if (!n || !scene || n->destroyed()) return false;
  // The whole tree moves, even when n is a node deep inside it.
  Node* root = n->root();
  Scene* from = root->scene_;
  if (!from) {
    Log::Error(Cat("[World.MoveToScene] ", root->name(), " is in no scene"));
    return false;
  }
  if (from == scene) return true;
  if (scene->world() != this || !scene->isLoaded()) {
    Log::Error(Cat("[World.MoveToScene] target of ", root->name(), " is not a loaded scene"));
    return false;
  }
  scene->AddRoot(from->TakeRoot(root));
  return true;
}

// Searches the scenes in order, then the DontDestroyOnLoad scene, and returns an active node or
// null. "/A/B/C" tries only roots named A and looks for "B/C" below them; "A/B/C" may begin at any
// active node named A.
Node* World::FindNode(std::string_view path) const {
  if (path.empty()) return nullptr;
  std::vector<Scene*> all;
  for (auto& s : scenes_) all.push_back(s.get());
  if (ddol_) all.push_back(ddol_.get());

  bool absolute = path.front() == '/';
  if (absolute) path.remove_prefix(1);
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);

  auto match = [&](Node* n) -> Node* {
    if (n->name() != first) return nullptr;
    Node* hit = rest.empty() ? n : n->Find(rest);
    // An inactive hit counts as no match, so the search goes on to other candidates.
    return hit && hit->activeInHierarchy() ? hit : nullptr;
  };
  for (Scene* s : all) {
    for (auto& r : s->roots_) {
      if (absolute) {
        if (Node* hit = match(r.get())) return hit;
        continue;
      }
      // Depth first over active nodes.
      std::vector<Node*> stack{r.get()};
      while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (!n->activeInHierarchy()) continue;
        if (Node* hit = match(n)) return hit;
        // Pushed in reverse so that the first child is popped first and siblings are visited in
        // order.
        for (int i = n->childCount() - 1; i >= 0; --i) stack.push_back(n->GetChild(i));
      }
    }
  }
  return nullptr;
}

}  // namespace pf
