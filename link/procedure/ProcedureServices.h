#pragma once
// What the phases ask of subsystems outside the link layer (the publisher SDK, the Lua host,
// the sub-scene, quality and sound services, the loading screen, the trial scene). The start
// scene sets them once. Unset calls are skipped; entries that answer say what they answer
// while unset.
#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/framework/BaseComponent.h"

namespace hm {

class Ground;
class ProcedureGame;

// The trial scene's boss tile as the boss jump needs it.
struct TrialBossTile {
  int serialIndexID = 0;
  int contentTypeId = 0;  // the tile's content type id (a "trial_monster" row)
  int ap = 0;             // the trial state's action points
  bool canGo = false;     // reachable from the trial state's current index
  pf::Vec3 position{};
};

class ProcedureServices {
 public:
  struct Hooks {
    // Publisher SDK start with the environment and the debug flag (NeedLog).
    std::function<void(pf::SDKEnvironmentType env, bool debug)> StartSDK;
    // LuaHost.DoString(code, "chunkName").
    std::function<void(const std::string& code)> DoString;
    // LuaHost.ChangeState(state, args...).
    std::function<void(const std::string& state, const std::vector<std::any>& args)> LuaChangeState;
    // The 3D sub-scene service.
    std::function<void()> SubScenesInit;
    std::function<void()> SubScenesDispose;
    std::function<void()> SubScenesUnloadAllHeroScene;
    // QualityComp.Init.
    std::function<void()> QualityInit;
    // UI_Controller.Init.
    std::function<void()> UIControllerInit;
    // The world camera rig's UI camera carries the touch effect component.
    std::function<void()> EnsureMouseEffect;
    // SoundExtension.InitSoundSettings.
    std::function<void()> InitSoundSettings;
    // AccountManager.OnUpdate (the server-tag poll).
    std::function<void()> AccountUpdate;

    // The loading screen (found once in the loaded scenes); Exists false: none is loaded.
    // Unset: false.
    std::function<bool()> LoadingExists;
    std::function<void()> LoadingShow;
    std::function<void()> LoadingHide;
    std::function<void(float progress)> LoadingSetProgress;
    std::function<void()> LoadingShowLanguage;

    // The trial scene.
    std::function<void()> TrialInit;
    std::function<void(float elapseSeconds, float realElapseSeconds)> TrialUpdate;
    std::function<void()> TrialDispose;
    // Unset: none.
    std::function<std::optional<TrialBossTile>()> TrialGetBossTile;
    std::function<void(const pf::Vec3& position)> TrialLookAt;

    // The world-map scene (GameScene): Init with the phase's map on entry, Update each frame
    // while the map exists, ClearAllTroopEntity after a reconnect's "login" reply, Dispose on
    // leave. Unset: skipped.
    std::function<void(ProcedureGame& phase)> GameSceneInit;
    std::function<void()> GameSceneUpdate;
    std::function<void()> GameSceneClearAllTroopEntity;
    std::function<void()> GameSceneDispose;

    // The app's persistent data folder (the client log file goes there). Unset: empty, no
    // log file.
    std::string PersistentDataPath;
    // Uniform integer in [0, n); the standard generator when unset.
    std::function<int(int n)> Random;
  };

  static void Set(Hooks hooks);
  static const Hooks& Get();
  // Calls a hook when it is set.
  template <typename F, typename... Args>
  static void Call(const F& hook, Args&&... args) {
    if (hook) hook(std::forward<Args>(args)...);
  }
  static int RandomIndex(int n);
};

}  // namespace hm
