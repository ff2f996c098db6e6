#pragma once
// Clean-up steps used between scenes and by the teardown back to login.
#include <any>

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
  // Forgets the hero scenes, then unloads every scene but the loading scene.
  void ClearAllScene();

  // Opens the start-up background form unless one of that asset is open or opening.
  static void OpenBackgroundForm(const std::any& userData);

 private:
  ProcedureHelper() = default;
};

}  // namespace hm
