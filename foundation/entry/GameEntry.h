#pragma once
// The static access point to every service. When the component starts it looks each service
// up once in the ServiceRegistry, in slot order: the 20 framework services, then the 11 game
// services. A missing framework service is logged and start-up fails (IsReady() stays
// false); a missing game service is logged and its slot stays null. LuaComp stays null until
// the boot step stores the Lua host with SetLuaComp.
//
// The slots are kept when the component is destroyed, so services destroyed after it still
// reach each other. A slot reads null once its own service is destroyed (it unregisters), so
// no slot outlives its service.
#include <array>
#include <string_view>

#include "platform/core/Component.h"

namespace pf {
class BaseComponent;
class ConfigComponent;
class DataNodeComponent;
class DataTableComponent;
class DebuggerComponent;
class DownloadComponent;
class EntityComponent;
class EventComponent;
class FileSystemComponent;
class FsmComponent;
class LocalizationComponent;
class NetworkComponent;
class ObjectPoolComponent;
class ProcedureComponent;
class SceneComponent;
class SettingComponent;
class SoundComponent;
class UIComponent;
class WebRequestComponent;
}  // namespace pf

namespace hm {

class TimerComponent;
class GameConfigComponent;
class BadWordsComponent;
class TimelineComponent;
class TranslatorComponent;
class SubScenesComponent;
class GfxComponent;
class RoutineComponent;
class TimeComponent;
class QualityComponent;
class GameReportComponent;
class LuaHost;
class QueuedResourceComponent;

class GameEntry : public pf::Component {
 public:
  static constexpr int kFrameworkSlotCount = 20;
  static constexpr int kSlotCount = 31;

  static pf::BaseComponent* Base();
  static pf::ConfigComponent* Config();
  static pf::DataNodeComponent* DataNode();
  static pf::DataTableComponent* DataTable();
  static pf::DebuggerComponent* Debugger();
  static pf::DownloadComponent* Download();
  static pf::EntityComponent* Entity();
  static pf::EventComponent* Event();
  static pf::FileSystemComponent* FileSystem();
  static pf::FsmComponent* Fsm();
  static pf::LocalizationComponent* Localization();
  static pf::NetworkComponent* Network();
  static pf::ObjectPoolComponent* ObjectPool();
  static pf::ProcedureComponent* Procedure();
  // The resource service: the resource manager of the game (asset and scene loading).
  static hm::QueuedResourceComponent* Resource();
  static pf::SceneComponent* Scene();
  static pf::SettingComponent* Setting();
  static pf::SoundComponent* Sound();
  static pf::UIComponent* UI();
  static pf::WebRequestComponent* WebRequest();

  static hm::TimerComponent* Timer();
  static hm::GameConfigComponent* GameCfg();
  static hm::BadWordsComponent* BadWords();
  static hm::TimelineComponent* TimelineHelper();
  static hm::TranslatorComponent* GameTranslator();
  static hm::SubScenesComponent* SubScenesComp();
  static hm::GfxComponent* GfxComponent();
  static hm::RoutineComponent* RoutineComp();
  static hm::TimeComponent* TimeComp();
  static hm::QualityComponent* QualityComp();
  static hm::GameReportComponent* EventReportComp();

  static hm::LuaHost* LuaComp();
  // Only the boot step of the update screen stores the Lua host.
  static void SetLuaComp(hm::LuaHost* luaHost);

  // Slot names in the order they are filled.
  static const std::array<std::string_view, kSlotCount>& SlotNames();
  // True once start-up found every framework service, until one of them is destroyed.
  static bool IsReady();

  // Fills the slots (run by Start). Returns false when a framework service is missing.
  static bool InitBuiltinComponents();
  static void InitCustomComponents();

  void Start() override;
};

}  // namespace hm
