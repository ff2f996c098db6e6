/*
 * Builds a steppable world for the phase tests and takes it down again. Build has to run before
 * the stepping and query helpers: it hangs the services on one node, answers table loads from
 * memory and then activates the node. Tests fire events and step until a condition holds. The
 * current world, enter observer, hooks and main-thread queue are process-wide, so two such worlds
 * must not be alive at once.
 */
#pragma once
// A world with the services the phases use, stepped with a fixed dt. Forms are in-memory
// templates; configuration tables are answered from `tables` (view -> rows JSON text).
#include <any>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "foundation/config/GameConfigComponent.h"
#include "foundation/entry/GameEntry.h"
#include "foundation/time/RoutineComponent.h"
#include "foundation/time/TimeComponent.h"
#include "foundation/time/TimerComponent.h"
#include "link/procedure/GameProcedures.h"
#include "link/procedure/ProcedureBase.h"
#include "link/procedure/ProcedureServices.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/framework/AssetLoader.h"
#include "platform/framework/BaseComponent.h"
#include "platform/framework/EntityComponent.h"
#include "platform/framework/EventComponent.h"
#include "platform/framework/ProcedureComponent.h"
#include "platform/framework/SceneComponent.h"
#include "platform/framework/SoundComponent.h"
#include "platform/framework/UIComponent.h"
#include "platform/framework/UIFormLogic.h"

namespace hm::test {

// Twenty frames make one second of world time, so the default limit of 400 frames in StepUntil is
// 20 seconds.
constexpr float kDt = 0.05f;

struct PhaseWorld {
  pf::World world;
  pf::Node* root = nullptr;
  pf::BaseComponent* base = nullptr;
  pf::ProcedureComponent* procedure = nullptr;
  GameConfigComponent* cfg = nullptr;
  // Phase names in order of entry, repeats included.
  std::vector<std::string> entered;
  std::map<std::string, std::string> tables;  // view -> {"rows": [...]}
  std::vector<std::string> luaSnippets;

  // entrance: the phase the machine starts in; configure: before the services wake.
  template <typename TEntrance>
  void Build(std::vector<std::string> settings = {"OnlineDB=false", "NeedLog=false"}) {
    // Drops work that an earlier test left in the queue before this thread takes the main-thread
    // role.
    pf::MainThread::Clear();
    pf::MainThread::BindToCurrentThread();
    pf::Log::SetConsoleLevel(pf::LogLevel::Fatal);
    // World time then follows the steps and not the wall clock, which keeps timed behaviour
    // repeatable.
    world.clock().UseSteppedSources();
    pf::World::SetCurrent(&world);
    root = pf::Node::Create("Services");
    // Kept inactive while components are added, so that none wakes before the settings, groups,
    // entrance phase and table loader are in place.
    root->SetActive(false);
    root->AddComponent<GameEntry>();
    base = root->AddComponent<pf::BaseComponent>();
    base->ApplyOverrides(settings);
    root->AddComponent<pf::EntityComponent>();
    root->AddComponent<pf::EventComponent>();
    procedure = root->AddComponent<pf::ProcedureComponent>();
    GameProcedures::AddTo(*procedure);
    procedure->SetEntranceProcedure<TEntrance>();
    root->AddComponent<pf::SceneComponent>();
    root->AddComponent<pf::SoundComponent>()->AddSoundGroup("BGM");
    root->AddComponent<pf::UIComponent>()->AddUIGroup("Default");
    root->AddComponent<TimerComponent>();
    cfg = root->AddComponent<GameConfigComponent>();
    // The view is the file name up to its first dot: a path ending in "/db/battle_scenes.json"
    // gives "battle_scenes". A table path without an entry in `tables` answers with no rows, while
    // a path outside /db/ fails as missing.
    cfg->SetTextAssetLoader([this](const std::string& asset, GameConfigComponent::TextLoaded done) {
      std::string view = asset.substr(asset.rfind('/') + 1);
      view = view.substr(0, view.find('.'));
      auto it = tables.find(view);
      std::string text = it != tables.end() ? it->second : std::string(R"({"rows": []})");
      bool isTable = asset.find("/db/") != std::string::npos;
      // Answered from the main-thread queue and not inside the call, as a real loader would. The
      // text is captured by value because the local is gone by then.
      pf::MainThread::Post([done, text, isTable] {
        if (isTable) {
          done(text, "");
        } else {
          done(std::nullopt, "missing");
        }
      });
    });
    root->AddComponent<RoutineComponent>();
    root->AddComponent<TimeComponent>();
    ProcedureBase::SetEnterObserver([this](const std::string& name) { entered.push_back(name); });
    root->SetActive(true);
  }

  ~PhaseWorld() {
    // The phases shut down while the hooks their OnLeave uses are still set. Observer, hooks and
    // queued work go afterwards, since they may hold pointers to this world.
    if (procedure != nullptr) procedure->Shutdown();
    ProcedureBase::SetEnterObserver({});
    ProcedureServices::Set({});
    pf::MainThread::Clear();
  }

  // A form template whose node carries a plain form logic.
  void AddForm(const std::string& asset) {
    // The name is copied into the function, which can run long after the caller's string is gone.
    base->GetAssetLoader().RegisterTemplate(asset, [asset] {
      pf::Node* n = pf::Node::Create(asset);
      n->AddComponent<pf::UIFormLogic>();
      return n;
    });
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Step(kDt);
  }
  // Steps until the condition holds; false after `limit` frames.
  bool StepUntil(const std::function<bool()>& done, int limit = 400) {
    // The condition is tested before a frame is stepped, so one that already holds costs no time.
    // The test after the loop catches a condition that the last frame fulfilled.
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      world.Step(kDt);
    }
    return done();
  }

  // Steps until the condition holds, with a wall-clock limit (answers over real sockets).
  bool StepUntilReal(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    // A steady clock, so that a change of the system time cannot shorten or stretch the limit.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      if (done()) return true;
      world.Step(kDt);
      // Gives the threads and sockets on the other side time to answer instead of spinning through
      // frames.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }

  std::string Current() const {
    // The cast yields null for a phase that does not derive from ProcedureBase; the name is then
    // empty.
    auto* p = dynamic_cast<ProcedureBase*>(procedure->CurrentProcedure());
    return p != nullptr ? p->Name() : std::string();
  }
  bool SceneLoaded(const std::string& asset) const { return GameEntry::Scene()->SceneIsLoaded(asset); }
  template <typename T>
  const T* Data(const char* key) const {
    // Null when no value of this type is stored under the key, so tests check the pointer before
    // they read through it.
    return procedure->Fsm()->GetData<T>(key);
  }
};

}  // namespace hm::test
