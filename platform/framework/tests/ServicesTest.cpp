/*
 * Drives the framework services on a world whose frames are stepped by hand. A test asks a
 * component for something, steps the world until the work completes, and then compares what the
 * callbacks and event handlers wrote, often as an exact trace of their order. The logic classes
 * write through static or global pointers, which have to be set before the first callback runs.
 * The component tests share a setup with one service node, while the registry test builds its own
 * world and the settings-file test needs none.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/World.h"
#include "platform/framework/BaseComponent.h"
#include "platform/framework/EntityComponent.h"
#include "platform/framework/EventComponent.h"
#include "platform/framework/FsmComponent.h"
#include "platform/framework/HideEntityCompleteEventArgs.h"
#include "platform/framework/ShowEntitySuccessEventArgs.h"
#include "platform/framework/LoadSceneSuccessEventArgs.h"
#include "platform/framework/OpenUIFormSuccessEventArgs.h"
#include "platform/framework/ProcedureComponent.h"
#include "platform/framework/SceneComponent.h"
#include "platform/framework/ServiceRegistry.h"
#include "platform/framework/Setting.h"
#include "platform/framework/SoundComponent.h"
#include "platform/framework/UIComponent.h"

namespace pf {
namespace {

using Trace = std::vector<std::string>;
constexpr float kDt = 0.1f;

// Outlives the world of a fixture, so callbacks at world teardown can still write.
struct TraceHolder {
  Trace trace;
};

// A world with the services on one node.
struct Services {
  World world;
  Node* root;
  BaseComponent* base;
  EventComponent* events;
  // MainThread is static state shared by the tests, so it is cleared before use and bound to the
  // thread that runs the test. The clock is switched to stepped sources before a component exists,
  // so frame time comes from the values passed to Step and Run.
  Services() {
    MainThread::Clear();
    MainThread::BindToCurrentThread();
    world.clock().UseSteppedSources();
    root = Node::Create("Services");
    base = root->AddComponent<BaseComponent>();
    events = root->AddComponent<EventComponent>();
  }
  // The destructor body runs before the members are destroyed, so MainThread is cleared while the
  // world still exists.
  ~Services() { MainThread::Clear(); }
};

// ---- procedures -------------------------------------------------------------------------

Trace* g_trace = nullptr;

// The callbacks write through g_trace without a null check, so it has to point to a live trace
// from the moment a procedure is added until its OnDestroy has run.
struct ProcB : ProcedureBase {
  void OnInit(ProcedureOwner&) override { g_trace->push_back("B.Init"); }
  void OnEnter(ProcedureOwner&) override { g_trace->push_back("B.Enter"); }
  void OnUpdate(ProcedureOwner&, float, float) override { g_trace->push_back("B.Update"); }
  void OnLeave(ProcedureOwner&, bool isShutdown) override {
    g_trace->push_back(std::string("B.Leave ") + (isShutdown ? "shutdown" : "change"));
  }
  void OnDestroy(ProcedureOwner&) override { g_trace->push_back("B.Destroy"); }
};

// Stays current for two updates and then hands over to ProcB. The counter is kept in the owner's
// data and not in a member, and OnEnter sets it to 0, so entering again would start the count
// afresh.
struct ProcA : ProcedureBase {
  void OnInit(ProcedureOwner&) override { g_trace->push_back("A.Init"); }
  void OnEnter(ProcedureOwner& owner) override {
    g_trace->push_back("A.Enter");
    owner.SetData<int>("count", 0);
  }
  void OnUpdate(ProcedureOwner& owner, float elapse, float real) override {
    g_trace->push_back("A.Update " + std::to_string(elapse) + " " + std::to_string(real));
    int* count = owner.GetData<int>("count");
    // The increment goes through the pointer into the stored value: 1 on the first update, 2 on
    // the second, which triggers the change. OnEnter must have stored an int under this key, since
    // a missing value or another type reads as null.
    if (++*count == 2) ChangeState<ProcB>(owner);
  }
  void OnLeave(ProcedureOwner&, bool isShutdown) override {
    g_trace->push_back(std::string("A.Leave ") + (isShutdown ? "shutdown" : "change"));
  }
  void OnDestroy(ProcedureOwner&) override { g_trace->push_back("A.Destroy"); }
};


TEST(ProcedureComponentTest, ChangeOrderAndShutdown) {
  Trace trace;
  g_trace = &trace;
  Services s;
  // Makes the two time arguments of OnUpdate differ: 0.1 x 0.5 = 0.05 scaled against 0.1 real.
  // std::to_string prints six decimals, hence 0.050000 and 0.100000 in the trace.
  s.base->SetGameSpeed(0.5f);
  auto* procedures = s.root->AddComponent<ProcedureComponent>();
  procedures->AddProcedure(std::make_unique<ProcA>());
  procedures->AddProcedure(std::make_unique<ProcB>());
  procedures->SetEntranceProcedure<ProcA>();
  s.world.Step(kDt);  // Start enters A
  // The size is asserted first because the range below would run past the end of a shorter trace.
  // Comparing a prefix leaves open whether the frame that enters A also updates it.
  ASSERT_GE(trace.size(), 3u);
  EXPECT_EQ(Trace(trace.begin(), trace.begin() + 3), (Trace{"A.Init", "B.Init", "A.Enter"}));
  s.world.Run(3, kDt);
  // Two updates of A with the scaled and the real frame time, A left before B is entered.
  const Trace expected{"A.Init", "B.Init", "A.Enter", "A.Update 0.050000 0.100000", "A.Update 0.050000 0.100000",
                       "A.Leave change", "B.Enter"};
  ASSERT_GE(trace.size(), expected.size());
  EXPECT_EQ(Trace(trace.begin(), trace.begin() + expected.size()), expected);
  // The number of updates B gets depends on whether A was already updated in the first frame, so
  // it is counted and not fixed. The procedure time must match B's share alone: two updates give 2
  // x 0.05 = 0.1 s, with nothing carried over from A.
  const auto bUpdates = std::count(trace.begin(), trace.end(), "B.Update");
  EXPECT_GE(bUpdates, 1);
  EXPECT_FLOAT_EQ(procedures->CurrentProcedureTime(), 0.05f * bUpdates);
  EXPECT_NE(procedures->GetProcedure<ProcB>(), nullptr);
  EXPECT_EQ(procedures->CurrentProcedure(), procedures->GetProcedure<ProcB>());
  EXPECT_EQ(procedures->Fsm()->GetData<std::string>("count"), nullptr);  // wrong type reads null
  trace.clear();
  procedures->Shutdown();
  // Only the current procedure is left, this time with the shutdown flag; A was left earlier and
  // is just destroyed. Destruction follows the order in which the procedures were added.
  EXPECT_EQ(trace, (Trace{"B.Leave shutdown", "A.Destroy", "B.Destroy"}));
  // The world is torn down after this line, so the leave and destroy callbacks must already have
  // run in Shutdown; a later one would write through null.
  g_trace = nullptr;
}

// ---- entity state machines ----------------------------------------------------------------

struct Owner {
  Trace trace;
};
// The states reach the trace through the machine's owner, so the owner has to stay alive as long
// as the machine can still call a state.
struct Walk : FsmState<Owner> {
  void OnEnter(Fsm<Owner>& fsm) override { fsm.Owner()->trace.push_back("Walk.Enter"); }
  void OnLeave(Fsm<Owner>& fsm, bool shutdown) override {
    fsm.Owner()->trace.push_back(shutdown ? "Walk.Shutdown" : "Walk.Leave");
  }
};
struct Idle : FsmState<Owner> {
  void OnEnter(Fsm<Owner>& fsm) override { fsm.Owner()->trace.push_back("Idle.Enter"); }
  // Changes on the first update, so a single frame is enough to pass through both states.
  void OnUpdate(Fsm<Owner>& fsm, float, float) override { ChangeState<Walk>(fsm); }
  void OnLeave(Fsm<Owner>& fsm, bool) override { fsm.Owner()->trace.push_back("Idle.Leave"); }
};

TEST(FsmComponentTest, MachinesAreSteppedAndDestroyed) {
  Services s;
  auto* fsms = s.root->AddComponent<FsmComponent>();
  Owner owner;
  std::vector<std::unique_ptr<FsmState<Owner>>> states;
  states.push_back(std::make_unique<Idle>());
  states.push_back(std::make_unique<Walk>());
  auto* fsm = fsms->CreateFsm<Owner>("troop", &owner, std::move(states));
  ASSERT_NE(fsm, nullptr);
  EXPECT_EQ(fsms->CreateFsm<Owner>("troop", &owner, {}), nullptr);  // same key refused
  fsm->Start<Idle>();
  s.world.Step(kDt);
  // Idle.Enter comes from Start, before the step; the single update then leaves Idle before it
  // enters Walk.
  EXPECT_EQ(owner.trace, (Trace{"Idle.Enter", "Idle.Leave", "Walk.Enter"}));
  // Destroying the machine leaves its current state with the shutdown flag, which writes to owner.
  // It has to happen here, because owner is declared after s and is gone before the world is torn
  // down.
  EXPECT_TRUE(fsms->DestroyFsm<Owner>("troop"));
  EXPECT_EQ(owner.trace.back(), "Walk.Shutdown");
  EXPECT_FALSE(fsms->HasFsm<Owner>("troop"));
  EXPECT_EQ(fsms->Count(), 0u);
}

// ---- event service ------------------------------------------------------------------------

TEST(EventComponentTest, QueuedEventsReachHandlersInTheEventsPhase) {
  Services s;
  Trace trace;
  std::vector<PhaseHook> hooks;
  // The two hooks enclose the point of delivery: the expected order shows the event arriving after
  // the Network phase and before the Timers phase of the same frame.
  hooks.push_back(s.world.OnPhase(FramePhase::Network, [&] { trace.push_back("network"); }));
  hooks.push_back(s.world.OnPhase(FramePhase::Timers, [&] { trace.push_back("timers"); }));
  int token = 0;
  s.events->Subscribe(LoadSceneSuccessEventArgs::EventId,
                      EventHandler(&token, [&](void*, BaseEventArgs& e) {
                        // The cast is unchecked and relies on the subscription: the handler is
                        // registered under the id of this event type.
                        trace.push_back("heard " + static_cast<LoadSceneSuccessEventArgs&>(e).SceneAssetName());
                      }));
  // Fire only queues the event. Had it called the handler at once, the "heard" entry would stand
  // before "network".
  s.events->Fire(nullptr, LoadSceneSuccessEventArgs::Create("Assets/X.morva", 0, {}));
  s.world.Step(kDt);
  EXPECT_EQ(trace, (Trace{"network", "heard Assets/X.morva", "timers"}));
  EXPECT_EQ(ServiceRegistry::Get<EventComponent>(), s.events);
}

// ---- registry -----------------------------------------------------------------------------

struct Unregistered {
  const void* service = nullptr;
  std::vector<const void*> typed;
};
Unregistered g_Heard;

// Copies the entries during the call, since the array belongs to the caller. The stored pointers
// are for comparison only and must not be dereferenced, because the service is on its way out.
void HearUnregister(const void* service, const void* const* typed, std::size_t count) {
  g_Heard.service = service;
  g_Heard.typed.assign(typed, typed + count);
}

TEST(ServiceRegistryTest, ListenersHearADestroyedServiceWithItsEntries) {
  // The listener is not removed, so it goes on hearing services destroyed by later tests in the
  // same process. It can do so because it writes to a global and not to a local of this test.
  ServiceRegistry::AddUnregisterListener(&HearUnregister);
  ServiceRegistry::AddUnregisterListener(&HearUnregister);  // once is enough
  World world;
  Node* n = Node::Create("Services");
  auto* events = n->AddComponent<EventComponent>();
  // Taken before the node is destroyed, and by way of FrameworkComponent, because a base part can
  // have another address than the whole object. The listener gets the base address as the service
  // and the EventComponent address as the typed entry.
  const void* asService = static_cast<const void*>(static_cast<FrameworkComponent*>(events));
  DestroyImmediate(n);
  EXPECT_EQ(g_Heard.service, asService);
  EXPECT_EQ(g_Heard.typed, std::vector<const void*>{static_cast<void*>(events)});
  EXPECT_EQ(ServiceRegistry::Get<EventComponent>(), nullptr);

  // A service that never registered is heard too, with no entries.
  char other = 0;
  ServiceRegistry::Unregister(&other);
  EXPECT_EQ(g_Heard.service, &other);
  // The list still held the entry of the destroyed component before this call, so finding it empty
  // shows that it was replaced.
  EXPECT_TRUE(g_Heard.typed.empty());
}

// ---- entities -----------------------------------------------------------------------------

struct TestLogic : EntityLogic {
  Trace* trace = nullptr;
  static Trace* sink;
  void OnInit(const std::any&) override { sink->push_back("Init " + std::to_string(Id())); }
  void OnShow(const std::any& userData) override {
    // The pointer form of any_cast gives null for an empty any or another type instead of
    // throwing, so a show without user data is traced as "none".
    const int* v = std::any_cast<int>(&userData);
    sink->push_back("Show " + std::to_string(Id()) + " " + (v ? std::to_string(*v) : "none"));
  }
  void OnHide(bool, const std::any&) override { sink->push_back("Hide " + std::to_string(Id())); }
  void OnAttached(EntityLogic* child, Transform*, const std::any&) override {
    sink->push_back("Attached " + std::to_string(child->Id()));
  }
  void OnAttachTo(EntityLogic* parent, Transform*, const std::any&) override {
    sink->push_back("AttachTo " + std::to_string(parent->Id()));
  }
};
Trace* TestLogic::sink = nullptr;

// TraceHolder has to stay the first base. Bases are destroyed in reverse order, so the world in
// Services goes first and its callbacks still find a live trace.
struct EntityFixture : TraceHolder, Services {
  EntityComponent* entities;
  int instances = 0;
  EntityFixture() {
    TestLogic::sink = &trace;
    entities = root->AddComponent<EntityComponent>();
    entities->AddEntityGroup("Troop");
    // The template returns a bare node; the logic comes from the type argument of ShowEntity. Each
    // run adds to instances, which tells a new instance from a reused one. The lambda holds the
    // fixture's address, so the fixture must not be copied or moved.
    base->GetAssetLoader().RegisterTemplate("Assets/GameMain/Entities/T.prefab", [this] {
      ++instances;
      return Node::Create("T");
    });
  }
};

TEST(EntityComponentTest, ShowCompletesOnALaterFrame) {
  EntityFixture f;
  f.entities->ShowEntity<TestLogic>(-1, "Assets/GameMain/Entities/T.prefab", "Troop", 0, std::any(7));
  EXPECT_FALSE(f.entities->HasEntity(-1));
  EXPECT_TRUE(f.entities->IsLoadingEntity(-1));
  f.world.Step(kDt);
  EXPECT_TRUE(f.entities->HasEntity(-1));
  EXPECT_FALSE(f.entities->IsLoadingEntity(-1));
  // Nothing was traced before the step. A new instance gets OnInit first and then OnShow with the
  // user data of the request, and a negative id works like any other.
  EXPECT_EQ(f.trace, (Trace{"Init -1", "Show -1 7"}));
  EntityLogic* logic = f.entities->GetEntity(-1);
  ASSERT_NE(logic, nullptr);
  EXPECT_EQ(logic->node()->parent(), f.entities->GetEntityGroup("Troop")->Root());
  EXPECT_EQ(f.entities->GetEntityGroup("Troop")->EntityCount(), 1);
}

TEST(EntityComponentTest, RefusedShowsAreLogged) {
  EntityFixture f;
  f.entities->ShowEntity<TestLogic>(5, "Assets/GameMain/Entities/T.prefab", "NoGroup");
  f.entities->ShowEntity<TestLogic>(6, "", "Troop");
  f.entities->ShowEntity<TestLogic>(7, "Assets/GameMain/Entities/T.prefab", "Troop");
  f.entities->ShowEntity<TestLogic>(7, "Assets/GameMain/Entities/T.prefab", "Troop");  // loading
  f.entities->ShowEntity<TestLogic>(8, "Assets/GameMain/Entities/Missing.prefab", "Troop");
  f.world.Step(kDt);
  // Of the five requests only the first for id 7 completes. The others fail on an unknown group,
  // an empty asset name, an id that is already loading and an asset without a template, and none
  // may stay behind in the loading list. One template run shows that the repeated request for 7
  // made no second instance.
  EXPECT_EQ(f.entities->GetAllLoadingEntityIds().size(), 0u);
  EXPECT_EQ(f.entities->EntityCount(), 1);
  EXPECT_TRUE(f.entities->HasEntity(7));
  EXPECT_FALSE(f.entities->HasEntity(8));
  EXPECT_EQ(f.instances, 1);
}

TEST(EntityComponentTest, HideFiresCompleteAndPoolsTheInstance) {
  EntityFixture f;
  std::vector<int> hidden;
  int token = 0;
  f.events->Subscribe(HideEntityCompleteEventArgs::EventId, EventHandler(&token, [&](void*, BaseEventArgs& e) {
                        hidden.push_back(static_cast<HideEntityCompleteEventArgs&>(e).EntityId());
                      }));
  f.entities->ShowEntity<TestLogic>(1, "Assets/GameMain/Entities/T.prefab", "Troop");
  f.entities->ShowEntity<TestLogic>(2, "Assets/GameMain/Entities/T.prefab", "Troop");
  f.world.Step(kDt);
  // The first argument is the child and the second the parent, so entity 2 now hangs below entity
  // 1 and is hidden along with it.
  f.entities->AttachEntity(2, 1);
  EXPECT_EQ(f.entities->GetParentEntity(2), f.entities->GetEntity(1));
  f.trace.clear();
  f.entities->HideEntity(1);  // hides the attached child first
  EXPECT_FALSE(f.entities->HasEntity(1));
  EXPECT_FALSE(f.entities->HasEntity(2));
  EXPECT_EQ(f.trace, (Trace{"Hide 2", "Hide 1"}));
  // The step delivers the hide-complete events, in the same child-first order as the OnHide calls.
  f.world.Step(kDt);
  EXPECT_EQ(hidden, (std::vector<int>{2, 1}));
  // A pooled instance of the same asset and logic shows again at once, without OnInit.
  f.trace.clear();
  f.entities->ShowEntity<TestLogic>(3, "Assets/GameMain/Entities/T.prefab", "Troop");
  EXPECT_TRUE(f.entities->HasEntity(3));
  EXPECT_EQ(f.trace, (Trace{"Show 3 none"}));
  // Three shows needed only two template runs, since entity 3 took over one of the two released
  // instances.
  EXPECT_EQ(f.instances, 2);
}

TEST(EntityComponentTest, CompletedShowsFireTheShownEvent) {
  EntityFixture f;
  struct Shown {
    int id;
    EntityLogic* logic;
    std::string asset, group;
    int data;
  };
  std::vector<Shown> shown;
  int token = 0;
  f.events->Subscribe(ShowEntitySuccessEventArgs::EventId, EventHandler(&token, [&](void*, BaseEventArgs& e) {
                        auto& s = static_cast<ShowEntitySuccessEventArgs&>(e);
                        const int* data = std::any_cast<int>(&s.UserData());
                        // The values are copied out inside the handler, so the checks don't depend
                        // on the event object outliving the call. A data value of -1 stands for
                        // user data that holds no int.
                        shown.push_back({s.EntityId(), s.Entity(), s.EntityAssetName(), s.EntityGroupName(),
                                         data != nullptr ? *data : -1});
                      }));
  f.entities->ShowEntity<TestLogic>(1, "Assets/GameMain/Entities/T.prefab", "Troop", 0, 11);
  f.entities->ShowEntity<TestLogic>(2, "Assets/GameMain/Entities/Missing.prefab", "Troop");
  f.entities->ShowEntity<TestLogic>(3, "Assets/GameMain/Entities/T.prefab", "Troop");
  f.entities->HideEntity(3);  // cancelled while loading: never shown
  f.world.Run(3, kDt);
  // Three requests give one event: entity 2 has no template and entity 3 was hidden before it
  // finished loading.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].id, 1);
  EXPECT_EQ(shown[0].logic, f.entities->GetEntity(1));
  EXPECT_EQ(shown[0].asset, "Assets/GameMain/Entities/T.prefab");
  EXPECT_EQ(shown[0].group, "Troop");
  EXPECT_EQ(shown[0].data, 11);
  // A pooled instance shown again at once fires too.
  f.entities->HideEntity(1);
  // Reuses the instance freed by hiding entity 1. The event must carry the id and data of this
  // request, 4 and 12, and nothing left over from the earlier show with 1 and 11.
  f.entities->ShowEntity<TestLogic>(4, "Assets/GameMain/Entities/T.prefab", "Troop", 0, 12);
  f.world.Step(kDt);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].id, 4);
  EXPECT_EQ(shown[1].data, 12);
}

TEST(EntityComponentTest, HideWhileLoadingCancelsTheShow) {
  EntityFixture f;
  f.entities->ShowEntity<TestLogic>(4, "Assets/GameMain/Entities/T.prefab", "Troop");
  f.entities->HideEntity(4);
  // Hiding doesn't stop the load itself, so frames have to pass before the test can tell that the
  // result is dropped without OnInit or OnShow.
  f.world.Run(2, kDt);
  EXPECT_FALSE(f.entities->HasEntity(4));
  EXPECT_TRUE(f.trace.empty());
  EXPECT_EQ(f.world.FindNode("T"), nullptr);  // the late instance was destroyed
}

// ---- UI forms ------------------------------------------------------------------------------

struct TestForm : UIFormLogic {
  static Trace* sink;
  // Set by the template right after the component is added. OnInit comes later, when the form is
  // opened, so even the first trace entry carries the tag.
  std::string tag;
  void OnInit(const std::any&) override { sink->push_back(tag + ".Init"); }
  void OnOpen(const std::any& userData) override {
    // any_cast needs the exact type, so tests pass std::string("x"). A plain literal would be
    // stored as const char* and traced as empty text.
    const std::string* s = std::any_cast<std::string>(&userData);
    sink->push_back(tag + ".Open " + (s ? *s : ""));
  }
  void OnClose(bool, const std::any&) override { sink->push_back(tag + ".Close"); }
  void OnCover() override { sink->push_back(tag + ".Cover"); }
  void OnReveal() override { sink->push_back(tag + ".Reveal"); }
  void OnDepthChanged(int groupDepth, int depth) override {
    sink->push_back(tag + ".Depth " + std::to_string(groupDepth) + "/" + std::to_string(depth));
  }
};
Trace* TestForm::sink = nullptr;

struct UIFixture : TraceHolder, Services {
  UIComponent* ui;
  UIFixture() {
    TestForm::sink = &trace;
    ui = root->AddComponent<UIComponent>();
    // The group depth of 3 is the first number in the Depth entries, as in "A.Depth 3/1"; the
    // second is the form's place within the group.
    ui->AddUIGroup("Tips", 3);
    for (std::string name : {"A", "B"}) {
      // The name is captured by value because the template runs when a form is loaded, long after
      // the loop variable is gone. Unlike the entity template, this one has to add the logic
      // component itself.
      base->GetAssetLoader().RegisterTemplate("Assets/UI/" + name + ".prefab", [name] {
        Node* n = Node::Create(name);
        n->AddComponent<TestForm>()->tag = name;
        return n;
      });
    }
  }
};

TEST(UIComponentTest, OpenReturnsSerialAndOpensOnALaterFrame) {
  UIFixture f;
  std::vector<int> opened;
  int token = 0;
  f.events->Subscribe(OpenUIFormSuccessEventArgs::EventId, EventHandler(&token, [&](void*, BaseEventArgs& e) {
                        opened.push_back(static_cast<OpenUIFormSuccessEventArgs&>(e).SerialId());
                      }));
  int a = f.ui->OpenUIForm("Assets/UI/A.prefab", "Tips", std::string("x"));
  // Serial ids start at 1, which leaves 0 free as the answer for a refused request, such as the
  // unknown group in the next check.
  EXPECT_EQ(a, 1);
  EXPECT_EQ(f.ui->OpenUIForm("Assets/UI/A.prefab", "NoGroup"), 0);
  EXPECT_TRUE(f.ui->IsLoadingUIForm("Assets/UI/A.prefab"));
  EXPECT_FALSE(f.ui->HasUIForm(a));
  f.world.Step(kDt);
  ASSERT_TRUE(f.ui->HasUIForm("Assets/UI/A.prefab"));
  EXPECT_EQ(f.ui->GetUIForm(a), f.ui->GetUIForm("Assets/UI/A.prefab"));
  EXPECT_EQ(f.trace, (Trace{"A.Init", "A.Open x", "A.Depth 3/1"}));
  f.world.Step(kDt);
  EXPECT_EQ(opened, (std::vector<int>{a}));
}

TEST(UIComponentTest, ReopenRunsTheOpenStepInPlace) {
  UIFixture f;
  int a = f.ui->OpenUIForm("Assets/UI/A.prefab", "Tips");
  int b = f.ui->OpenUIForm("Assets/UI/B.prefab", "Tips");
  f.world.Step(kDt);
  UIFormLogic* formA = f.ui->GetUIForm(a);
  ASSERT_NE(formA, nullptr);
  // B was opened last and so is the current form, while A lies below it at depth 1. Reopening A
  // must not change that.
  EXPECT_EQ(f.ui->GetUIGroup("Tips")->CurrentUIForm(), f.ui->GetUIForm(b));
  f.trace.clear();
  f.ui->ReopenUIForm(formA, std::string("again"));
  // The exact match matters: reopening runs OnOpen alone, with no close, cover, reveal or depth
  // change for either form.
  EXPECT_EQ(f.trace, (Trace{"A.Open again"}));
  EXPECT_EQ(f.ui->GetUIForm(a), formA);  // same serial, same instance
  EXPECT_EQ(f.ui->GetUIGroup("Tips")->CurrentUIForm(), f.ui->GetUIForm(b));  // place kept
  EXPECT_EQ(formA->DepthInUIGroup(), 1);
}

TEST(UIComponentTest, ClosedFormIsReusedAndCloseWhileLoadingCancels) {
  UIFixture f;
  int a = f.ui->OpenUIForm("Assets/UI/A.prefab", "Tips");
  f.world.Step(kDt);
  UIFormLogic* first = f.ui->GetUIForm(a);
  f.ui->CloseUIForm(a);
  EXPECT_FALSE(f.ui->HasUIForm(a));
  f.trace.clear();
  int again = f.ui->OpenUIForm("Assets/UI/A.prefab", "Tips", std::string("2"));
  // The serial names one opening and not the instance, so a reused form still gets a new one and
  // the old serial stays invalid.
  EXPECT_NE(again, a);
  EXPECT_EQ(f.ui->GetUIForm(again), first);  // opened at once from the pool, no second OnInit
  // Only the first entry is compared, since other callbacks such as a depth change may follow the
  // open.
  EXPECT_EQ(f.trace.front(), "A.Open 2");
  int b = f.ui->OpenUIForm("Assets/UI/B.prefab", "Tips");
  f.ui->CloseUIForm(b);
  f.world.Run(2, kDt);
  EXPECT_FALSE(f.ui->HasUIForm("Assets/UI/B.prefab"));
  EXPECT_EQ(f.world.FindNode("B"), nullptr);
}

TEST(UIComponentTest, LoadAssetAsyncAnswersOnceOnALaterFrame) {
  UIFixture f;
  auto asset = std::make_shared<Object>("Icon");
  f.base->GetAssetLoader().RegisterAsset("Assets/UI/Icon.png", asset);
  struct Answer {
    std::string name;
    Object* asset;
    LoadResourceStatus status;
    std::string error;
    int userData;
  };
  std::vector<Answer> answers;
  LoadAssetCallbacks cb;
  // Success and failure go into one list, so the test sees the order of the answers and how many
  // there are. The value form of any_cast throws unless the user data is an int, which each
  // request here supplies.
  cb.LoadAssetSuccessCallback = [&](const std::string& n, Object* a, float, const std::any& ud) {
    answers.push_back({n, a, LoadResourceStatus::Success, {}, std::any_cast<int>(ud)});
  };
  cb.LoadAssetFailureCallback = [&](const std::string& n, LoadResourceStatus st, const std::string& e,
                                    const std::any& ud) {
    answers.push_back({n, nullptr, st, e, std::any_cast<int>(ud)});
  };
  f.ui->LoadAssetAsync("Assets/UI/Missing.png", cb, 1);
  f.ui->LoadAssetAsync("Assets/UI/Icon.png", cb, 2);
  // Even the missing asset isn't reported inside the call, so a caller can finish its own setup
  // before an answer arrives.
  EXPECT_TRUE(answers.empty());
  f.world.Run(3, kDt);
  // The extra frames give a repeated answer time to show up; exactly two entries mean one per
  // request. They come in request order, with the user data 1 and 2 telling them apart.
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0].name, "Assets/UI/Missing.png");
  EXPECT_EQ(answers[0].asset, nullptr);
  EXPECT_EQ(answers[0].status, LoadResourceStatus::NotExist);
  EXPECT_EQ(answers[0].error, "Asset 'Assets/UI/Missing.png' is not found.");
  EXPECT_EQ(answers[0].userData, 1);
  EXPECT_EQ(answers[1].name, "Assets/UI/Icon.png");
  EXPECT_EQ(answers[1].asset, asset.get());
  EXPECT_EQ(answers[1].status, LoadResourceStatus::Success);
  EXPECT_EQ(answers[1].userData, 2);
}

// ---- scenes, sounds ------------------------------------------------------------------------

TEST(SceneComponentTest, LoadAndUnloadWithEventsAndLists) {
  Services s;
  auto* scenes = s.root->AddComponent<SceneComponent>();
  Trace trace;
  int token = 0;
  s.events->Subscribe(LoadSceneSuccessEventArgs::EventId, EventHandler(&token, [&](void*, BaseEventArgs& e) {
                        trace.push_back("loaded " + static_cast<LoadSceneSuccessEventArgs&>(e).SceneAssetName());
                      }));
  const std::string path = "Assets/GameMain/Scenes/loading.morva";
  scenes->LoadScene(path);
  scenes->LoadScene(path);  // refused while loading
  // The second request left no trace: the path is listed once, and the step below fires one loaded
  // event.
  EXPECT_EQ(scenes->GetLoadingSceneAssetNames(), (std::vector<std::string>{path}));
  s.world.Step(kDt);
  EXPECT_TRUE(scenes->SceneIsLoaded(path));
  EXPECT_EQ(trace, (Trace{"loaded " + path}));
  // The world starts with one scene of its own, so loading one makes two and unloading it brings
  // the count back to one.
  EXPECT_EQ(s.world.sceneCount(), 2);
  // Takes the scene's short name, the file name without folder and extension, while loading and
  // unloading go by the full path.
  EXPECT_TRUE(scenes->SetActiveScene("loading"));
  EXPECT_EQ(s.world.activeScene()->path(), path);
  scenes->UnloadScene(path);
  // Unloading also needs a frame. Until the step the scene only counts as unloading, even though
  // it is the active one.
  EXPECT_TRUE(scenes->SceneIsUnloading(path));
  s.world.Step(kDt);
  EXPECT_FALSE(scenes->SceneIsLoaded(path));
  EXPECT_EQ(s.world.sceneCount(), 1);
}

TEST(SoundComponentTest, PlaysAreRecordedWithTheGroupState) {
  Services s;
  auto* sound = s.root->AddComponent<SoundComponent>();
  sound->AddSoundGroup("SFX");
  sound->GetSoundGroup("SFX")->SetVolume(0.25f);
  sound->GetSoundGroup("SFX")->SetMute(true);
  EXPECT_EQ(sound->PlaySound("Assets/Sound/click.wav", "SFX"), 1);
  // An unknown group answers 0 and leaves no record, so Plays holds just the first sound. That one
  // is recorded although its group is muted, with the group's volume and mute state.
  EXPECT_EQ(sound->PlaySound("Assets/Sound/click.wav", "BGM"), 0);
  ASSERT_EQ(sound->Plays().size(), 1u);
  EXPECT_FLOAT_EQ(sound->Plays()[0].Volume, 0.25f);
  EXPECT_TRUE(sound->Plays()[0].Mute);
}

// ---- base settings, settings file ------------------------------------------------------------

TEST(BaseComponentTest, SettingsFromFileAndOverrides) {
  Services s;
  auto dir = std::filesystem::temp_directory_path() / ("hm_base_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is read below.
  std::ofstream(dir / "settings.json") << R"({"NeedLog": false, "BuildMode": "LocalFull", "SDKEnvType": 0,
                                             "OnlineDB": "maybe", "Bogus": 1})";
  auto* base = s.base;
  EXPECT_TRUE(base->NeedLog());
  EXPECT_EQ(base->BuildMode(), Build_Mode::Small);
  // A false result does not mean that nothing was applied: the valid keys take effect and only the
  // bad value and the unknown key are passed over.
  EXPECT_FALSE(base->LoadSettingsFile(dir / "settings.json"));  // a bad value and an unknown key
  EXPECT_FALSE(base->NeedLog());
  EXPECT_EQ(base->BuildMode(), Build_Mode::LocalFull);
  // Enum settings can be given as a number or by name: 0 selects Development here, and "Formal" is
  // used as a name in the overrides below.
  EXPECT_EQ(base->SDKEnvType(), SDKEnvironmentType::Development);
  EXPECT_TRUE(base->OnlineDB());  // bad value keeps the default
  struct Case {
    std::string item;
    bool ok;
  };
  // The cases run in order on one component, so accepted values add up. Refused are a number that
  // BuildMode doesn't take, an item with an empty key and an item without an equals sign.
  const Case cases[] = {{"NeedGM=false", true},        {"LuaFileLoadType=1", true}, {"BuildMode=9", false},
                        {"SDKEnvType=Formal", true},   {"=x", false},               {"NeedLog", false}};
  for (const auto& c : cases) {
    std::vector<std::string> items{c.item};
    EXPECT_EQ(base->ApplyOverrides(items), c.ok) << c.item;
  }
  EXPECT_FALSE(base->NeedGM());
  EXPECT_EQ(base->LuaFileLoadType(), LuaFileLoadType::LoadFromAddressable);
  EXPECT_EQ(base->SDKEnvType(), SDKEnvironmentType::Formal);
  // The refused BuildMode=9 left the value from the file in place and did not fall back to the
  // default, Small.
  EXPECT_EQ(base->BuildMode(), Build_Mode::LocalFull);
  s.world.Step(kDt);  // started: the settings are fixed now
  std::vector<std::string> late{"NeedGM=true"};
  EXPECT_FALSE(base->ApplyOverrides(late));
  EXPECT_FALSE(base->NeedGM());
  std::filesystem::remove_all(dir);
}

TEST(SettingTest, SaveLoadRoundTripAndBadFile) {
  // The process id in the name keeps test runs that share the temporary directory from touching
  // each other's files.
  auto dir = std::filesystem::temp_directory_path() / ("hm_setting_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  {
    // The first store lives in its own scope, so the second one can get its values only from the
    // saved file.
    Setting a(dir / "s.json");
    a.SetBool("Setting.MusicMuted", true);
    a.SetInt("QualityLevel.7", 2);
    a.SetFloat("Setting.MusicVolume", 0.5f);
    a.SetString("ACCOUNT_NAME", "bob");
    ASSERT_TRUE(a.Save());
  }
  Setting b(dir / "s.json");
  ASSERT_TRUE(b.Load());
  EXPECT_TRUE(b.GetBool("Setting.MusicMuted"));
  EXPECT_EQ(b.GetInt("QualityLevel.7"), 2);
  EXPECT_FLOAT_EQ(b.GetFloat("Setting.MusicVolume"), 0.5f);
  EXPECT_EQ(b.GetString("ACCOUNT_NAME"), "bob");
  EXPECT_EQ(b.GetInt("ACCOUNT_NAME", -1), -1);  // wrong type answers the default
  EXPECT_TRUE(b.RemoveSetting("ACCOUNT_NAME"));
  EXPECT_FALSE(b.HasSetting("ACCOUNT_NAME"));

  std::ofstream(dir / "bad.json") << "{ not json";
  Setting c(dir / "bad.json");
  // A file that can't be parsed makes Load fail and leaves the store empty, with no partly read
  // settings.
  EXPECT_FALSE(c.Load());
  EXPECT_EQ(c.Count(), 0u);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace pf
