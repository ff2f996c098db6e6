/*
 * Builds the node tree the client runs on: type registrations and Lua exports come first, then
 * settings, then one inactive root that carries the services and is switched on at the end. Build
 * drives the other functions. ApplySettingsFile turns a JSON object into "Name=Value" items, which
 * join the caller's overrides and go to the base component, while host entries go straight to
 * GameDef. Configuration done between adding a component and activating the root is in place
 * before that component wakes. The bad-word service is the exception, as it lives outside the
 * tree.
 */
#include "app/StartScene.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "foundation/config/GameConfigComponent.h"
#include "foundation/definition/GameDef.h"
#include "foundation/entity/EntityGroup.h"
#include "foundation/entry/GameEntry.h"
#include "foundation/gfx/GfxComponent.h"
#include "foundation/gfx/QualityComponent.h"
#include "foundation/resource/QueuedResourceComponent.h"
#include "foundation/subscenes/SubScenesComponent.h"
#include "foundation/text/BadWordsComponent.h"
#include "foundation/text/LocalizationText.h"
#include "foundation/time/RoutineComponent.h"
#include "foundation/time/TimeComponent.h"
#include "foundation/time/TimerComponent.h"
#include "link/account/AccountLuaExport.h"
#include "link/player/MainPlayerLuaExport.h"
#include "link/procedure/GameProcedures.h"
#include "link/procedure/ProcedureLuaExport.h"
#include "link/screens/DialogUIForm.h"
#include "screens/map/BattleResultUIForm.h"
#include "screens/map/TiledUIForm.h"
#include "screens/map/TroopSendUIForm.h"
#include "link/screens/LoadingUIForm.h"
#include "link/screens/LoginUIForm.h"
#include "link/screens/RealNameAuthenticationUIForm.h"
#include "link/screens/SoundLuaExport.h"
#include "link/update/FlashUIForm.h"
#include "link/update/InitBGUIForm.h"
#include "link/update/UpdateTips.h"
#include "platform/canvas/CanvasTypes.h"
#include "platform/canvas/EventSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/engine/Camera.h"
#include "platform/engine/LayerSettings.h"
#include "platform/engine/QualitySettings.h"
#include "platform/framework/BaseComponent.h"
#include "platform/framework/ConfigComponent.h"
#include "platform/framework/DataNodeComponent.h"
#include "platform/framework/DataTableComponent.h"
#include "platform/framework/DebuggerComponent.h"
#include "platform/framework/DownloadComponent.h"
#include "platform/framework/EntityComponent.h"
#include "platform/framework/EventComponent.h"
#include "platform/framework/FileSystemComponent.h"
#include "platform/framework/FsmComponent.h"
#include "platform/framework/LocalizationComponent.h"
#include "platform/framework/ObjectPoolComponent.h"
#include "platform/framework/ProcedureComponent.h"
#include "platform/framework/SceneComponent.h"
#include "platform/framework/ServiceRegistry.h"
#include "platform/framework/SettingComponent.h"
#include "platform/framework/SoundComponent.h"
#include "platform/framework/UIComponent.h"
#include "platform/network/NetworkComponent.h"
#include "platform/network/WebRequestComponent.h"
#include "foundation/gfx/RD_Gfx.h"
#include "foundation/gfx/TMPSpriteText.h"
#include "platform/toolkit/ToolkitLua.h"
#include "platform/toolkit/ToolkitTypes.h"
#include "services/report/GameReportComponent.h"
#include "services/sdk/SDKLuaExport.h"
#include "ui/adapt/AdaptManager.h"
#include "platform/engine/EngineTypes.h"
#include "ui/adapt/AdaptTypes.h"
#include "worldmap/troops/TroopPetRotation.h"
#include "ui/link/GUILink.h"
#include "ui/link/OnAnimationEnd.h"
#include "ui/link/OnAnimationStart.h"
#include "ui/link/UIEventForward.h"
#include "ui/extensions/ExtensionLuaExport.h"
#include "ui/link/UILinkLuaExport.h"
#include "ui/lists/ListTypes.h"
#include "ui/lua/LuaHost.h"
#include "ui/widgets/WidgetTypes.h"
#include "worldmap/camera/CameraController.h"
#include "worldmap/scene/ColorLookupData.h"
#include "worldmap/scene/LuaSceneHelper.h"
#include "worldmap/troops/EntityExtensionMap.h"
#include "worldmap/cells/MountainLink.h"
#include "worldmap/model/GroundLink.h"
#include "worldmap/model/RangeData.h"
#include "worldmap/scene/PlaceholderUIForm.h"
#include "worldmap/scene/UIHelperMap.h"

namespace hm {

// Built on the first call and kept until the process ends, so the address that Build registers
// stays valid when a scene is torn down, and scenes built in one process share the same instance.
BadWordsComponent& StartScene::BadWords() {
  static BadWordsComponent badWords;
  return badWords;
}

void StartScene::RegisterFormTypes() {
  // The initializer of a function-local static runs once, even with several threads calling, so
  // Build and other callers can all come here without registering a type twice.
  static const bool once = [] {
    pf::CanvasTypes::Register();
    WidgetTypes::Register();
    pf::tk::ToolkitTypes::Register();
    ListTypes::Register();
    pf::Camera::RegisterType();
    pf::EngineTypes::Register();
    GUILink::RegisterType();
    UIEventForward::RegisterType();
    OnAnimationStart::RegisterType();
    OnAnimationEnd::RegisterType();
    LoginUIForm::RegisterType();
    LoadingUIForm::RegisterType();
    RealNameAuthenticationUIForm::RegisterType();
    DialogUIForm::RegisterType();
    TiledUIForm::RegisterType();
    TroopSendUIForm::RegisterType();
    BattleResultUIForm::RegisterType();
    FlashUIForm::RegisterType();
    InitBGUIForm::RegisterType();
    UpdateTips::RegisterType();
    AdaptTypes::Register();
    CameraController::RegisterType();
    ColorLookupData::RegisterType();
    TroopPetRotation::RegisterType();
    GroundLink::RegisterType();
    RangeData::RegisterType();
    MountainLink::RegisterType();
    LocalizationText::RegisterType();
    RD_Gfx::RegisterType();
    TMPSpriteText::RegisterType();
    PlaceholderUIForm::RegisterType();
    return true;
  }();
  (void)once;
}

void StartScene::InstallLuaExports() {
  UILinkLuaExport::Install();
  MainPlayerLuaExport::Install();
  ProcedureLuaExport::Install();
  AccountLuaExport::Install();
  SoundLuaExport::Install();
  SDKLuaExport::Install();
  LuaSceneHelper::Install();
  UIHelperMap::Install();
  EntityExtensionMap::InstallLuaExport();
  LuaHost::AddExporter(&pf::tk::ToolkitLua::Register);
  // After the widget exporters: it adds methods to their classes.
  ExtensionLuaExport::Install();
}

// Appends to baseItems and sets hosts as it goes, so a false result can leave earlier entries
// applied. Build then gives up, and the collected items are dropped with its local vector.
bool StartScene::ApplySettingsFile(const std::filesystem::path& file, std::vector<std::string>& baseItems) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    pf::Log::Error(pf::Cat("[StartScene] Can not read settings file '", file.string(), "'."));
    return false;
  }
  // With exceptions off, a syntax error gives a discarded value instead of a throw. That value is
  // not an object, so broken JSON, an empty file and a top-level array all end in the same error
  // below.
  nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  if (!doc.is_object()) {
    pf::Log::Error(pf::Cat("[StartScene] Bad settings file '", file.string(), "'."));
    return false;
  }
  bool ok = true;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    if (it.key() == "Hosts") {
      if (!it->is_object()) {
        pf::Log::Error("[StartScene] Settings: Hosts is not an object.");
        ok = false;
        continue;
      }
      // A host that is absent or not a string is passed over and leaves ok as it was. The &= form
      // calls the setter whatever ok holds, so a refused Account does not keep Config from being
      // set.
      if (auto h = it->find("Account"); h != it->end() && h->is_string()) ok &= GameDef::SetAccountHost(h->get<std::string>());
      if (auto h = it->find("Config"); h != it->end() && h->is_string()) ok &= GameDef::SetConfigHost(h->get<std::string>());
      continue;
    }
    // Values are turned back into command-line form, so file items and overrides share one path:
    // {"NeedGM": false} becomes "NeedGM=false" and an integer 3 becomes "Name=3". Fractions, null,
    // arrays and nested objects match no branch and reach the warning.
    if (it->is_boolean()) {
      baseItems.push_back(it.key() + "=" + (it->get<bool>() ? "true" : "false"));
    } else if (it->is_number_integer()) {
      baseItems.push_back(it.key() + "=" + std::to_string(it->get<int64_t>()));
    } else if (it->is_string()) {
      baseItems.push_back(it.key() + "=" + it->get<std::string>());
    } else {
      pf::Log::Warning(pf::Cat("[StartScene] Bad value for setting '", it.key(), "'."));
      ok = false;
    }
  }
  return ok;
}

pf::Node* StartScene::Build(pf::World& world, const Options& options) {
  RegisterFormTypes();
  InstallLuaExports();
  // The game's layer names, sorting layers and quality levels; the built-in ones stay when the
  // content lacks them.
  pf::LayerSettings::Load(kLayerSettingsAsset);
  pf::QualitySettings::Load(kQualitySettingsAsset);
  std::vector<std::string> baseItems;
  // A bad file ends the build before the world is made current and before a node exists, so the
  // caller has no half-built scene to clear away. An empty path skips the file and counts as
  // success.
  if (!options.settingsFile.empty() && !ApplySettingsFile(options.settingsFile, baseItems)) return nullptr;
  // The command line goes behind the file's items, so for a name given in both places
  // ApplyOverrides gets the command-line value last.
  baseItems.insert(baseItems.end(), options.overrides.begin(), options.overrides.end());

  // Node::Create takes no world, so the current one has to be set before the first node is made.
  pf::World::SetCurrent(&world);
  // Awake before anything that may carry an adapter.
  pf::Node::Create("AdaptManager")->AddComponent<AdaptManager>();
  pf::Node* root = pf::Node::Create("GameFramework");
  // Inactive while the services are added and configured; they wake in order on activation.
  root->SetActive(false);
  // First, so its Start fills the slots before any service's Start runs.
  root->AddComponent<GameEntry>();

  auto* base = root->AddComponent<pf::BaseComponent>();
  if (!base->ApplyOverrides(baseItems)) pf::Log::Warning("[StartScene] Some settings were not applied.");
  root->AddComponent<pf::ConfigComponent>();
  root->AddComponent<pf::DataNodeComponent>();
  root->AddComponent<pf::DataTableComponent>();
  root->AddComponent<pf::DebuggerComponent>();
  root->AddComponent<pf::DownloadComponent>();
  auto* entity = root->AddComponent<pf::EntityComponent>();
  // Terrain has to stay the last enumerator and the values have to run from 0 without gaps: a
  // group placed after it would not be added here.
  for (int g = 0; g <= static_cast<int>(EntityGroup::Terrain); ++g) {
    entity->AddEntityGroup(EntityGroupName(static_cast<EntityGroup>(g)));
  }
  root->AddComponent<pf::EventComponent>();
  root->AddComponent<pf::FileSystemComponent>();
  root->AddComponent<pf::FsmComponent>();
  root->AddComponent<pf::LocalizationComponent>();
  root->AddComponent<pf::NetworkComponent>();
  root->AddComponent<pf::ObjectPoolComponent>();
  auto* procedure = root->AddComponent<pf::ProcedureComponent>();
  GameProcedures::AddTo(*procedure);
  root->AddComponent<QueuedResourceComponent>();
  root->AddComponent<pf::SceneComponent>();
  auto* setting = root->AddComponent<pf::SettingComponent>();
  // Done while the root is inactive, so the path is known before the component wakes. With an
  // empty data folder no file is set here.
  if (!options.dataFolder.empty()) setting->SetFile(options.dataFolder / "settings.json");
  auto* sound = root->AddComponent<pf::SoundComponent>();
  sound->AddSoundGroup("BGM");
  sound->AddSoundGroup("SFX");
  auto* ui = root->AddComponent<pf::UIComponent>();
  const char* groups[] = {"Default", "Menu", "ExclusiveTips", "Tips", "Debug"};
  // The second argument grows by 1000 per group, from 0 for Default to 4000 for Debug. The bound 5
  // repeats the length of the array, so a new group needs both changed.
  for (int i = 0; i < 5; ++i) ui->AddUIGroup(groups[i], i * 1000);
  root->AddComponent<pf::WebRequestComponent>();

  root->AddComponent<TimerComponent>();
  root->AddComponent<GameConfigComponent>();
  // Registered by address instead of being added to the root, so switching the root on or off does
  // not reach it.
  pf::ServiceRegistry::Register<BadWordsComponent>(&BadWords());
  root->AddComponent<SubScenesComponent>();
  root->AddComponent<GfxComponent>();
  root->AddComponent<RoutineComponent>();
  root->AddComponent<TimeComponent>();
  root->AddComponent<QualityComponent>();
  root->AddComponent<GameReportComponent>();

  root->AddComponent<LuaHost>();
  // From here the components wake, so settings, procedures and groups must all be in place above
  // this line.
  root->SetActive(true);
  pf::Node* events = pf::Node::Create("EventSystem");
  events->AddComponent<pf::EventSystem>();
  return root;
}

}  // namespace hm
