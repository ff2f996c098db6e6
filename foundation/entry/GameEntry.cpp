/*
 * Services are held here as untyped pointers in one static table, and a compile-time index per
 * type links each getter to its entry. Start fills the table from the ServiceRegistry, framework
 * services first, and decides readiness from that first pass alone. From then on the getters are
 * plain array reads with no lookup. A listener on the registry works in the other direction,
 * clearing entries when a service unregisters. All of this state is static, so it does not depend
 * on a GameEntry object staying alive.
 */
#include "foundation/entry/GameEntry.h"

#include "platform/core/Log.h"
#include "platform/framework/ServiceRegistry.h"

namespace hm {
namespace {

// An entry is written from a T* and must be read back as the same T*, because a void* loses any
// base-class offset. Slot<T> guarantees this by giving both sides the same index.
std::array<void*, GameEntry::kSlotCount> g_Slots{};
// Kept outside the table because it is stored by SetLuaComp and not looked up in the registry, so
// it has no slot index or name and plays no part in readiness.
LuaHost* g_LuaComp = nullptr;
bool g_Ready = false;

// A destroyed service empties the slots that hold it (and start-up no longer holds when it was
// a framework service).
void OnServiceGone(const void* service, const void* const* typed, std::size_t count) {
  // One object can have different addresses when seen as different types, so a pointer is compared
  // with the service address and with each typed address. The null check comes first so that an
  // empty slot is never taken for a match.
  auto gone = [&](const void* p) {
    if (p == nullptr) return false;
    if (p == service) return true;
    for (std::size_t i = 0; i < count; ++i) {
      if (typed[i] == p) return true;
    }
    return false;
  };
  // The loop does not stop at the first match, since the same object may sit in more than one
  // slot. Losing Event (slot 7) ends readiness, while losing Timer (slot 20) only empties its
  // slot.
  for (int i = 0; i < GameEntry::kSlotCount; ++i) {
    if (!gone(g_Slots[i])) continue;
    g_Slots[i] = nullptr;
    if (i < GameEntry::kFrameworkSlotCount) g_Ready = false;
  }
  if (gone(g_LuaComp)) g_LuaComp = nullptr;
}

// The constant exists for its initializer: the comma expression adds the listener during static
// initialization and then yields true. It runs once per process, so repeated calls of Start do not
// add further listeners.
[[maybe_unused]] const bool kListening = (pf::ServiceRegistry::AddUnregisterListener(&OnServiceGone), true);

// Position is the slot index, so the order must match the HM_SLOT list below. The names follow the
// getters and not the types: index 14 is "Resource" although its type is QueuedResourceComponent.
// A name left out would still compile and leave an empty entry at the end.
constexpr std::array<std::string_view, GameEntry::kSlotCount> kSlotNames = {
    "Base",     "Config",         "DataNode",      "DataTable",     "Debugger",     "Download",
    "Entity",   "Event",          "FileSystem",    "Fsm",           "Localization", "Network",
    "ObjectPool", "Procedure",    "Resource",      "Scene",         "Setting",      "Sound",
    "UI",       "WebRequest",     "Timer",         "GameCfg",       "BadWords",     "TimelineHelper",
    "GameTranslator", "SubScenesComp", "GfxComponent", "RoutineComp", "TimeComp",  "QualityComp",
    "EventReportComp",
};

// Slot index per type, in fill order.
template <typename T>
struct Slot;
// The primary template is declared but not defined, so using Get or Fill with a type that has no
// slot fails to compile. Two types given the same index would not be caught.
#define HM_SLOT(Type, Index)                  \
  template <>                                 \
  struct Slot<Type> {                         \
    static constexpr int index = Index;       \
  };
// Framework services must occupy 0 to 19 without a gap, because kFrameworkSlotCount is the only
// thing that separates them from game services in Fill and in OnServiceGone.
HM_SLOT(pf::BaseComponent, 0)
HM_SLOT(pf::ConfigComponent, 1)
HM_SLOT(pf::DataNodeComponent, 2)
HM_SLOT(pf::DataTableComponent, 3)
HM_SLOT(pf::DebuggerComponent, 4)
HM_SLOT(pf::DownloadComponent, 5)
HM_SLOT(pf::EntityComponent, 6)
HM_SLOT(pf::EventComponent, 7)
HM_SLOT(pf::FileSystemComponent, 8)
HM_SLOT(pf::FsmComponent, 9)
HM_SLOT(pf::LocalizationComponent, 10)
HM_SLOT(pf::NetworkComponent, 11)
HM_SLOT(pf::ObjectPoolComponent, 12)
HM_SLOT(pf::ProcedureComponent, 13)
HM_SLOT(QueuedResourceComponent, 14)
HM_SLOT(pf::SceneComponent, 15)
HM_SLOT(pf::SettingComponent, 16)
HM_SLOT(pf::SoundComponent, 17)
HM_SLOT(pf::UIComponent, 18)
HM_SLOT(pf::WebRequestComponent, 19)
HM_SLOT(TimerComponent, 20)
HM_SLOT(GameConfigComponent, 21)
HM_SLOT(BadWordsComponent, 22)
HM_SLOT(TimelineComponent, 23)
HM_SLOT(TranslatorComponent, 24)
HM_SLOT(SubScenesComponent, 25)
HM_SLOT(GfxComponent, 26)
HM_SLOT(RoutineComponent, 27)
HM_SLOT(TimeComponent, 28)
HM_SLOT(QualityComponent, 29)
HM_SLOT(GameReportComponent, 30)
#undef HM_SLOT

template <typename T>
T* Get() {
  return static_cast<T*>(g_Slots[Slot<T>::index]);
}

// Looks the service up; logs when it is missing. True when found.
template <typename T>
bool Fill() {
  constexpr int index = Slot<T>::index;
  T* service = pf::ServiceRegistry::Get<T>();
  // The result is stored even when it is null, so filling again replaces an old pointer instead of
  // keeping it.
  g_Slots[index] = service;
  if (service != nullptr) return true;
  // The index picks the severity: a missing Sound (17) is logged as an error, a missing GameCfg
  // (21) as a warning.
  if (index < GameEntry::kFrameworkSlotCount) {
    pf::Log::Error(pf::Cat("[GameEntry.InitBuiltinComponents] Framework service '", kSlotNames[index],
                           "' is missing."));
  } else {
    pf::Log::Warning(pf::Cat("[GameEntry.InitCustomComponents] Game service '", kSlotNames[index],
                             "' is missing."));
  }
  return false;
}

}  // namespace

// These getters return null before Start has run, when the service was missing, and after it is
// gone, so callers that may run at such times have to check.
pf::BaseComponent* GameEntry::Base() { return Get<pf::BaseComponent>(); }
pf::ConfigComponent* GameEntry::Config() { return Get<pf::ConfigComponent>(); }
pf::DataNodeComponent* GameEntry::DataNode() { return Get<pf::DataNodeComponent>(); }
pf::DataTableComponent* GameEntry::DataTable() { return Get<pf::DataTableComponent>(); }
pf::DebuggerComponent* GameEntry::Debugger() { return Get<pf::DebuggerComponent>(); }
pf::DownloadComponent* GameEntry::Download() { return Get<pf::DownloadComponent>(); }
pf::EntityComponent* GameEntry::Entity() { return Get<pf::EntityComponent>(); }
pf::EventComponent* GameEntry::Event() { return Get<pf::EventComponent>(); }
pf::FileSystemComponent* GameEntry::FileSystem() { return Get<pf::FileSystemComponent>(); }
pf::FsmComponent* GameEntry::Fsm() { return Get<pf::FsmComponent>(); }
pf::LocalizationComponent* GameEntry::Localization() { return Get<pf::LocalizationComponent>(); }
pf::NetworkComponent* GameEntry::Network() { return Get<pf::NetworkComponent>(); }
pf::ObjectPoolComponent* GameEntry::ObjectPool() { return Get<pf::ObjectPoolComponent>(); }
pf::ProcedureComponent* GameEntry::Procedure() { return Get<pf::ProcedureComponent>(); }
QueuedResourceComponent* GameEntry::Resource() { return Get<QueuedResourceComponent>(); }
pf::SceneComponent* GameEntry::Scene() { return Get<pf::SceneComponent>(); }
pf::SettingComponent* GameEntry::Setting() { return Get<pf::SettingComponent>(); }
pf::SoundComponent* GameEntry::Sound() { return Get<pf::SoundComponent>(); }
pf::UIComponent* GameEntry::UI() { return Get<pf::UIComponent>(); }
pf::WebRequestComponent* GameEntry::WebRequest() { return Get<pf::WebRequestComponent>(); }

TimerComponent* GameEntry::Timer() { return Get<TimerComponent>(); }
GameConfigComponent* GameEntry::GameCfg() { return Get<GameConfigComponent>(); }
BadWordsComponent* GameEntry::BadWords() { return Get<BadWordsComponent>(); }
TimelineComponent* GameEntry::TimelineHelper() { return Get<TimelineComponent>(); }
TranslatorComponent* GameEntry::GameTranslator() { return Get<TranslatorComponent>(); }
SubScenesComponent* GameEntry::SubScenesComp() { return Get<SubScenesComponent>(); }
// The type is written with hm:: because inside the class the plain name GfxComponent means this
// member function.
hm::GfxComponent* GameEntry::GfxComponent() { return Get<hm::GfxComponent>(); }
RoutineComponent* GameEntry::RoutineComp() { return Get<RoutineComponent>(); }
TimeComponent* GameEntry::TimeComp() { return Get<TimeComponent>(); }
QualityComponent* GameEntry::QualityComp() { return Get<QualityComponent>(); }
GameReportComponent* GameEntry::EventReportComp() { return Get<GameReportComponent>(); }

LuaHost* GameEntry::LuaComp() { return g_LuaComp; }
// Only the pointer is stored; ownership stays with the caller.
void GameEntry::SetLuaComp(LuaHost* luaHost) { g_LuaComp = luaHost; }

const std::array<std::string_view, GameEntry::kSlotCount>& GameEntry::SlotNames() { return kSlotNames; }

bool GameEntry::IsReady() { return g_Ready; }

bool GameEntry::InitBuiltinComponents() {
  // The results are joined with &= and not &&, so one missing service does not stop the remaining
  // lookups. Every gap is logged in a single run and the later slots are still filled.
  bool all = true;
  all &= Fill<pf::BaseComponent>();
  all &= Fill<pf::ConfigComponent>();
  all &= Fill<pf::DataNodeComponent>();
  all &= Fill<pf::DataTableComponent>();
  all &= Fill<pf::DebuggerComponent>();
  all &= Fill<pf::DownloadComponent>();
  all &= Fill<pf::EntityComponent>();
  all &= Fill<pf::EventComponent>();
  all &= Fill<pf::FileSystemComponent>();
  all &= Fill<pf::FsmComponent>();
  all &= Fill<pf::LocalizationComponent>();
  all &= Fill<pf::NetworkComponent>();
  all &= Fill<pf::ObjectPoolComponent>();
  all &= Fill<pf::ProcedureComponent>();
  all &= Fill<QueuedResourceComponent>();
  all &= Fill<pf::SceneComponent>();
  all &= Fill<pf::SettingComponent>();
  all &= Fill<pf::SoundComponent>();
  all &= Fill<pf::UIComponent>();
  all &= Fill<pf::WebRequestComponent>();
  return all;
}

// The results are dropped on purpose: a missing game service leaves a null slot and a warning but
// does not fail start-up.
void GameEntry::InitCustomComponents() {
  Fill<TimerComponent>();
  Fill<GameConfigComponent>();
  Fill<BadWordsComponent>();
  Fill<TimelineComponent>();
  Fill<TranslatorComponent>();
  Fill<SubScenesComponent>();
  Fill<hm::GfxComponent>();
  Fill<RoutineComponent>();
  Fill<TimeComponent>();
  Fill<QualityComponent>();
  Fill<GameReportComponent>();
}

void GameEntry::Start() {
  // Readiness is already set while the game services are being looked up. The fatal message waits
  // until both passes are done, so the lines naming each missing service come before it in the
  // log.
  g_Ready = InitBuiltinComponents();
  InitCustomComponents();
  if (!g_Ready) pf::Log::Fatal("[GameEntry.Start] Start-up failed: a framework service is missing.");
}

}  // namespace hm
