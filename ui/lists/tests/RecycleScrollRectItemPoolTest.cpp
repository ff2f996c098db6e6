/*
 * Checks the two item pools that supply list nodes: how idle nodes are kept and handed out again,
 * and what a pool does when its template comes late, fails or is missing. The fixture registers
 * small in-memory prefabs, a resource component that loads one asset per frame and an inactive
 * node for idle items. Each test makes its pool through Single or Multiple. An async load moves on
 * as the main thread is drained and the resource component ticked, which TickUntil does.
 */
#include <memory>
#include <string>
#include <vector>

#include "ListFixture.h"
#include "foundation/resource/QueuedResourceComponent.h"
#include "platform/assets/Addressables.h"
#include "platform/assets/ContentStore.h"
#include "platform/core/MainThread.h"
#include "platform/core/Object.h"
#include "platform/lua/LuaCoreExport.h"
#include "platform/lua/LuaFunction.h"
#include "platform/lua/LuaState.h"
#include "platform/testkit/LogCapture.h"
#include "ui/lists/ListTypes.h"
#include "ui/lists/RecycleScrollRectItemPool.h"

namespace hm::testing {
namespace {

constexpr const char* kRow = "Assets/UI/Items/Row.prefab";
constexpr const char* kBig = "Assets/UI/Items/Big.prefab";

class ItemPoolTest : public ListFixture {
 protected:
  void SetUp() override {
    ListFixture::SetUp();
    ListTypes::Register();
    const char* item = R"({"name": "%s", "rect": {"sizeDelta": [400, 100]},
      "components": [{"type": "LayoutElement", "preferredHeight": 100}]})";
    auto prefab = [&](const char* name) {
      std::string s = item;
      // Replaces the two characters of the marker, so each template's node name equals the file
      // name of its path, except for the two item.prefab files, which share a file name on
      // purpose.
      s.replace(s.find("%s"), 2, name);
      return s;
    };
    store.RegisterMemory(kRow, prefab("Row"));
    store.RegisterMemory(kBig, prefab("Big"));
    store.RegisterMemory("Assets/a/item.prefab", prefab("ItemA"));
    store.RegisterMemory("Assets/b/item.prefab", prefab("ItemB"));
    pf::Node* holder = pf::Node::Create("Resources");
    // The node stays inactive until the component has its asset source and limits, so it does not
    // start with defaults.
    holder->SetActive(false);
    resource = holder->AddComponent<QueuedResourceComponent>();
    resource->SetAddressables(&assets);
    // One load per frame makes two templates arrive on different ticks, which the multiple pool's
    // test relies on.
    resource->m_LoadAssetCountPerFrame = 1;
    resource->m_BackAssetCountPerFrame = 1;
    holder->SetActive(true);
    poolNode = pf::Node::Create("pool");
    poolNode->SetActive(false);
  }

  // Builds a pool on an inactive node, lets the caller fill in its fields and only then activates
  // it. Activation sets the pool up, so path, capacity and load mode must be in place by then; a
  // synchronous pool has its template when this returns.
  template <class P>
  P* MakePool(const std::function<void(P&)>& set) {
    pf::Node* n = pf::Node::Create("pools");
    n->SetActive(false);
    P* p = n->AddComponent<P>();
    p->m_kPoolNode = poolNode;
    set(*p);
    n->SetActive(true);
    return p;
  }
  RecycleScrollRectItemPool* Single(const std::string& path, int capacity = 10, bool async = false) {
    return MakePool<RecycleScrollRectItemPool>([&](RecycleScrollRectItemPool& p) {
      p.m_kAssetPath = path;
      p.m_iCapacity = capacity;
      p.m_bAsyncLoad = async;
    });
  }
  // Every path gets the capacity 10.
  RecycleScrollRectMultipleItemPool* Multiple(std::vector<std::string> paths, bool async = false) {
    return MakePool<RecycleScrollRectMultipleItemPool>([&](RecycleScrollRectMultipleItemPool& p) {
      for (auto& path : paths) p.m_kAssetPathList.push_back({path, 10});
      p.m_bAsyncLoad = async;
    });
  }
  // Asks done before each round and once more after the last, so a condition that already holds
  // costs no tick and one met by the final tick still counts.
  bool TickUntil(const std::function<bool()>& done, int ticks = 50) {
    for (int i = 0; i < ticks && !done(); ++i) {
      pf::MainThread::Drain();
      resource->Tick();
    }
    return done();
  }
  // The code must be a chunk that returns a function; the chunk runs here, and its first result is
  // wrapped.
  pf::LuaFunction Fn(const std::string& code) {
    pf::LuaResult r = lua.DoString(code, "t");
    EXPECT_TRUE(r.ok()) << r.error;
    return pf::LuaFunction(r.First());
  }

  // Declared before assets, which is constructed from it and destroyed before it.
  pf::ContentStore store;
  pf::Addressables assets{store};
  QueuedResourceComponent* resource = nullptr;
  pf::Node* poolNode = nullptr;
  pf::LuaState lua;
};

// With capacity 2, releasing a, b, c keeps a and b and destroys c. The next calls give b, then a,
// and the third finds the stack empty and makes a new node.
TEST_F(ItemPoolTest, BoundedStackKeepsTheLastReleasedAndReusesThemFirst) {
  RecycleScrollRectItemPool* pool = Single(kRow, 2);
  ASSERT_TRUE(pool->IsTemplatePoolLoaded());
  pf::Node* a = pool->Alloc(0);
  pf::Node* b = pool->Alloc(1);
  pf::Node* c = pool->Alloc(2);
  ASSERT_TRUE(a && b && c);
  EXPECT_TRUE(a != b && b != c && a != c);
  // A raw pointer cannot tell that its node is gone; these references turn false when it is
  // destroyed.
  pf::Ref<pf::Node> ra(a), rb(b), rc(c);
  pool->Dealloc(a);
  pool->Dealloc(b);
  pool->Dealloc(c);
  EXPECT_FALSE(rc) << "the third goes to the resource manager";
  ASSERT_TRUE(ra && rb);
  EXPECT_EQ(a->parent(), poolNode);
  EXPECT_FALSE(a->activeSelf());
  EXPECT_EQ(pool->Alloc(3), b);
  EXPECT_EQ(pool->Alloc(4), a);
  pf::Node* fresh = pool->Alloc(5);
  EXPECT_TRUE(fresh && fresh != a && fresh != b);
}

TEST_F(ItemPoolTest, CapacityZeroKeepsNothing) {
  RecycleScrollRectItemPool* pool = Single(kRow, 0);
  std::vector<pf::Ref<pf::Node>> given;
  for (int i = 0; i < 3; ++i) given.emplace_back(pool->Alloc(i));
  for (auto& n : given) pool->Dealloc(n.Get());
  for (auto& n : given) EXPECT_FALSE(n);
}

TEST_F(ItemPoolTest, IdleNodeDestroyedElsewhereIsSkipped) {
  RecycleScrollRectItemPool* pool = Single(kRow, 3);
  pf::Node* a = pool->Alloc(0);
  pf::Node* b = pool->Alloc(1);
  pool->Dealloc(a);
  pool->Dealloc(b);
  // b lies on top of the stack, so Alloc has to pass over the dead entry to reach a.
  pf::DestroyImmediate(b);
  EXPECT_EQ(pool->Alloc(2), a);
}

TEST_F(ItemPoolTest, ClearedPoolStaysSetUpWithoutATemplate) {
  RecycleScrollRectItemPool* pool = Single(kRow, 4);
  pf::Ref<pf::Node> idle(pool->Alloc(0));
  pool->Dealloc(idle.Get());
  pool->ClearPool();
  EXPECT_FALSE(idle) << "idle nodes are given back";
  EXPECT_TRUE(pool->IsInit());
  EXPECT_FALSE(pool->IsTemplatePoolLoaded());
  EXPECT_EQ(pool->Alloc(1), nullptr);
  // The pool still counts as set up after ClearPool, so InitPool does not load the template again.
  pool->InitPool();
  EXPECT_FALSE(pool->IsTemplatePoolLoaded());
  EXPECT_EQ(pool->Alloc(1), nullptr);
}

TEST_F(ItemPoolTest, LateTemplateIsNotInstalledAfterClearOrDestruction) {
  RecycleScrollRectItemPool* cleared = Single(kRow, 4, true);
  RecycleScrollRectItemPool* destroyed = Single(kBig, 4, true);
  // The request may be in flight or still queued, depending on the one-per-frame limit; either way
  // it is outstanding when the pool goes away.
  EXPECT_TRUE(resource->IsPending(kRow) || resource->WaitingCount() > 0);
  cleared->ClearPool();
  // Destroys the component only, not its node.
  pf::DestroyImmediate(destroyed);
  pf::LogCapture log;
  // Waits until both assets are cached and no answer or load is left, so the late results have
  // really come in before the pools are examined.
  ASSERT_TRUE(TickUntil([&] { return resource->CachedAsset(kRow) && resource->CachedAsset(kBig) &&
                                     resource->AnswerCount() == 0 && resource->LoadingCount() == 0; }));
  // A few more rounds, in case a callback is still queued on the main thread.
  for (int i = 0; i < 5; ++i) {
    pf::MainThread::Drain();
    resource->Tick();
  }
  EXPECT_FALSE(cleared->IsTemplatePoolLoaded());
  EXPECT_EQ(cleared->Alloc(0), nullptr);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ItemPoolTest, MultiplePoolIsLoadedOnceEveryTemplateArrived) {
  auto* pool = Multiple({kRow, kBig}, true);
  EXPECT_TRUE(pool->IsInit());
  EXPECT_FALSE(pool->IsTemplatePoolLoaded());
  ASSERT_TRUE(TickUntil([&] { return pool->TemplatePoolLoaded("Row") || pool->TemplatePoolLoaded("Big"); }));
  // Exactly one of the two has arrived, as the values differ; the pool as a whole is not loaded
  // yet.
  EXPECT_NE(pool->TemplatePoolLoaded("Row"), pool->TemplatePoolLoaded("Big"));
  EXPECT_FALSE(pool->IsTemplatePoolLoaded());
  ASSERT_TRUE(TickUntil([&] { return pool->IsTemplatePoolLoaded(); }));
  EXPECT_FALSE(pool->IsAsyncLoadError("Row"));
  // A name the pool has no template for counts as failed.
  EXPECT_TRUE(pool->IsAsyncLoadError("Other"));
}

TEST_F(ItemPoolTest, FailedLoadIsReportedWithItsText) {
  pf::LogCapture log;
  RecycleScrollRectItemPool* pool = Single("Assets/UI/Items/Nope.prefab", 4, true);
  EXPECT_FALSE(pool->IsAsyncLoadError());
  ASSERT_TRUE(TickUntil([&] { return pool->IsAsyncLoadError(); }));
  EXPECT_FALSE(pool->IsTemplatePoolLoaded());
  bool found = false;
  // Searches for the fixed part of the message, since the loader's own error text follows it.
  for (const std::string& line : log.Lines())
    found |= line.find("[RecycleScrollRectItemPool:_loadFailure] Asset async load failure,asset name:Nope error "
                       "message:") != std::string::npos;
  EXPECT_TRUE(found);
}

// Templates are keyed by file name without folder and extension. Both paths give "item", so the
// first is kept and the second is logged and never requested.
TEST_F(ItemPoolTest, SecondConfigOfOneNameIsLeftOut) {
  pf::LogCapture log;
  auto* pool = Multiple({"Assets/a/item.prefab", "Assets/b/item.prefab"}, true);
  EXPECT_TRUE(log.Contains("Assets/b/item.prefab"));
  EXPECT_TRUE(pool->IsInit());
  EXPECT_TRUE(resource->IsPending("Assets/a/item.prefab") || resource->WaitingCount() == 1);
  EXPECT_FALSE(resource->IsPending("Assets/b/item.prefab"));
  // One request in all, whether it is still waiting or already loading.
  EXPECT_EQ(resource->WaitingCount() + resource->LoadingCount(), 1u);
  ASSERT_TRUE(TickUntil([&] { return pool->IsTemplatePoolLoaded(); }));
  pool->InitPool();  // set up: nothing is emptied or loaded again
  EXPECT_TRUE(pool->IsTemplatePoolLoaded());
  EXPECT_EQ(resource->WaitingCount() + resource->LoadingCount(), 0u);
}

TEST_F(ItemPoolTest, AssignFunctionWithoutAUsableAnswerGivesNoNode) {
  auto* pool = Multiple({kRow, kBig});
  ASSERT_TRUE(pool->IsTemplatePoolLoaded());
  pf::LuaFunction none = Fn("return function() end");
  pf::LuaFunction init = Fn("return function() end");
  EXPECT_EQ(pool->Alloc(0), nullptr) << "no assign function";
  pf::LogCapture log;
  // Nothing, an empty string, an unknown template, a table and a raised error: each must give
  // null, and the error is logged instead of reaching the caller.
  for (const char* code : {"return function() end", "return function() return '' end",
                           "return function() return 'Assets/UI/Items/Unknown.prefab' end",
                           "return function() return {} end", "return function() error('boom') end"}) {
    pool->RegisterLuaCallback(init, init, Fn(code));
    EXPECT_EQ(pool->Alloc(0), nullptr) << code;
  }
  EXPECT_TRUE(log.Contains("boom"));
  // Folder and extension do not matter: 'X/Big.prefab' finds Big, and the path without an
  // extension finds Row.
  pool->RegisterLuaCallback(init, init, Fn("return function(i) return i == 1 and 'X/Big.prefab' or 'Assets/UI/Items/Row' end"));
  pf::Node* big = pool->Alloc(1);
  ASSERT_NE(big, nullptr);
  // A node is named after its template and the index it was allocated for.
  EXPECT_EQ(big->name(), "Big|1");
  pf::Node* row = pool->Alloc(7);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->name(), "Row|7");
  pool->Dealloc(big);
  EXPECT_EQ(big->parent(), poolNode);
  // Getting the same node back shows that Dealloc returned it to Big's own stack.
  EXPECT_EQ(pool->Alloc(1), big);
}

TEST_F(ItemPoolTest, EmptyAssetPathIsReported) {
  pf::LogCapture log;
  RecycleScrollRectItemPool* pool = Single("");
  EXPECT_TRUE(log.Contains("Can not init prefab pool,cause asset path is null or empty."));
  EXPECT_FALSE(pool->IsInit());
  EXPECT_EQ(pool->Alloc(0), nullptr);
  // Null must be accepted even by a pool that was never set up.
  pool->Dealloc(nullptr);
}

TEST_F(ItemPoolTest, PriorityIsClamped) {
  RecycleScrollRectItemPool* pool = Single(kRow);
  // The range is 0 to 9: -4 becomes 0 and 12 becomes 9. InitPool with the same argument on a pool
  // already set up must leave the same clamped value.
  for (auto [in, out] : std::vector<std::pair<int, int>>{{-4, 0}, {0, 0}, {5, 5}, {9, 9}, {12, 9}}) {
    pool->SetPriority(in);
    EXPECT_EQ(pool->Priority(), out);
    pool->InitPool(in);
    EXPECT_EQ(pool->Priority(), out);
  }
}

TEST_F(ItemPoolTest, TempItemKeepsItsTemplateForAnotherIndex) {
  auto* pool = Multiple({kRow, kBig});
  pf::LuaCoreExport::Register(lua);
  // A Lua global that counts the calls of the assign function.
  ASSERT_TRUE(lua.DoString("asked = 0", "t").ok());
  pf::LuaFunction init = Fn("return function() end");
  pool->RegisterLuaCallback(init, init,
                            Fn("return function(i) asked = asked + 1 "
                               "return i % 2 == 0 and 'Assets/UI/Items/Row.prefab' or 'Assets/UI/Items/Big.prefab' end"));
  Make({});
  // The pool serves both as the source of nodes and as the one that fills them.
  list->m_kItemSource = pool;
  list->m_kDataSource = pool;
  list->RefillCells(0, 0);
  ASSERT_EQ(content->node()->childCount(), 5);
  EXPECT_EQ(content->node()->GetChild(0)->name(), "Row|0");
  EXPECT_EQ(content->node()->GetChild(1)->name(), "Big|1");
  // Taken after the first fill, so an unchanged count later proves that the second fill never
  // asked for a template.
  const auto asked = lua.DoString("return asked", "t").First().ToInteger();
  list->RefillCells(1, 0);
  // The nodes of the first fill serve the new indexes from the list's temp pool: index 1, which
  // would choose Big, gets a Row.
  EXPECT_EQ(list->itemTypeStart, 1);
  // rfind with position 0 tests only the start of the name, so this means "begins with Row|".
  EXPECT_EQ(content->node()->GetChild(0)->name().rfind("Row|", 0), 0u) << content->node()->GetChild(0)->name();
  EXPECT_EQ(lua.DoString("return asked", "t").First().ToInteger(), asked);
}

}  // namespace
}  // namespace hm::testing
