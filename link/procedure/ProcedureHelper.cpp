/*
 * Clears forms, entities and scenes between phases, and tears a running game down to the login.
 * The instance keeps the names of scenes that were still loading when ClearAllScene ran;
 * OnLoadSceneSuccess unloads those as they arrive and drops its subscription after the last one.
 * BackToLogin runs the entity and scene steps on that same instance. A service that GameEntry
 * returns as null is skipped.
 */
#include "link/procedure/ProcedureHelper.h"

#include <string>

#include "foundation/config/GameConfigComponent.h"
#include "foundation/definition/GameDef.h"
#include "foundation/entry/GameEntry.h"
#include "foundation/gfx/GfxComponent.h"
#include "link/procedure/ProcedureFlash.h"
#include "link/procedure/ProcedureGame.h"
#include "link/procedure/ProcedureServices.h"
#include "platform/framework/EntityComponent.h"
#include "platform/framework/EventComponent.h"
#include "platform/framework/LoadSceneSuccessEventArgs.h"
#include "platform/framework/ProcedureComponent.h"
#include "platform/framework/SceneComponent.h"
#include "platform/framework/UIComponent.h"
#include "platform/network/NetworkComponent.h"
#include "ui/lua/LuaHost.h"

namespace hm {

ProcedureHelper& ProcedureHelper::Instance() {
  static ProcedureHelper instance;
  return instance;
}

// Call this before requesting the next scene, as ProcedureLoading::OnShowLoading does:
// ClearAllScene marks whatever is loading at that moment, so a target requested earlier would be
// unloaded on arrival.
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
  for (const std::string& name : scene->GetLoadedSceneAssetNames()) {
    if (pf::SceneComponent::GetSceneName(name) == "loading") continue;
    if (scene->SceneIsUnloading(name)) continue;
    scene->UnloadScene(name);
  }
  // The scene service refuses to unload a scene that is still loading: it goes once loaded.
  for (const std::string& name : scene->GetLoadingSceneAssetNames()) {
    // With SeasonScene loaded and a battle scene still loading, SeasonScene is unloaded above and
    // the battle scene's asset name is kept here for OnLoadSceneSuccess.
    if (pf::SceneComponent::GetSceneName(name) == "loading") continue;
    m_kUnloadWhenLoaded.insert(name);
  }
  // One subscription serves all the waiting names, so a second call while it is active just adds
  // to the set. Without an event component the names stay, and the next call tries again.
  if (!m_kUnloadWhenLoaded.empty() && !m_kLoadSuccess.active()) {
    if (pf::EventComponent* bus = GameEntry::Event()) {
      m_kLoadSuccess = pf::EventSubscription(*bus, pf::LoadSceneSuccessEventArgs::EventId,
                                             pf::EventHandler::Of<&ProcedureHelper::OnLoadSceneSuccess>(this));
    }
  }
}

void ProcedureHelper::OnLoadSceneSuccess(void*, pf::BaseEventArgs& args) {
  const std::string& name = static_cast<pf::LoadSceneSuccessEventArgs&>(args).SceneAssetName();
  // The event is not limited to the waiting scenes; a name that is not in the set, such as the
  // next phase's scene, is left alone.
  if (m_kUnloadWhenLoaded.erase(name) == 0) return;
  if (pf::SceneComponent* scene = GameEntry::Scene(); scene != nullptr && scene->SceneIsLoaded(name)) {
    scene->UnloadScene(name);
  }
  if (m_kUnloadWhenLoaded.empty()) m_kLoadSuccess.Reset();
}

void ProcedureHelper::BackToLogin() {
  if (GameConfigComponent* tables = GameEntry::GameCfg()) tables->UnInit();
  // The translation cache: GameEntry.GameTranslator stays empty until the translation service
  // is built, so there is nothing to clear yet.
  if (LuaHost* lua = GameEntry::LuaComp()) lua->ReLogin();
  // Forms only: CloseAllUI also runs the Lua screens' clear, which is not a step of the teardown.
  if (pf::UIComponent* ui = GameEntry::UI()) {
    ui->CloseAllLoadedUIForms();
    ui->CloseAllLoadingUIForms();
  }
  ProcedureHelper& helper = Instance();
  helper.HideAllEntity();
  helper.ClearAllScene();
  if (GfxComponent* gfx = GameEntry::GfxComponent()) gfx->UnregisterAllGfx();
  if (pf::NetworkComponent* network = GameEntry::Network()) {
    network->DestroyNetworkChannel(std::string(GameDef::CONNECT_CHANNEL));
  }
  pf::ProcedureComponent* procedure = GameEntry::Procedure();
  // game is null both without a procedure component and in a phase other than ProcedureGame; the
  // map and phase steps are then skipped.
  if (auto* game = procedure != nullptr ? dynamic_cast<ProcedureGame*>(procedure->CurrentProcedure()) : nullptr) {
    game->DestroyGround();
    game->ChangeToUpdate();
  }
}

void ProcedureHelper::OpenBackgroundForm(const std::any& userData) {
  pf::UIComponent* ui = GameEntry::UI();
  if (ui == nullptr) return;
  // When the form is already there, the new userData is dropped.
  if (ui->HasUIForm(ProcedureFlash::InitBGUIAsset) || ui->IsLoadingUIForm(ProcedureFlash::InitBGUIAsset)) return;
  ui->OpenUIForm(ProcedureFlash::InitBGUIAsset, "Default", userData);
}

}  // namespace hm
