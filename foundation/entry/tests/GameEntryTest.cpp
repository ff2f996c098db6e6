/*
 * Each start-up test builds a small world with real framework components, adds bare addresses for
 * services whose types are only declared here, and steps the world once so that GameEntry starts.
 * The slots are then compared with the components on the node. Leaving the scene's scope is part
 * of what is tested, since destroying the world must empty the slots again. Log lines are captured
 * from before the scene is built, so messages from start-up are included.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/entry/GameEntry.h"
#include "foundation/resource/QueuedResourceComponent.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/World.h"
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

namespace hm {
namespace {

// An empty procedure, enough to give the procedure service an entrance to be started with.
struct Procedure : pf::ProcedureBase {};

// Stand-ins registered under service types defined elsewhere (only their address matters).
struct Placeholder {
  char byte = 0;
};

// The returned pointer may be compared but never dereferenced, because no T lives at that address.
// The Placeholder has to stay alive while registered and has to be unregistered by hand, as it
// does nothing itself when destroyed.
template <typename T>
T* RegisterPlaceholder(Placeholder& p) {
  T* as = reinterpret_cast<T*>(&p);
  pf::ServiceRegistry::Register<T>(as);
  return as;
}

// Keeps messages of level Warning and above for as long as it lives. The listener captures this
// and is registered under this address, so an instance must stay where it was created.
struct LogCapture {
  std::vector<std::string> lines;
  LogCapture() {
    pf::Log::AddListener(this, [this](const std::string& m, const std::string&, pf::LogLevel l) {
      if (l >= pf::LogLevel::Warning) lines.push_back(m);
    });
  }
  ~LogCapture() { pf::Log::RemoveListener(this); }
  // Matches a whole message, not a part of one.
  bool Has(const std::string& text) const {
    for (auto& l : lines)
      if (l == text) return true;
    return false;
  }
};

// Member order matters at the end. The destructor body unregisters the placeholders while they
// still exist, and the world, declared first, is destroyed last, taking the real components and
// their slots with it.
struct StartScene {
  pf::World world;
  pf::Node* services;
  pf::Node* entry;
  Placeholder network, webRequest, timer, timeComp;
  pf::NetworkComponent* networkAs = nullptr;

  explicit StartScene(bool withSound = true) {
    pf::MainThread::Clear();
    world.clock().UseSteppedSources();
    services = pf::Node::Create("Framework");
    services->AddComponent<pf::BaseComponent>();
    services->AddComponent<pf::ConfigComponent>();
    services->AddComponent<pf::DataNodeComponent>();
    services->AddComponent<pf::DataTableComponent>();
    services->AddComponent<pf::DebuggerComponent>();
    services->AddComponent<pf::DownloadComponent>();
    services->AddComponent<pf::EntityComponent>();
    services->AddComponent<pf::EventComponent>();
    services->AddComponent<pf::FileSystemComponent>();
    services->AddComponent<pf::FsmComponent>();
    services->AddComponent<pf::LocalizationComponent>();
    // The typed pointer is kept because this service is not a component on the node, so the test
    // cannot get it back with GetComponent.
    networkAs = RegisterPlaceholder<pf::NetworkComponent>(network);
    services->AddComponent<pf::ObjectPoolComponent>();
    auto* procedure = services->AddComponent<pf::ProcedureComponent>();
    procedure->AddProcedure(std::make_unique<Procedure>());
    procedure->SetEntranceProcedure<Procedure>();
    services->AddComponent<QueuedResourceComponent>();
    services->AddComponent<pf::SceneComponent>();
    // The settings file goes to the temporary directory, so the test does not work on a settings
    // file used elsewhere.
    services->AddComponent<pf::SettingComponent>()->SetFile(std::filesystem::temp_directory_path() /
                                                            "hm_entry_settings.json");
    // Leaving this one out produces the missing framework service case, with everything else
    // unchanged.
    if (withSound) services->AddComponent<pf::SoundComponent>();
    services->AddComponent<pf::UIComponent>();
    RegisterPlaceholder<pf::WebRequestComponent>(webRequest);
    RegisterPlaceholder<TimerComponent>(timer);
    RegisterPlaceholder<TimeComponent>(timeComp);
    // The entry gets a node of its own, apart from the services, so that a test can destroy it
    // alone. Its Start has not run when this constructor returns; the first Step of the world
    // triggers it.
    entry = pf::Node::Create("GameEntry");
    entry->AddComponent<GameEntry>();
  }
  ~StartScene() {
    // Unregistering also notifies GameEntry, which is how the Timer slot becomes null although no
    // Timer component was ever destroyed.
    for (Placeholder* p : {&network, &webRequest, &timer, &timeComp}) pf::ServiceRegistry::Unregister(p);
  }
};

// The expected list is written out in full, so moving a name is noticed even if the count stays
// the same. "Timer" at position 20 is the first game service, directly after the 20 framework
// ones.
TEST(GameEntryTest, SlotsAreFilledInTheirOrder) {
  const std::vector<std::string_view> expected = {
      "Base",       "Config",     "DataNode",   "DataTable",      "Debugger",       "Download",      "Entity",
      "Event",      "FileSystem", "Fsm",        "Localization",   "Network",        "ObjectPool",    "Procedure",
      "Resource",   "Scene",      "Setting",    "Sound",          "UI",             "WebRequest",    "Timer",
      "GameCfg",    "BadWords",   "TimelineHelper", "GameTranslator", "SubScenesComp", "GfxComponent",
      "RoutineComp", "TimeComp",  "QualityComp", "EventReportComp"};
  const auto& names = GameEntry::SlotNames();
  EXPECT_EQ(std::vector<std::string_view>(names.begin(), names.end()), expected);
}

TEST(GameEntryTest, StartLooksEveryServiceUp) {
  LogCapture log;
  StartScene scene;
  EXPECT_EQ(GameEntry::Event(), nullptr);  // nothing before start
  // The first step runs Start on the entry, which fills the slots.
  scene.world.Step(0.1f);
  ASSERT_TRUE(GameEntry::IsReady());
  // Untyped pointers let services of unrelated types share one table.
  struct Case {
    const void* slot;
    const void* service;
  };
  auto* n = scene.services;
  const Case cases[] = {
      {GameEntry::Base(), n->GetComponent<pf::BaseComponent>()},
      {GameEntry::Config(), n->GetComponent<pf::ConfigComponent>()},
      {GameEntry::DataNode(), n->GetComponent<pf::DataNodeComponent>()},
      {GameEntry::DataTable(), n->GetComponent<pf::DataTableComponent>()},
      {GameEntry::Debugger(), n->GetComponent<pf::DebuggerComponent>()},
      {GameEntry::Download(), n->GetComponent<pf::DownloadComponent>()},
      {GameEntry::Entity(), n->GetComponent<pf::EntityComponent>()},
      {GameEntry::Event(), n->GetComponent<pf::EventComponent>()},
      {GameEntry::FileSystem(), n->GetComponent<pf::FileSystemComponent>()},
      {GameEntry::Fsm(), n->GetComponent<pf::FsmComponent>()},
      {GameEntry::Localization(), n->GetComponent<pf::LocalizationComponent>()},
      {GameEntry::Network(), scene.networkAs},
      {GameEntry::ObjectPool(), n->GetComponent<pf::ObjectPoolComponent>()},
      {GameEntry::Procedure(), n->GetComponent<pf::ProcedureComponent>()},
      {GameEntry::Resource(), n->GetComponent<QueuedResourceComponent>()},
      {GameEntry::Scene(), n->GetComponent<pf::SceneComponent>()},
      {GameEntry::Setting(), n->GetComponent<pf::SettingComponent>()},
      {GameEntry::Sound(), n->GetComponent<pf::SoundComponent>()},
      {GameEntry::UI(), n->GetComponent<pf::UIComponent>()},
      {GameEntry::WebRequest(), &scene.webRequest},
      {GameEntry::Timer(), &scene.timer},
      {GameEntry::TimeComp(), &scene.timeComp},
  };
  // The null check is needed because two null pointers would compare equal and hide a service
  // missing on both sides. The printed number is the row in this table, which differs from the
  // slot index near the end: row 21 is TimeComp, whose slot is 28.
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_NE(cases[i].slot, nullptr) << i;
    EXPECT_EQ(cases[i].slot, cases[i].service) << i;
  }
  // Game services that are not there stay null, with a warning; the Lua host waits for boot.
  EXPECT_EQ(GameEntry::GameCfg(), nullptr);
  // GameCfg was never registered, yet IsReady was true above: a missing game service costs only a
  // warning.
  EXPECT_TRUE(log.Has("[GameEntry.InitCustomComponents] Game service 'GameCfg' is missing."));
  EXPECT_EQ(GameEntry::LuaComp(), nullptr);
}

// Sound is slot 17 and UI is slot 18, so a filled UI slot shows that the lookups went on after the
// failure. The log must hold both the line naming the service and the final start-up failure.
TEST(GameEntryTest, MissingFrameworkServiceFailsStartUp) {
  LogCapture log;
  {
    StartScene scene(/*withSound=*/false);
    scene.world.Step(0.1f);
    EXPECT_FALSE(GameEntry::IsReady());
    EXPECT_EQ(GameEntry::Sound(), nullptr);
    EXPECT_NE(GameEntry::UI(), nullptr);  // the later slots are still filled
    EXPECT_TRUE(log.Has("[GameEntry.InitBuiltinComponents] Framework service 'Sound' is missing."));
    EXPECT_TRUE(log.Has("[GameEntry.Start] Start-up failed: a framework service is missing."));
  }
  // The inner block has ended, so the scene and its world are gone. The slot is emptied even
  // though start-up never succeeded.
  EXPECT_EQ(GameEntry::UI(), nullptr);  // emptied with its world
}

// What a component read from the slots while it was destroyed.
struct SlotsSeen {
  // Lives outside the component, because the values are checked after the component is gone. The
  // destroyed flag tells "read null" apart from "OnDestroy never ran".
  pf::EventComponent* event = nullptr;
  QueuedResourceComponent* resource = nullptr;
  bool destroyed = false;
};

// The target is static because AddComponent creates the component without arguments. It must be
// set before an instance is destroyed, since OnDestroy writes through it unchecked.
struct SlotReader : pf::Component {
  static inline SlotsSeen* seen = nullptr;
  void OnDestroy() override {
    seen->event = GameEntry::Event();
    seen->resource = GameEntry::Resource();
    seen->destroyed = true;
  }
};

// Destruction happens in three stages: first the entry, then an unrelated reader component, then a
// single service. The order matters, because the reader must find the slots filled after the entry
// is gone and before any service is.
TEST(GameEntryTest, SlotsOutliveTheEntryAndEndWithTheirServices) {
  LogCapture log;
  SlotsSeen seen;
  SlotReader::seen = &seen;
  {
    StartScene scene;
    scene.world.Step(0.1f);
    auto* events = scene.services->GetComponent<pf::EventComponent>();
    auto* resource = scene.services->GetComponent<QueuedResourceComponent>();
    ASSERT_EQ(GameEntry::Event(), events);

    // The entry goes first: every slot stays.
    pf::DestroyImmediate(scene.entry);
    // Destroying the entry changes neither the slots nor readiness, since neither belongs to the
    // object.
    EXPECT_EQ(GameEntry::Event(), events);
    EXPECT_EQ(GameEntry::Resource(), resource);
    EXPECT_TRUE(GameEntry::IsReady());

    // A service destroyed after it still reaches the others.
    pf::Node* later = pf::Node::Create("Later");
    later->AddComponent<SlotReader>();
    // The immediate form runs OnDestroy before it returns, so what the reader saw can be checked
    // on the next lines without stepping the world.
    pf::DestroyImmediate(later);
    ASSERT_TRUE(seen.destroyed);
    EXPECT_EQ(seen.event, events);
    EXPECT_EQ(seen.resource, resource);

    // A destroyed service empties its own slot only.
    pf::DestroyImmediate(events);
    // Only the event component was destroyed, not its node, so its neighbours stay registered.
    // Readiness still ends, because Event is one of the framework slots.
    EXPECT_EQ(GameEntry::Event(), nullptr);
    EXPECT_EQ(GameEntry::Resource(), resource);
    EXPECT_FALSE(GameEntry::IsReady());
  }
  // No slot outlives the services of its world.
  EXPECT_EQ(GameEntry::Resource(), nullptr);
  // UI is emptied by the destruction of its component and Timer by the explicit Unregister in the
  // scene's destructor, so both ways of leaving the registry are checked.
  EXPECT_EQ(GameEntry::UI(), nullptr);
  EXPECT_EQ(GameEntry::Timer(), nullptr);
}

}  // namespace
}  // namespace hm
