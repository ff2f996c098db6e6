#pragma once
// Makes sure the loading scene is loaded, goes on to the login phase, and from then on owns
// every scene change (ShowLoadingSceneArgs), whatever phase is current.
#include <array>
#include <string>

#include "link/procedure/ProcedureBase.h"

namespace pf {
class BaseEventArgs;
}

namespace hm {

class ProcedureLoading : public ProcedureBase {
 public:
  const char* Name() const override { return "ProcedureLoading"; }
  static constexpr const char* SCENE_PATH = "Assets/GameMain/Scenes/{0}.morva";
  static constexpr std::array<int, 3> SCENES_IDS = {50001, 50002, 50003};
  static constexpr const char* BATTLE_SCENE_PATH = "Assets/Art/Environment/Map/Map_Battles/{0}.morva";
  static constexpr const char* TRIAL_SCENE_PATH =
      "Assets/Art/Environment/Map/Map_Dungeon/Map_World_Dungeon_S2.morva";

  std::string SceneName() const override { return "Loading"; }

  // SCENE_PATH with {0} replaced.
  static std::string ScenePath(const std::string& sceneName);

  void OnShowLoading(void* sender, pf::BaseEventArgs& e);
  void OnLoadSceneSuccess(void* sender, pf::BaseEventArgs& e);
  void OnLoadSceneUpdate(void* sender, pf::BaseEventArgs& e);
  void OnLanguageLoad(void* sender, pf::BaseEventArgs& e);

  const std::string& TargetScene() const { return targetScene; }
  const std::string& TargetProcedure() const { return targetProcedure; }
  int SceneId() const { return sceneId; }

 protected:
  void OnInit(pf::ProcedureOwner& procedureOwner) override;
  void OnEnter(pf::ProcedureOwner& procedureOwner) override;
  void OnLeave(pf::ProcedureOwner& procedureOwner, bool isShutdown) override;
  void OnDestroy(pf::ProcedureOwner& procedureOwner) override;

 private:
  void SubscribeLoadHandlers();
  void UnsubscribeLoadHandlers();
  // Back to the phase that asked for a scene change that cannot be served ("game" or "trial");
  // from a phase other than those two the phase stays.
  void ReturnToPrevious();

  pf::ProcedureOwner* procedureOwner = nullptr;
  std::string targetScene;
  std::string targetProcedure;
  std::string whoEnterGame = "game";
  int sceneId = 0;
  int tileId = 0;
};

}  // namespace hm
