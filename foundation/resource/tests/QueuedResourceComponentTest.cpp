/*
 * Drives the queued resource service with in-memory content, mostly by hand. A tick starts loads
 * and hands out answers, while completions arrive when the main-thread queue is drained, so a test
 * can place a completion before or after a second request starts. Requests carry an integer tag as
 * user data, by which the recorder counts their answers. The world tests at the end step a real
 * world instead; they add the service to an inactive node so that its asset system is set before
 * it wakes.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "foundation/resource/QueuedResourceComponent.h"
#include "foundation/resource/tests/ResourceTestKit.h"
#include "platform/assets/TextAsset.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/framework/BaseComponent.h"
#include "platform/framework/UIComponent.h"

namespace hm {
namespace {

// The queue's own loads are held under the key of this type, so reference counts are looked up
// with it.
const pf::AssetType& ObjectType() { return pf::AssetType::Of<pf::Object>(); }

class QueuedResourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pf::MainThread::Clear();
    // Twelve distinct addresses, a0 to a11, let one test fill two priority levels with six
    // separate loads each.
    for (int i = 0; i < 12; ++i) store.RegisterMemory(pf::Cat("Assets/Data/a", i, ".txt"), pf::Cat("data ", i));
    store.RegisterMemory("Assets/UI/Panel.prefab", R"({"name": "Panel", "children": [{"name": "Body"}]})");
    // The asset system has to be set before Awake, otherwise the shared one is used.
    queue.SetAddressables(&assets);
    // The closure reads the member at each call, so assigning now in a test moves the queue's
    // clock.
    queue.SetNow([this] { return now; });
    queue.Awake();
  }
  void TearDown() override { pf::MainThread::Clear(); }

  void Load(const std::string& name, int priority, int userData, const pf::AssetType* type = nullptr) {
    queue.LoadAsset(name, type, priority, rec.Callbacks(), userData);
  }
  // Ticks with completions delivered between ticks, as frames do.
  void Frames(int n) {
    // Draining comes first, so a load started by one round's tick completes at the start of the
    // next round and can be answered by that round's tick. An uncached request therefore needs at
    // least two rounds.
    for (int i = 0; i < n; ++i) {
      pf::MainThread::Drain();
      queue.Tick();
    }
  }
  // Counts references held on the keyed handle, not requests: one per load started, however many
  // requests its completion answers.
  uint32_t KeyedCount(const std::string& address) {
    return queue.Keyed().Count(KeyedAssetComponent::GetKey(address, ObjectType()));
  }

  // The queue keeps a pointer to assets, so it is declared later and destroyed earlier than assets
  // and the store.
  pf::ContentStore store;
  pf::Addressables assets{store};
  QueuedResourceComponent queue;
  Recorder rec;
  double now = 1000;
};

TEST_F(QueuedResourceTest, SameAddressTwiceLoadDoneBeforeSecondReachesHead) {
  Load("Assets/Data/a0.txt", 0, 1);
  Load("Assets/Data/a0.txt", 0, 2);
  queue.Tick();  // first starts
  // Two requests wait but one load runs, because a tick starts at most the head of each priority
  // level.
  EXPECT_EQ(queue.LoadingCount(), 1);
  Frames(3);     // its completion answers both
  ASSERT_EQ(rec.answers.size(), 2u);
  EXPECT_EQ(rec.CountFor(1), 1);
  EXPECT_EQ(rec.CountFor(2), 1);
  EXPECT_TRUE(rec.answers[0].ok && rec.answers[0].asset);
  EXPECT_EQ(rec.answers[0].asset, rec.answers[1].asset);
  EXPECT_EQ(queue.LoadingCount(), 0);
  // The second request was answered by the first one's completion before it started, so it took no
  // reference of its own.
  EXPECT_EQ(KeyedCount("Assets/Data/a0.txt"), 1u);
  EXPECT_EQ(queue.WaitingCount(), 0u);
}

TEST_F(QueuedResourceTest, SameAddressTwiceSecondStartsOnTheSharedHandle) {
  Load("Assets/Data/a0.txt", 0, 1);
  Load("Assets/Data/a0.txt", 0, 2);
  queue.Tick();
  queue.Tick();  // no completion in between: the second starts too
  EXPECT_EQ(queue.LoadingCount(), 2);
  // Each started load takes a reference on the shared handle, even though the content is loaded
  // once.
  EXPECT_EQ(KeyedCount("Assets/Data/a0.txt"), 2u);
  Frames(4);
  EXPECT_EQ(rec.CountFor(1), 1);
  EXPECT_EQ(rec.CountFor(2), 1);
  EXPECT_EQ(rec.answers.size(), 2u);
  EXPECT_EQ(queue.LoadingCount(), 0) << "the counter moves once per completed load";
}

TEST_F(QueuedResourceTest, CounterFollowsLoadsNotAnsweredRequests) {
  queue.m_LoadAssetCountPerFrame = 1;
  Load("Assets/Data/a0.txt", 0, 1);
  Load("Assets/Data/a0.txt", 0, 2);
  // Queued last but in a higher level, so it takes the single loading slot first.
  Load("Assets/Data/a1.txt", 5, 3);
  queue.Tick();  // a1 (priority 5) starts; the limit holds both a0 requests back
  queue.Tick();
  EXPECT_EQ(queue.LoadingCount(), 1);
  pf::MainThread::Drain();
  EXPECT_EQ(queue.LoadingCount(), 0);
  queue.Tick();  // a0 starts
  queue.Tick();  // the second a0 waits at the limit
  EXPECT_EQ(queue.LoadingCount(), 1);
  pf::MainThread::Drain();  // one completion answers both a0 requests
  // One load ended while two requests were answered; counting down per request would give 1 - 2 =
  // -1 and let too many loads start later.
  EXPECT_EQ(queue.LoadingCount(), 0) << "never below the loads in flight";
  Frames(3);
  EXPECT_EQ(rec.CountFor(1), 1);
  EXPECT_EQ(rec.CountFor(2), 1);
  EXPECT_EQ(rec.CountFor(3), 1);
}

TEST_F(QueuedResourceTest, RequestsInTwoPrioritiesAreEachAnsweredOnce) {
  Load("Assets/Data/a0.txt", 0, 100);  // warm the cache
  Frames(3);
  ASSERT_NE(queue.CachedAsset("Assets/Data/a0.txt"), nullptr);
  // Tag 1 heads level 7 while tag 3, for the same address, stands second in level 2. Answering one
  // must neither answer the other twice nor leave it stuck in its list.
  Load("Assets/Data/a0.txt", 7, 1);
  Load("Assets/Data/a5.txt", 2, 2);
  Load("Assets/Data/a0.txt", 2, 3);  // behind another address in priority 2
  Frames(10);
  EXPECT_EQ(rec.CountFor(1), 1);
  EXPECT_EQ(rec.CountFor(2), 1);
  EXPECT_EQ(rec.CountFor(3), 1);
  EXPECT_EQ(queue.WaitingCount(), 0u);
  EXPECT_EQ(queue.AnswerCount(), 0u);
}

TEST_F(QueuedResourceTest, TwelveAnswersArriveFiveFiveTwoHighestPriorityFirst) {
  // Raised from 5 so that the limit on loads in flight does not hold back any of the twelve.
  queue.m_LoadAssetCountPerFrame = 12;
  for (int i = 0; i < 6; ++i) Load(pf::Cat("Assets/Data/a", i, ".txt"), 3, 30 + i);
  for (int i = 6; i < 12; ++i) Load(pf::Cat("Assets/Data/a", i, ".txt"), 8, 80 + i);
  // Two levels are filled and each gives up one request per tick, so 6 ticks start 2 * 6 = 12
  // loads.
  for (int i = 0; i < 6; ++i) queue.Tick();  // all twelve start
  EXPECT_EQ(queue.LoadingCount(), 12);
  // One drain completes the whole batch, so the answers pile up and the limit per tick becomes
  // visible.
  pf::MainThread::Drain();
  EXPECT_EQ(queue.AnswerCount(), 12u);
  std::vector<size_t> perTick;
  for (int i = 0; i < 3; ++i) {
    size_t before = rec.answers.size();
    queue.Tick();
    perTick.push_back(rec.answers.size() - before);
  }
  // The default of 5 answers per tick splits 12 into 5, 5 and 2.
  EXPECT_EQ(perTick, (std::vector<size_t>{5, 5, 2}));
  std::vector<int> order;
  for (auto& a : rec.answers) order.push_back(std::any_cast<int>(a.userData));
  // Level 8 holds tags 86 to 91 and level 3 holds 30 to 35. The first tick hands out 86 to 90, the
  // second 91 and 30 to 33, the third 34 and 35: a tick with answers to spare moves on to the next
  // level, and order within a level is kept.
  EXPECT_EQ(order, (std::vector<int>{86, 87, 88, 89, 90, 91, 30, 31, 32, 33, 34, 35}));
}

TEST_F(QueuedResourceTest, CachedAddressIsAnsweredNextTickWithoutUpdates) {
  Load("Assets/Data/a1.txt", 0, 1);
  Frames(3);
  // Cleared so that a progress update seen below can only belong to the second request.
  rec.updates.clear();
  Load("Assets/Data/a1.txt", 0, 2);
  // A single tick without a drain is enough, because a cached address needs no load to complete.
  queue.Tick();
  EXPECT_EQ(rec.CountFor(2), 1);
  EXPECT_TRUE(rec.updates.empty());
  EXPECT_EQ(KeyedCount("Assets/Data/a1.txt"), 1u) << "no second load";
}

TEST_F(QueuedResourceTest, DelayedRequestReportsElapsedOverDelayUntilItStarts) {
  // Equal bounds turn the random delay into exactly 2 seconds.
  queue.m_MinLoadAssetRandomDelaySeconds = 2;
  queue.m_MaxLoadAssetRandomDelaySeconds = 2;
  Load("Assets/Data/a1.txt", 0, 1);
  // Elapsed time over delay gives 0.5 / 2 = 0.25, then 0.5 and 0.75. These fractions are exact in
  // binary, so the floats can be compared for equality.
  for (double t : {0.5, 1.0, 1.5}) {
    now = 1000 + t;
    queue.Tick();
  }
  EXPECT_EQ(rec.updates, (std::vector<float>{0.25f, 0.5f, 0.75f}));
  // Elapsed time now equals the delay, which is enough for the load to start.
  now = 1002;
  Frames(3);
  EXPECT_EQ(rec.CountFor(1), 1);
}

TEST_F(QueuedResourceTest, FailedLoadWithTwoHoldersFailsEachOnceAndTakesNoReferences) {
  Logs logs;
  Load("Assets/Data/missing.txt", 0, 1);
  Load("Assets/Data/missing.txt", 0, 2);
  queue.Tick();
  queue.Tick();  // both holders on one handle
  EXPECT_EQ(KeyedCount("Assets/Data/missing.txt"), 2u);
  Frames(3);
  ASSERT_EQ(rec.answers.size(), 2u);
  for (auto& a : rec.answers) {
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.status, LoadResourceStatus::AssetError);
    EXPECT_EQ(a.message, "Can not load this asset from asset database.");
  }
  // Both references taken above are gone without a release by the holders, so a caller must not
  // unload an address whose load failed.
  EXPECT_EQ(KeyedCount("Assets/Data/missing.txt"), 0u);
  EXPECT_FALSE(queue.Keyed().Contains(KeyedAssetComponent::GetKey("Assets/Data/missing.txt", ObjectType())));
  EXPECT_EQ(queue.LoadingCount(), 0);
  // The pending entry has to go as well as the loading count, or the address would still look in
  // flight.
  EXPECT_FALSE(queue.IsPending("Assets/Data/missing.txt"));
  EXPECT_TRUE(logs.Contains("资源加载出错：Assets/Data/missing.txt__pf.Object"));
}

TEST_F(QueuedResourceTest, TemplateOfTwoHoldersStaysLoadedThroughRepeatedUnloads) {
  pf::World world;
  Load("Assets/UI/Panel.prefab", 0, 1);
  Load("Assets/UI/Panel.prefab", 0, 2);
  Frames(3);
  ASSERT_EQ(rec.answers.size(), 2u);
  pf::Ref<pf::Node> first = rec.answers[0].asset.As<pf::Node>();
  pf::Ref<pf::Node> second = rec.answers[1].asset.As<pf::Node>();
  ASSERT_TRUE(first);
  // Both holders get the very same template, not copies, so destroying it for one would take it
  // from the other.
  ASSERT_EQ(first, second);
  pf::Object* shared = first.Get();

  queue.UnloadAsset(shared);  // the first holder gives it back
  queue.UnloadAsset(shared);  // and again, by the same pointer
  ASSERT_TRUE(second) << "the second holder's template stays live";
  EXPECT_NE(second->Find("Body"), nullptr);
  EXPECT_NE(pf::Instantiate(*second), nullptr);
  EXPECT_EQ(queue.CachedAsset("Assets/UI/Panel.prefab"), shared);
  // Unloading by pointer does not touch the keyed reference: it is still the one taken by the
  // single load.
  EXPECT_EQ(KeyedCount("Assets/UI/Panel.prefab"), 1u);

  Load("Assets/UI/Panel.prefab", 0, 3);
  Frames(2);
  ASSERT_EQ(rec.CountFor(3), 1);
  EXPECT_EQ(rec.answers.back().asset.Get(), shared) << "answered from the cache, no new load";
}

TEST_F(QueuedResourceTest, UnloadOfObjectsItDidNotLoad) {
  pf::World world;
  Logs logs;
  pf::Node* inScene = pf::Node::Create("Instance");
  pf::Ref<pf::Node> inSceneRef(inScene);
  // The unique_ptr still owns this node, so an unload that destroyed it would lead to a second
  // deletion at the end of the test.
  std::unique_ptr<pf::Node> detached = pf::Node::CreateDetached("Foreign");
  pf::Node* holder = pf::Node::Create("Holder");
  pf::Ref<pf::Component> component(holder->transform());
  pf::Node* gone = pf::Node::Create("Gone");
  // Leaves gone dangling on purpose; it may be passed on and compared, but not dereferenced.
  pf::DestroyImmediate(gone);

  queue.UnloadAsset(inScene);  // a scene object is destroyed at once
  EXPECT_FALSE(inSceneRef);
  queue.UnloadAsset(detached.get());  // a template it did not load is left alone
  EXPECT_EQ(detached->name(), "Foreign");
  EXPECT_TRUE(logs.Contains("[QueuedResourceComponent.UnloadAsset] "));
  queue.UnloadAsset(component.Get());  // any other object is ignored
  EXPECT_TRUE(component);
  queue.UnloadAsset(gone);  // a destroyed object is never touched
  // Holder is the one root left: Instance was destroyed by the unload, Gone before it, and Foreign
  // never entered the scene.
  EXPECT_EQ(world.GetSceneAt(0)->rootCount(), 1);
}

TEST_F(QueuedResourceTest, RefusedRequestsTable) {
  // Refusals come in two kinds: a name that fails the first check is logged and gets no callback,
  // while a name with nothing before its extension, or a bad priority, is answered through the
  // failure callback.
  struct Case {
    std::string name;
    int priority;
    bool answered;
    LoadResourceStatus status;
    std::string text;  // callback message, or the log line when not answered
  };
  // Priorities 10 and -1 are the nearest values outside 0 to 9, the valid indexes of the ten
  // request lists.
  const Case cases[] = {
      {"", 0, false, {}, "Asset name is invalid."},
      {"Data/a0.txt", 0, false, {}, "Asset name 'Data/a0.txt' is invalid."},
      {"Assets/Data/.txt", 0, true, LoadResourceStatus::NotExist, "Asset name is invalid."},
      {"Assets/Data/a0.txt", 10, true, LoadResourceStatus::NotExist, "优先级只支持0-9"},
      {"Assets/Data/a0.txt", -1, true, LoadResourceStatus::NotExist, "优先级只支持0-9"},
  };
  for (const auto& c : cases) {
    // A fresh recorder and log per case keep one refusal from satisfying the checks of the next.
    Recorder r;
    Logs logs;
    queue.LoadAsset(c.name, nullptr, c.priority, r.Callbacks(), 0);
    EXPECT_EQ(queue.WaitingCount(), 0u) << c.name;
    if (c.answered) {
      // No tick has run, so this answer came from inside LoadAsset; callers have to expect the
      // failure callback before the call returns.
      ASSERT_EQ(r.answers.size(), 1u) << c.name;
      EXPECT_EQ(r.answers[0].status, c.status) << c.name;
      EXPECT_EQ(r.answers[0].message, c.text) << c.name;
    } else {
      EXPECT_TRUE(r.answers.empty()) << c.name;
      EXPECT_TRUE(logs.Contains(c.text)) << c.name;
    }
  }
  Logs logs;
  // Without callbacks nobody could receive a result, so the request is logged and dropped instead
  // of queued.
  queue.LoadAsset("Assets/Data/a0.txt", nullptr, 0, LoadAssetCallbacks{}, 0);
  EXPECT_TRUE(logs.Contains("Load asset callbacks is invalid."));
  EXPECT_EQ(queue.WaitingCount(), 0u);
}

TEST_F(QueuedResourceTest, ThrowingCallbackDoesNotEndTheTick) {
  Logs logs;
  int later = 0;
  LoadAssetCallbacks thrower;
  thrower.LoadAssetSuccessCallback = [](const std::string&, pf::Object*, float, const std::any&) {
    throw std::runtime_error("boom");
  };
  LoadAssetCallbacks counter;
  counter.LoadAssetSuccessCallback = [&](const std::string&, pf::Object*, float, const std::any&) { ++later; };
  // Priority 5 is answered ahead of priority 1, so the exception is thrown before the counting
  // callback has had its turn.
  queue.LoadAsset("Assets/Data/a0.txt", nullptr, 5, thrower);
  queue.LoadAsset("Assets/Data/a0.txt", nullptr, 1, counter);
  Frames(3);
  EXPECT_EQ(later, 1);
  EXPECT_TRUE(logs.Contains("Assets Callback Exception: boom"));
  // The throwing answer was taken off the list too; left there, it would throw again on each tick.
  EXPECT_EQ(queue.AnswerCount(), 0u);
}

TEST_F(QueuedResourceTest, TypeMismatchFailsWithStatusFive) {
  // Types are judged per request: the same text asset fails the request for a node and answers the
  // one for text.
  Load("Assets/Data/a0.txt", 0, 1, &pf::AssetType::Of<pf::Node>());
  Load("Assets/Data/a0.txt", 0, 2, &pf::AssetType::Of<pf::TextAsset>());
  Frames(3);
  ASSERT_EQ(rec.answers.size(), 2u);
  for (auto& a : rec.answers) {
    if (std::any_cast<int>(a.userData) == 1) {
      EXPECT_FALSE(a.ok);
      EXPECT_EQ(a.status, LoadResourceStatus::AssetError);
    } else {
      EXPECT_TRUE(a.ok);
    }
  }
}

// A template under a key without an extension (the map's model keys) answers a template
// request; extensionless text still fails one with status 5.
TEST_F(QueuedResourceTest, ExtensionlessTemplateAnswersATemplateRequest) {
  store.RegisterMemory("Assets/Map/MountainRange", R"({"name": "MountainRange", "children": [{"name": "Rock"}]})");
  store.RegisterMemory("Assets/Map/Notes", "plain words");
  Load("Assets/Map/MountainRange", 0, 1, &pf::AssetType::Of<pf::Node>());
  // Tags 2 and 3 want the same address as different types, so failing one must not spoil the
  // content for the other.
  Load("Assets/Map/Notes", 0, 2, &pf::AssetType::Of<pf::Node>());
  Load("Assets/Map/Notes", 0, 3, &pf::AssetType::Of<pf::TextAsset>());
  // The requests share one level and start one per tick. The notes start in the second round and
  // can be answered in the third; the fourth is spare.
  Frames(4);
  ASSERT_EQ(rec.answers.size(), 3u);
  for (const auto& a : rec.answers) {
    const int who = std::any_cast<int>(a.userData);
    SCOPED_TRACE(who);
    EXPECT_EQ(a.ok, who != 2);
    if (who == 1) {
      auto* range = dynamic_cast<pf::Node*>(a.asset.Get());
      ASSERT_NE(range, nullptr);
      EXPECT_EQ(range->name(), "MountainRange");
      EXPECT_EQ(range->childCount(), 1);
    }
    if (who == 2) EXPECT_EQ(a.status, LoadResourceStatus::AssetError);
  }
}

// The lookup answers immediately, without starting a load, so no tick or drain is needed.
TEST_F(QueuedResourceTest, HasAssetLooksTheKeyUp) {
  EXPECT_EQ(queue.HasAsset("Assets/Data/a0.txt"), HasAssetResult::AssetOnFileSystem);
  EXPECT_EQ(queue.HasAsset("Assets/Data/none.txt"), HasAssetResult::NotExist);
  EXPECT_EQ(queue.HasAsset("Assets/../a0.txt"), HasAssetResult::NotExist);
}

TEST_F(QueuedResourceTest, SyncLoadUsesTheCacheAndCachesWhatItLoads) {
  auto* t = queue.LoadAssetSync<pf::TextAsset>("Assets/Data/a3.txt");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->text(), "data 3");
  // The same pointer means that the second call was served from the cache.
  EXPECT_EQ(queue.LoadAssetSync<pf::TextAsset>("Assets/Data/a3.txt"), t);
  EXPECT_EQ(queue.LoadAssetSync<pf::TextAsset>("Assets/Data/none.txt"), nullptr);
  Load("Assets/Data/a3.txt", 0, 1);
  // The asset was loaded synchronously as text, yet it also answers an untyped queued request
  // within one tick and without a drain.
  queue.Tick();
  EXPECT_EQ(rec.CountFor(1), 1);
  EXPECT_EQ(rec.answers[0].asset.Get(), t);
}

TEST_F(QueuedResourceTest, ScenesLoadUnloadAndAnUnknownSceneCallsBackAtOnce) {
  pf::World world;
  store.RegisterMemory("Assets/Scenes/Trial.morva", R"({"roots": [{"name": "Strip"}]})");
  std::vector<std::string> events;
  LoadSceneCallbacks load;
  load.LoadSceneSuccessCallback = [&](const std::string& n, float, const std::any&) { events.push_back("loaded " + n); };
  load.LoadSceneFailureCallback = [&](const std::string&, LoadResourceStatus s, const std::string& m, const std::any&) {
    events.push_back(pf::Cat("failed ", static_cast<int>(s), " ", m));
  };
  UnloadSceneCallbacks unload;
  unload.UnloadSceneSuccessCallback = [&](const std::string& n, const std::any&) { events.push_back("unloaded " + n); };

  // Unloading a scene that is not loaded counts as success and calls back before the call returns.
  queue.UnloadScene("Assets/Scenes/Trial.morva", unload);
  EXPECT_EQ(events, (std::vector<std::string>{"unloaded Assets/Scenes/Trial.morva"})) << "not loaded: at once";
  events.clear();

  // The two refused names, one outside Assets/ and one with the wrong extension, fail inside the
  // call. Their events therefore stand before the loaded one, which has to wait for ticks.
  queue.LoadScene("Scenes/Trial.morva", 0, load);
  queue.LoadScene("Assets/Scenes/Trial.prefab", 0, load);
  queue.LoadScene("Assets/Scenes/Trial.morva", 0, load);
  Frames(2);
  EXPECT_EQ(events, (std::vector<std::string>{"failed 1 Scene asset name 'Scenes/Trial.morva' is invalid.",
                                              "failed 1 Scene asset name 'Assets/Scenes/Trial.prefab' is invalid.",
                                              "loaded Assets/Scenes/Trial.morva"}));
  // The world knows the scene by its file name without folder and extension.
  EXPECT_NE(world.GetSceneByName("Trial"), nullptr);
  events.clear();
  queue.UnloadScene("Assets/Scenes/Trial.morva", unload);
  Frames(2);
  EXPECT_EQ(events, (std::vector<std::string>{"unloaded Assets/Scenes/Trial.morva"}));
  EXPECT_EQ(world.GetSceneByName("Trial"), nullptr);

  events.clear();
  queue.LoadScene("Assets/Scenes/Missing.morva", 0, load);
  Frames(2);
  EXPECT_EQ(events, (std::vector<std::string>{"failed 5 Can not load this scene from asset database."}));
  // The whole handle table is checked, so a handle left by the scene loaded and unloaded earlier
  // would also show up here.
  EXPECT_TRUE(queue.Keyed().Handles().empty()) << "a failed scene load keeps no handle";
}

TEST(QueuedResourceWorld, TickRunsInTheFixedStep) {
  pf::MainThread::Clear();
  pf::ContentStore store;
  store.RegisterMemory("Assets/Data/x.txt", "x");
  pf::Addressables assets{store};
  // Declared after the store and the asset system, so the world, and with it the service that uses
  // them, is destroyed first.
  pf::World world;
  pf::Node* services = pf::Node::Create("Services");
  // Keeps Awake from running when the component is added; it runs at SetActive(true), once the
  // asset system has been set.
  services->SetActive(false);
  auto* queue = services->AddComponent<QueuedResourceComponent>();
  queue->SetAddressables(&assets);
  services->SetActive(true);
  Recorder rec;
  queue->LoadAsset("Assets/Data/x.txt", nullptr, 0, rec.Callbacks(), 1);
  // Each step advances the world by one fixed interval. The bound of 10 makes a lost answer fail
  // the next check instead of hanging the test.
  for (int i = 0; i < 10 && rec.answers.empty(); ++i) world.Step(world.clock().fixedDeltaTime());
  ASSERT_EQ(rec.answers.size(), 1u);
  EXPECT_TRUE(rec.answers[0].ok);
  // There is no fixture to do this, so pending completions are dropped while the objects they may
  // refer to still exist.
  pf::MainThread::Clear();
}

TEST(QueuedResourceWorld, FillsTheBaseServiceLoaderSlotAndServesInstances) {
  pf::MainThread::Clear();
  pf::ContentStore store;
  store.RegisterMemory("Assets/Entities/Troop.prefab", R"({"name": "Troop", "children": [{"name": "Hero"}]})");
  pf::Addressables assets{store};
  pf::World world;
  pf::Node* services = pf::Node::Create("Services");
  services->SetActive(false);
  // The test never connects the two services: the queue has to put itself into the base service's
  // loader slot when the node wakes.
  auto* base = services->AddComponent<pf::BaseComponent>();
  auto* queue = services->AddComponent<QueuedResourceComponent>();
  queue->SetAddressables(&assets);
  services->SetActive(true);
  pf::Ref<pf::Node> instance;
  // Success reports an empty error, so the wait needs a start value that is neither empty nor a
  // real message.
  std::string error = "none yet";
  base->GetAssetLoader().LoadInstance("Assets/Entities/Troop.prefab", 0, [&](pf::Node* n, const std::string& e) {
    instance = pf::Ref<pf::Node>(n);
    error = e;
  });
  for (int i = 0; i < 10 && error == "none yet"; ++i) world.Step(world.clock().fixedDeltaTime());
  EXPECT_EQ(error, "");
  ASSERT_TRUE(instance);
  EXPECT_TRUE(instance->activeInHierarchy());
  EXPECT_NE(instance->Find("Hero"), nullptr);

  std::string missing = "none yet";
  base->GetAssetLoader().LoadInstance("Assets/Entities/None.prefab", 0,
                                      [&](pf::Node*, const std::string& e) { missing = e; });
  for (int i = 0; i < 10 && missing == "none yet"; ++i) world.Step(world.clock().fixedDeltaTime());
  // The queue's own failure text reaches the caller of the loader unchanged.
  EXPECT_EQ(missing, "Can not load this asset from asset database.");
  pf::MainThread::Clear();
}

// Plain asset loads of the UI service go through the queue: merged, cached, one answer each on
// a later frame, also for names the queue refuses.
TEST(QueuedResourceWorld, UIServiceAssetLoadsGoThroughTheQueue) {
  pf::MainThread::Clear();
  pf::MainThread::BindToCurrentThread();
  pf::ContentStore store;
  store.RegisterMemory("Assets/UI/Icon.txt", "icon");
  pf::Addressables assets{store};
  pf::World world;
  pf::Node* services = pf::Node::Create("Services");
  services->SetActive(false);
  services->AddComponent<pf::BaseComponent>();
  auto* ui = services->AddComponent<pf::UIComponent>();
  auto* queue = services->AddComponent<QueuedResourceComponent>();
  queue->SetAddressables(&assets);
  services->SetActive(true);
  Recorder rec;
  struct Case {
    const char* name;
    bool ok;
    LoadResourceStatus status;
  };
  const Case cases[] = {
      {"Assets/UI/Icon.txt", true, LoadResourceStatus::Success},
      {"Assets/UI/Icon.txt", true, LoadResourceStatus::Success},
      {"Assets/UI/Missing.txt", false, LoadResourceStatus::AssetError},
      {"UI/Icon.txt", false, LoadResourceStatus::NotExist},         // refused by name
      {"", false, LoadResourceStatus::NotExist},                    // refused by name
      {"Assets/UI/.txt", false, LoadResourceStatus::NotExist},      // no file name
  };
  // The index serves as the tag, because the first two cases share a name and could not be told
  // apart by it.
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) ui->LoadAssetAsync(cases[i].name, rec.Callbacks(), i);
  // Refused names are not answered inside the call either, and even a name that LoadAsset would
  // merely log gets an answer here, so callers can count on one later callback per request.
  EXPECT_TRUE(rec.answers.empty());
  // Runs all 20 steps instead of stopping at the last expected answer, so a surplus one would be
  // caught by the count.
  for (int i = 0; i < 20; ++i) world.Step(world.clock().fixedDeltaTime());
  ASSERT_EQ(rec.answers.size(), std::size(cases));
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(rec.CountFor(i), 1);
    // Answers are matched by tag, since refused, failed and loaded requests need not finish in the
    // order they were made.
    for (const Answer& a : rec.answers) {
      if (std::any_cast<int>(a.userData) != i) continue;
      EXPECT_EQ(a.name, cases[i].name);
      EXPECT_EQ(a.ok, cases[i].ok);
      EXPECT_EQ(a.status, cases[i].status);
      if (a.ok) EXPECT_EQ(a.asset.Get(), queue->CachedAsset("Assets/UI/Icon.txt"));
    }
  }
  // Both requests of the loaded name shared one load.
  EXPECT_EQ(queue->Keyed().Count(KeyedAssetComponent::GetKey("Assets/UI/Icon.txt", pf::AssetType::Of<pf::Object>())),
            1u);
  pf::MainThread::Clear();
}

}  // namespace
}  // namespace hm
