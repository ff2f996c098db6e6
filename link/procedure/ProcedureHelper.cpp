#include "link/procedure/ProcedureHelper.h"

#include <string>

#include "foundation/entry/GameEntry.h"
#include "link/procedure/ProcedureFlash.h"
#include "link/procedure/ProcedureServices.h"
#include "platform/framework/EntityComponent.h"
#include "platform/framework/SceneComponent.h"
#include "platform/framework/UIComponent.h"

namespace hm {

ProcedureHelper& ProcedureHelper::Instance() {
  static ProcedureHelper instance;
  return instance;
}

void ProcedureHelper::ClearAll() {
  CloseAllUI();
  HideAllEntity();
  ClearAllScene();
}

void ProcedureHelper::CloseAllUI() {
  if (pf::UIComponent* ui = GameEntry::UI()) {
    ui->CloseAllLoadedUIForms();
    ui->CloseAllLoadingUIForms();
  }
  ProcedureServices::Call(ProcedureServices::Get().DoString, std::string("UIManager:GetInstance():ClearAllUI()"));
}

void ProcedureHelper::HideAllEntity() {
  if (pf::EntityComponent* entity = GameEntry::Entity()) {
    entity->HideAllLoadedEntities();
    entity->HideAllLoadingEntities();
  }
}

void ProcedureHelper::ClearAllScene() {
  ProcedureServices::Call(ProcedureServices::Get().SubScenesUnloadAllHeroScene);
  pf::SceneComponent* scene = GameEntry::Scene();
  if (scene == nullptr) return;
  // A scene still loading cannot be unloaded by the scene service; it is left to finish.
  for (const std::string& name : scene->GetLoadedSceneAssetNames()) {
    if (pf::SceneComponent::GetSceneName(name) == "loading") continue;
    if (scene->SceneIsUnloading(name)) continue;
    scene->UnloadScene(name);
  }
}

void ProcedureHelper::OpenBackgroundForm(const std::any& userData) {
  pf::UIComponent* ui = GameEntry::UI();
  if (ui == nullptr) return;
  if (ui->HasUIForm(ProcedureFlash::InitBGUIAsset) || ui->IsLoadingUIForm(ProcedureFlash::InitBGUIAsset)) return;
  ui->OpenUIForm(ProcedureFlash::InitBGUIAsset, "Default", userData);
}

}  // namespace hm
