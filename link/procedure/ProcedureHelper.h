#pragma once
// Clean-up steps used between scenes and by the teardown back to login.
#include <any>
#include <set>
#include <string>

#include "platform/framework/EventSubscription.h"

namespace pf {
class BaseEventArgs;
}

namespace hm {

class ProcedureHelper {
 public:
  static constexpr const char* LOADING_SCENE = "Assets/GameMain/Scenes/loading.morva";

  static ProcedureHelper& Instance();

  // CloseAllUI, HideAllEntity, ClearAllScene.
  void ClearAll();
  // Closes every loaded and loading form and clears the Lua screens.
  void CloseAllUI();
  // Hides every loaded and loading entity.
  void HideAllEntity();
  // Forgets the hero scenes, then unloads every scene but the loading scene; a scene still
  // loading, which the scene service cannot unload yet, is unloaded once its load completes.
  void ClearAllScene();

  // The teardown back to login (UT_Helper.BackToLogin fills its hook with it): the tables, the
  // Lua login state, every form, entity, scene and effect of the ended game, the game channel,
  // and on the world-map phase the map and the change to ProcedureUpdate. In the calling frame.
  static void BackToLogin();

  // Opens the start-up background form unless one of that asset is open or opening.
  static void OpenBackgroundForm(const std::any& userData);

 private:
  ProcedureHelper() = default;
  void OnLoadSceneSuccess(void* sender, pf::BaseEventArgs& e);

  // Scenes that were still loading at ClearAllScene, unloaded when their load completes.
  std::set<std::string> m_kUnloadWhenLoaded;
  pf::EventSubscription m_kLoadSuccess;
};

}  // namespace hm
