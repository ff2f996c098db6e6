/*
 * Serves scene changes for the procedures, even while another phase is current. OnEnter makes sure
 * the loading scene is there, subscribes OnShowLoading and moves straight on to ProcedureLaunch;
 * that subscription lasts until OnDestroy. An accepted ShowLoadingSceneArgs event records its
 * target, clears the old forms, entities and scenes and starts one load. OnLoadSceneUpdate passes
 * on the progress, and OnLoadSceneSuccess enters the target phase. User data of true marks the
 * requested scene, so that other loads are ignored.
 */
#include "link/procedure/ProcedureLoading.h"

#include <any>
#include <vector>

#include "foundation/config/BattleScenes.h"
#include "foundation/config/GameConfigComponent.h"
#include "foundation/entry/GameEntry.h"
#include "foundation/events/GameEvents.h"
#include "foundation/time/TimerComponent.h"
#include "link/procedure/ProcedureBattle.h"
#include "link/procedure/ProcedureGame.h"
#include "link/procedure/ProcedureHelper.h"
#include "link/procedure/ProcedureInit.h"
#include "link/procedure/ProcedureLaunch.h"
#include "link/procedure/ProcedureServices.h"
#include "link/procedure/ProcedureTrial.h"
#include "platform/core/Log.h"
#include "platform/framework/EventComponent.h"
#include "platform/framework/LoadSceneSuccessEventArgs.h"
#include "platform/framework/LoadSceneUpdateEventArgs.h"
#include "platform/framework/SceneComponent.h"

namespace hm {
namespace {

// Just the first {0} is replaced: "a{0}b{0}" with "x" gives "axb{0}". A pattern without it comes
// back unchanged.
std::string Format(std::string_view pattern, const std::string& value) {
  std::string out(pattern);
  auto at = out.find("{0}");
  if (at != std::string::npos) out.replace(at, 3, value);
  return out;
}

bool IsTrue(const std::any& userData) {
  // The pointer form of any_cast gives null for an empty or differently typed value instead of
  // throwing, so such user data counts as false.
  const bool* b = std::any_cast<bool>(&userData);
  return b != nullptr && *b;
}

// The method is a template argument, so SubscribeOnce and UnsubscribeIf can each build an equal
// handler for Check. A second call for the same event adds nothing, which keeps a handler from
// running twice per event.
template <auto Method>
void SubscribeOnce(pf::EventBus& bus, int id, ProcedureLoading* self) {
  auto handler = pf::EventHandler::Of<Method>(self);
  if (!bus.Check(id, handler)) bus.Subscribe(id, handler);
}

template <auto Method>
void UnsubscribeIf(pf::EventBus& bus, int id, ProcedureLoading* self) {
  auto handler = pf::EventHandler::Of<Method>(self);
  if (bus.Check(id, handler)) bus.Unsubscribe(id, handler);
}

}  // namespace

std::string ProcedureLoading::ScenePath(const std::string& sceneName) { return Format(SCENE_PATH, sceneName); }

void ProcedureLoading::OnInit(pf::ProcedureOwner& owner) { ProcedureBase::OnInit(owner); }

void ProcedureLoading::OnEnter(pf::ProcedureOwner& owner) {
  ProcedureBase::OnEnter(owner);
  // Kept past OnLeave, because the event handlers change phase through it while another procedure
  // is current.
  procedureOwner = &owner;
  if (pf::EventComponent* bus = GameEntry::Event()) {
    SubscribeOnce<&ProcedureLoading::OnShowLoading>(*bus, ShowLoadingSceneArgs::EventId, this);
  }
  if (pf::SceneComponent* scene = GameEntry::Scene()) {
    bool loaded = false;
    for (const auto& names : {scene->GetLoadedSceneAssetNames(), scene->GetLoadingSceneAssetNames()}) {
      for (const std::string& name : names) {
        if (pf::SceneComponent::GetSceneName(name) == "loading") loaded = true;
      }
    }
    // False makes OnLoadSceneUpdate and OnLoadSceneSuccess skip this scene, which could otherwise
    // be taken for the requested one.
    if (!loaded) scene->LoadScene(ScenePath("loading"), 0, std::any(false));
  }
  ChangeState<ProcedureLaunch>(owner);
}

// Leaves OnShowLoading subscribed: OnEnter changes phase itself, and without that handler the
// login phase's scene request would go unanswered.
void ProcedureLoading::OnLeave(pf::ProcedureOwner& owner, bool isShutdown) {
  UnsubscribeLoadHandlers();
  const auto& hooks = ProcedureServices::Get();
  if (hooks.LoadingExists && hooks.LoadingExists()) ProcedureServices::Call(hooks.LoadingHide);
  ProcedureBase::OnLeave(owner, isShutdown);
}

void ProcedureLoading::OnDestroy(pf::ProcedureOwner& owner) {
  if (pf::EventComponent* bus = GameEntry::Event()) {
    UnsubscribeIf<&ProcedureLoading::OnShowLoading>(*bus, ShowLoadingSceneArgs::EventId, this);
  }
  UnsubscribeLoadHandlers();
  ProcedureBase::OnDestroy(owner);
}

void ProcedureLoading::SubscribeLoadHandlers() {
  pf::EventComponent* bus = GameEntry::Event();
  if (bus == nullptr) return;
  SubscribeOnce<&ProcedureLoading::OnLoadSceneSuccess>(*bus, pf::LoadSceneSuccessEventArgs::EventId, this);
  SubscribeOnce<&ProcedureLoading::OnLoadSceneUpdate>(*bus, pf::LoadSceneUpdateEventArgs::EventId, this);
  SubscribeOnce<&ProcedureLoading::OnLanguageLoad>(*bus, LanguageLoadEventArgs::EventId, this);
}

void ProcedureLoading::UnsubscribeLoadHandlers() {
  pf::EventComponent* bus = GameEntry::Event();
  if (bus == nullptr) return;
  UnsubscribeIf<&ProcedureLoading::OnLoadSceneSuccess>(*bus, pf::LoadSceneSuccessEventArgs::EventId, this);
  UnsubscribeIf<&ProcedureLoading::OnLoadSceneUpdate>(*bus, pf::LoadSceneUpdateEventArgs::EventId, this);
  UnsubscribeIf<&ProcedureLoading::OnLanguageLoad>(*bus, LanguageLoadEventArgs::EventId, this);
}

void ProcedureLoading::OnShowLoading(void*, pf::BaseEventArgs& args) {
  auto& e = static_cast<ShowLoadingSceneArgs&>(args);
  const auto& hooks = ProcedureServices::Get();

  // A battle needs a scene row; without any the request cannot be served, so the asking
  // phase stays (or becomes) current instead of waiting for a scene that never comes.
  const GameConfigComponent::ConfigTable* battleScenes = nullptr;
  if (e.TargetScene() == "battle") {
    if (GameConfigComponent* cfg = GameEntry::GameCfg()) battleScenes = cfg->GetConfigs<BattleScenes>();
    if (battleScenes == nullptr || battleScenes->Count() == 0) {
      pf::Log::Error("[ProcedureLoading.OnShowLoading] The battle scene table is empty; no battle scene to load.");
      // A refused request changes whoEnterGame alone; nothing has been cleared or loaded yet, so
      // the running phase still has its scene.
      whoEnterGame = e.LastProcedureName();
      ReturnToPrevious();
      return;
    }
  }

  targetScene = e.TargetScene();
  targetProcedure = e.TargetProcedure();
  whoEnterGame = e.LastProcedureName();
  if (hooks.LoadingExists && hooks.LoadingExists()) ProcedureServices::Call(hooks.LoadingShow);
  ProcedureHelper::Instance().ClearAll();
  // Subscribed before LoadScene so that no event of the new load is missed. A request that arrives
  // during an earlier load finds the handlers in place and adds none.
  SubscribeLoadHandlers();

  pf::SceneComponent* scene = GameEntry::Scene();
  if (targetScene == "battle") {
    const BattleScenes* chosen = nullptr;
    // chosen is set before the tests, so without a match the last row visited is used. Take three
    // rows visited in this order: surface 1 with time {1}, surface 1 with time {2, 3}, surface 2
    // with time {2}. A request for surface 1 and sky 2 stops at the second; one for surface 3 runs
    // through and loads the third. The count check above ensures a row, so chosen is not null
    // below.
    for (const auto& [id, row] : *battleScenes) {
      (void)id;
      chosen = static_cast<const BattleScenes*>(row.get());
      if (chosen->surface != e.TileType()) continue;
      bool sky = false;
      for (int32_t t : chosen->time) sky = sky || t == e.SkyType();
      if (sky) break;
    }
    pf::Log::Debug(chosen->name);
    sceneId = chosen->id;
    tileId = e.TileId();
    if (procedureOwner != nullptr) procedureOwner->SetData<int>("sceneId", sceneId);
    if (scene != nullptr) scene->LoadScene(Format(BATTLE_SCENE_PATH, chosen->asset), 0, std::any(true));
  } else if (targetScene == "trial") {
    // The drawn id is recorded as sceneId but does not affect the load, which uses
    // TRIAL_SCENE_PATH in each case.
    sceneId = SCENES_IDS[ProcedureServices::RandomIndex(static_cast<int>(SCENES_IDS.size()))];
    if (procedureOwner != nullptr) procedureOwner->SetData<int>("sceneId", sceneId);
    if (scene != nullptr) scene->LoadScene(TRIAL_SCENE_PATH, 0, std::any(true));
  } else {
    ProcedureServices::Call(hooks.SubScenesInit);
    if (scene != nullptr) scene->LoadScene(ScenePath(targetScene), 0, std::any(true));
  }
}

// Follows a refused battle request. With whoEnterGame "game", ProcedureTrial changes to
// ProcedureGame, while a current ProcedureGame is not entered again. A name other than "trial" or
// "game" changes nothing.
void ProcedureLoading::ReturnToPrevious() {
  if (procedureOwner == nullptr) return;
  pf::ProcedureBase* current = static_cast<pf::ProcedureBase*>(procedureOwner->CurrentState());
  // Only the map and the trial ask for battles; from any other phase there is nothing to go
  // back to (from the login phase the map is not built yet), so the phase stays.
  if (dynamic_cast<ProcedureGame*>(current) == nullptr && dynamic_cast<ProcedureTrial*>(current) == nullptr) return;
  if (whoEnterGame == "trial") {
    if (dynamic_cast<ProcedureTrial*>(current) == nullptr) procedureOwner->ChangeState<ProcedureTrial>();
  } else if (whoEnterGame == "game") {
    if (dynamic_cast<ProcedureGame*>(current) == nullptr) procedureOwner->ChangeState<ProcedureGame>();
  }
}

void ProcedureLoading::OnLoadSceneUpdate(void*, pf::BaseEventArgs& args) {
  auto& e = static_cast<pf::LoadSceneUpdateEventArgs&>(args);
  if (!IsTrue(e.UserData())) return;
  const auto& hooks = ProcedureServices::Get();
  if (hooks.LoadingExists && hooks.LoadingExists()) ProcedureServices::Call(hooks.LoadingSetProgress, e.Progress());
}

void ProcedureLoading::OnLanguageLoad(void*, pf::BaseEventArgs&) {
  const auto& hooks = ProcedureServices::Get();
  if (hooks.LoadingExists && hooks.LoadingExists()) ProcedureServices::Call(hooks.LoadingShowLanguage);
}

void ProcedureLoading::OnLoadSceneSuccess(void*, pf::BaseEventArgs& args) {
  auto& e = static_cast<pf::LoadSceneSuccessEventArgs&>(args);
  if (!IsTrue(e.UserData())) return;
  const auto& hooks = ProcedureServices::Get();
  if (hooks.LoadingExists && hooks.LoadingExists()) {
    ProcedureServices::Call(hooks.LoadingSetProgress, 1.0f);
    TimerComponent* timer = GameEntry::Timer();
    // For "init" and "trial" the loading screen stays another 0.5 seconds, across the phase change
    // below; with other targets, or without a timer, it is hidden at once.
    if ((targetProcedure == "init" || targetProcedure == "trial") && timer != nullptr) {
      timer->Register(0.5f, [] {
        // The hooks are read again when the timer fires, as the loading screen may be gone by
        // then.
        const auto& h = ProcedureServices::Get();
        if (h.LoadingExists && h.LoadingExists()) ProcedureServices::Call(h.LoadingHide);
      });
    } else {
      ProcedureServices::Call(hooks.LoadingHide);
    }
  }
  // targetProcedure stays set, so a further marked success event would repeat the phase change if
  // the handlers were left on. The next OnShowLoading subscribes them again.
  UnsubscribeLoadHandlers();
  if (procedureOwner == nullptr) return;
  if (targetProcedure == "init") {
    procedureOwner->ChangeState<ProcedureInit>();
  } else if (targetProcedure == "game") {
    procedureOwner->ChangeState<ProcedureGame>();
  } else if (targetProcedure == "trial") {
    procedureOwner->ChangeState<ProcedureTrial>();
  } else if (targetProcedure == "battle") {
    procedureOwner->ChangeState<ProcedureBattle>();
    // Lua is told after the C++ phase change has been requested. The values go by position: scene
    // id, asking phase, tile id.
    ProcedureServices::Call(hooks.LuaChangeState, std::string("battle"),
                            std::vector<std::any>{sceneId, whoEnterGame, tileId});
  }
}

}  // namespace hm
