/*
 * Exercises the containers and helpers of the utility folder: the singleton base, the object pool,
 * the path search, the insertion-ordered dictionary and the ring list. Small fixtures supply what
 * these need, such as creation delegates for the pool and an adjacency map for the search. They
 * also record what comes back: hook counts, destroyed ids, expansions and error lines. Most of the
 * checks concern order, ownership and what happens on null, repeated or late calls.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/utility/CycleLinkedList.h"
#include "foundation/utility/SerializableDictionary.h"
#include "foundation/utility/SimpleAStar.h"
#include "foundation/utility/SimplePool.h"
#include "foundation/utility/Singleton.h"
#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Ref.h"

namespace hm {
namespace {

// Collects error-level log lines while alive and ignores other levels. Created in the middle of a
// test, it counts just what is logged from there on. The listener holds this, so an instance must
// stay where it was built.
struct Errors {
  Errors() {
    pf::Log::AddListener(this, [this](const std::string& m, const std::string&, pf::LogLevel l) {
      if (l == pf::LogLevel::Error) lines.push_back(m);
    });
  }
  // Runs before lines is destroyed, so the listener cannot write to a dead vector.
  ~Errors() { pf::Log::RemoveListener(this); }
  std::vector<std::string> lines;
};

// --- Singleton ---------------------------------------------------------------------------

struct Counter : Singleton<Counter> {
  int value = 0;
};

TEST(SingletonTest, DisposeMakesTheNextInstanceFresh) {
  auto first = Counter::Instance();
  first->value = 5;
  EXPECT_EQ(Counter::Instance()->value, 5);
  // Dispose lets go of the shared instance only; the next Instance call builds a new one with
  // value 0.
  first->Dispose();
  EXPECT_EQ(first->value, 5);  // a holder keeps the old one alive
  EXPECT_EQ(Counter::Instance()->value, 0);
  EXPECT_NE(Counter::Instance(), first);
  // Leaves no used instance behind for later code in the same process.
  Counter::Instance()->Dispose();
}

// --- SimplePool --------------------------------------------------------------------------

struct Thing : IPoolObjectSpawn, IPoolObjectRecycle {
  explicit Thing(int i) : id(i) {}
  void OnAfterSpawn() override { ++spawned; }
  void OnBeforeRecycle() override { ++recycled; }
  int id;
  int spawned = 0;
  int recycled = 0;
};

// A pool of raw pointers whose objects belong to the fixture. The destroy delegate just notes the
// id, so a test can still read an object after the pool has dropped it. The pool is declared last
// and therefore goes first, while the vectors its delegates write to still exist. The delegates
// capture this, so the fixture must not be copied or moved.
struct PoolFixture {
  PoolFixture() {
    pool.InitDelegates([this](const std::any&) {
      // The size is read before the push, so ids run 0, 1, 2 in creation order.
      owned.push_back(std::make_unique<Thing>(static_cast<int>(owned.size())));
      return owned.back().get();
    },
                       [](Thing*&, const std::any&) {}, [](Thing*&, const std::any&) {},
                       [this](Thing*& t) { destroyed.push_back(t->id); });
  }
  std::vector<std::unique_ptr<Thing>> owned;
  std::vector<int> destroyed;
  SimplePool<Thing*> pool;
};

TEST(SimplePoolTest, ReusesTheMostRecentlyRecycledFirst) {
  PoolFixture f;
  Thing* x = f.pool.Spawn();
  Thing* y = f.pool.Spawn();
  EXPECT_NE(x, y);
  f.pool.Recycle(x);
  f.pool.Recycle(y);
  // Last in, first out: y was recycled after x, so y comes back first and no third object is made.
  EXPECT_EQ(f.pool.Spawn(), y);
  EXPECT_EQ(f.pool.Spawn(), x);
  EXPECT_EQ(f.owned.size(), 2u);
  // One spawn when created and one on reuse; the hook runs for both.
  EXPECT_EQ(x->spawned, 2);
  EXPECT_EQ(x->recycled, 1);
}

TEST(SimplePoolTest, SecondRecycleOfTheSameObjectIsRefused) {
  PoolFixture f;
  Thing* x = f.pool.Spawn();
  f.pool.Recycle(x);
  // Created after the first, legal recycle so that just the refused one is counted.
  Errors e;
  f.pool.Recycle(x);
  EXPECT_EQ(e.lines.size(), 1u);
  EXPECT_EQ(f.pool.InactiveCount(), 1);
  // The refusal comes before the hook, so the object is not told twice that it goes idle.
  EXPECT_EQ(x->recycled, 1);
  // This takes x. Had x been stored twice, the next Spawn would return it again and two users
  // would share one object.
  f.pool.Spawn();
  EXPECT_NE(f.pool.Spawn(), x);  // handed out once only
}

TEST(SimplePoolTest, IdleObjectsAreDestroyed) {
  PoolFixture f;
  Thing* early = f.pool.Spawn();
  Thing* late = f.pool.Spawn();
  f.pool.Recycle(early);
  f.pool.Tick(4);
  f.pool.Tick(4);
  // early has been idle for 8 by now, still under the limit of 10, while late starts from 0.
  f.pool.Recycle(late);
  EXPECT_TRUE(f.destroyed.empty());
  f.pool.Tick(4);  // early idle 12 >= 10, late idle 4
  EXPECT_EQ(f.destroyed, std::vector<int>{early->id});
  // late stayed in the pool when its neighbour was removed.
  EXPECT_EQ(f.pool.Spawn(), late);
}

TEST(SimplePoolTest, DisposeOnceDestroysIdleOldestFirst) {
  PoolFixture f;
  Thing* a = f.pool.Spawn();
  Thing* b = f.pool.Spawn();
  f.pool.Recycle(b);
  f.pool.Recycle(a);
  int disposed = 0;
  f.pool.onDestroy = [&](SimplePool<Thing*>&) { ++disposed; };
  f.pool.Dispose();
  // The second call must neither notify again nor destroy the objects twice.
  f.pool.Dispose();
  EXPECT_EQ(disposed, 1);
  // b was recycled first, so it goes first; reuse runs the other way round.
  EXPECT_EQ(f.destroyed, (std::vector<int>{b->id, a->id}));
  Errors e;
  // A disposed pool makes nothing new: it logs one error and returns null.
  EXPECT_EQ(f.pool.Spawn(), nullptr);
  EXPECT_EQ(e.lines.size(), 1u);
}

struct PooledPart : pf::Component, IPoolObjectSpawn, IPoolObjectRecycle {
  void OnAfterSpawn() override { ++spawned; }
  void OnBeforeRecycle() override { ++recycled; }
  int spawned = 0;
  int recycled = 0;
};

// A pool of pf::Ref handles: the hooks reach the object, and an idle object destroyed
// elsewhere is never handed out again.
TEST(SimplePoolTest, RefPoolCallsHooksAndSkipsDestroyedIdleObjects) {
  // Declared before the pool so that the nodes outlive it. Resetting an entry destroys the node
  // together with its component.
  std::vector<std::unique_ptr<pf::Node>> nodes;
  SimplePool<pf::Ref<PooledPart>> pool;
  pool.InitDelegates([&nodes](const std::any&) {
    nodes.push_back(pf::Node::CreateDetached("Pooled"));
    return pf::Ref<PooledPart>(nodes.back()->AddComponent<PooledPart>());
  },
                     {}, {}, {});
  pf::Ref<PooledPart> a = pool.Spawn();
  pf::Ref<PooledPart> b = pool.Spawn();
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->spawned, 1);
  pool.Recycle(a);
  pool.Recycle(b);
  EXPECT_EQ(a->recycled, 1);
  // b was recycled last and is next in line, so the following Spawn meets the dead handle before
  // it reaches a.
  nodes[1].reset();  // b's object goes while idle
  ASSERT_FALSE(b);
  pf::Ref<PooledPart> again = pool.Spawn();
  EXPECT_TRUE(again);
  EXPECT_EQ(again.Get(), a.Get());
  EXPECT_EQ(a->spawned, 2);
  // The dead handle was thrown away during that search, not left in the pool.
  EXPECT_EQ(pool.InactiveCount(), 0);
  // With nothing idle the create delegate runs a third time.
  pf::Ref<PooledPart> fresh = pool.Spawn();
  EXPECT_TRUE(fresh);
  EXPECT_EQ(nodes.size(), 3u);
}

TEST(SimplePoolTest, UninitialisedPoolLogsAndReturns) {
  // Handles without the spawn and recycle interfaces work as pool items too.
  SimplePool<std::shared_ptr<int>> pool;
  Errors e;
  EXPECT_EQ(pool.Spawn(), nullptr);
  pool.Recycle(std::make_shared<int>(1));
  ASSERT_EQ(e.lines.size(), 2u);
  EXPECT_EQ(e.lines[0], "[对象池] 调用 Spawn 之前需要先初始化");
  EXPECT_EQ(e.lines[1], "[对象池] 调用 Recycle 之前需要先初始化");
  pool.InitDelegates([](const std::any&) { return std::make_shared<int>(0); }, {}, {}, {});
  // A null item is refused even after initialisation, with its own message.
  pool.Recycle(nullptr);
  EXPECT_EQ(e.lines.back(), "[对象池] 传入参数为 null");
}

// --- SimpleAStar -------------------------------------------------------------------------

using Graph = std::map<int, std::vector<int>>;

// Runs one search over an adjacency map and returns its result. By default each edge costs 1. A
// node that is not a key of the map has no neighbours. When expansions is not null it counts the
// neighbour requests, which is how the tests see the work done; the caller sets it to zero first.
bool Find(const Graph& graph, int start, int goal, std::vector<int>& path, int* expansions,
          std::function<float(int, int)> cost = [](int, int) { return 1.0f; },
          std::function<float(int, int)> h = [](int, int) { return 0.0f; }) {
  SimpleAStar<int> astar;
  astar.h = [h](const int& a, const int& b) { return h(a, b); };
  astar.d = [cost](const int& a, const int& b) { return cost(a, b); };
  astar.getRound = [&graph, expansions](const int& n) {
    if (expansions) ++*expansions;
    auto it = graph.find(n);
    return it == graph.end() ? std::vector<int>{} : it->second;
  };
  return astar.FindPath(start, goal, path);
}

TEST(SimpleAStarTest, StartIsGoal) {
  // Old content that the search has to replace, not append to.
  std::vector<int> path{9};
  int expansions = 0;
  EXPECT_TRUE(Find({}, 4, 4, path, &expansions));
  EXPECT_EQ(path, std::vector<int>{4});
  // The goal test comes before the neighbour request, so no node is expanded.
  EXPECT_EQ(expansions, 0);
}

TEST(SimpleAStarTest, UnreachableGoalFailsWithEmptyResult) {
  std::vector<int> path{9};
  // Nodes 0 and 1 point at each other, so the search must also end on a cycle. The failure clears
  // the 9 left in path.
  EXPECT_FALSE(Find({{0, {1}}, {1, {0}}}, 0, 5, path, nullptr));
  EXPECT_TRUE(path.empty());
}

TEST(SimpleAStarTest, BudgetOf999Expansions) {
  Graph chain;
  // Each node leads only to the next, so reaching node n takes n + 1 current nodes: 999 for goal
  // 998, 1000 for goal 999.
  for (int i = 0; i < 2000; ++i) chain[i] = {i + 1};
  std::vector<int> path;
  int expansions = 0;
  EXPECT_TRUE(Find(chain, 0, 998, path, &expansions));  // found as the 999th current node
  EXPECT_EQ(path.size(), 999u);
  EXPECT_EQ(path.front(), 0);
  EXPECT_EQ(path.back(), 998);
  expansions = 0;
  // One node beyond the budget: the search stops after 999 expansions and returns no partial path.
  EXPECT_FALSE(Find(chain, 0, 999, path, &expansions));
  EXPECT_EQ(expansions, 999);
  EXPECT_TRUE(path.empty());
}

TEST(SimpleAStarTest, TiesGoToTheEarliestOpenedNode) {
  // 0 -> 1 and 0 -> 2 cost the same; both reach 3. 1 was opened first, so 3 comes from 1.
  const Graph g{{0, {1, 2}}, {1, {3}}, {2, {3}}};
  std::vector<int> path;
  ASSERT_TRUE(Find(g, 0, 3, path, nullptr));
  EXPECT_EQ(path, (std::vector<int>{0, 1, 3}));
  // Swapping the neighbour order flips the result, so opening order decides and not the node
  // number.
  const Graph swapped{{0, {2, 1}}, {1, {3}}, {2, {3}}};
  ASSERT_TRUE(Find(swapped, 0, 3, path, nullptr));
  EXPECT_EQ(path, (std::vector<int>{0, 2, 3}));
}

TEST(SimpleAStarTest, CheaperWayWinsAndEqualCostDoesNotReplace) {
  // 0->1 (1), 0->2 (5), 1->2 (1): 2 is reopened through 1 at cost 2.
  const Graph g{{0, {1, 2}}, {1, {2}}, {2, {}}};
  auto cost = [](int a, int b) { return (a == 0 && b == 2) ? 5.0f : 1.0f; };
  std::vector<int> path;
  ASSERT_TRUE(Find(g, 0, 2, path, nullptr, cost));
  EXPECT_EQ(path, (std::vector<int>{0, 1, 2}));
  // 0->2 costs exactly 2 as well: the way first found stays.
  auto equal = [](int a, int b) { return (a == 0 && b == 2) ? 2.0f : 1.0f; };
  // The way through 1 also costs 1 + 1 = 2, and only a strictly lower cost replaces a known way.
  ASSERT_TRUE(Find(g, 0, 2, path, nullptr, equal));
  EXPECT_EQ(path, (std::vector<int>{0, 2}));
}

TEST(SimpleAStarTest, MissingCallbacksFail) {
  SimpleAStar<int> astar;
  std::vector<int> path;
  Errors e;
  EXPECT_FALSE(astar.FindPath(1, 2, path));
  EXPECT_EQ(e.lines.size(), 1u);
}

// --- SerializableDictionary ----------------------------------------------------------------

TEST(SerializableDictionaryTest, StorageRoundTripFirstKeyWins) {
  SerializableDictionary<std::string, int> dict;
  dict["b"] = 2;
  dict["a"] = 1;
  dict["b"] = 3;  // keeps its place
  // Fills m_Storage from the live entries in insertion order; b was overwritten, not moved, so it
  // is still first.
  dict.OnBeforeSerialize();
  ASSERT_TRUE(dict.m_Storage.has_value());
  ASSERT_EQ(dict.m_Storage->size(), 2u);
  EXPECT_EQ((*dict.m_Storage)[0].key, "b");
  EXPECT_EQ((*dict.m_Storage)[0].value, 3);

  // Storage with a repeated key: x appears with 1 and later with 9, and loading keeps the 1.
  dict.m_Storage = std::vector<SerializableDictionary<std::string, int>::KeyValuePair>{
      {"x", 1}, {"y", 2}, {"x", 9}};
  dict.OnAfterDeserialize();
  EXPECT_EQ(dict.Count(), 2);
  EXPECT_EQ(*dict.TryGetValue("x"), 1);
  // Loading replaces the old content instead of merging into it.
  EXPECT_FALSE(dict.ContainsKey("a"));
  EXPECT_EQ(dict.m_Storage->size(), 3u);  // storage itself unchanged

  SerializableDictionary<std::string, int> empty;
  empty["q"] = 1;
  empty.OnAfterDeserialize();  // no storage: just empties
  EXPECT_EQ(empty.Count(), 0);
}

TEST(SerializableDictionaryTest, ValuesKeepTheirAddressWhileTheirKeyIsHeld) {
  SerializableDictionary<std::string, std::string> dict;
  for (const char* k : {"11", "12", "13"}) dict[k] = std::string("hero ") + k;
  const std::string* twelve = dict.TryGetValue("12");
  ASSERT_NE(twelve, nullptr);
  // Enough additions to force growth; callers may hold a pointer from TryGetValue, so values must
  // not be relocated.
  for (int i = 0; i < 100; ++i) dict.Add("n" + std::to_string(i), "new");
  dict["12"] = "hero 12 again";  // replaced in place
  EXPECT_TRUE(dict.Remove("11"));
  EXPECT_TRUE(dict.Remove("n0"));
  EXPECT_EQ(dict.TryGetValue("12"), twelve);
  EXPECT_EQ(*twelve, "hero 12 again");

  std::vector<std::string> order;
  for (const auto& [k, v] : dict) order.push_back(k);
  // 3 + 100 added, 2 removed.
  ASSERT_EQ(order.size(), 101u);
  EXPECT_EQ(order[0], "12");
  EXPECT_EQ(order[1], "13");
  EXPECT_EQ(order[2], "n1");
  dict.Add("11", "back");  // a removed key comes back at the end
  EXPECT_EQ(std::prev(dict.end())->first, "11");

  // A move hands over the entries themselves, so earlier pointers stay valid and now belong to
  // moved.
  auto moved = std::move(dict);
  EXPECT_EQ(moved.TryGetValue("12"), twelve);
}

TEST(SerializableDictionaryTest, ACopyIsIndependentOfItsSource) {
  SerializableDictionary<std::string, int> source;
  source["a"] = 1;
  source["b"] = 2;
  // A member-wise copy of internal references into the source would be wrong here; the address
  // check below shows that the copy has its own values.
  SerializableDictionary<std::string, int> copy(source);
  ASSERT_NE(copy.TryGetValue("a"), nullptr);
  EXPECT_NE(copy.TryGetValue("a"), source.TryGetValue("a"));
  copy["a"] = 10;
  copy.Remove("b");
  EXPECT_EQ(*source.TryGetValue("a"), 1);
  EXPECT_EQ(*source.TryGetValue("b"), 2);
  // Assignment replaces the whole content: b is missing in copy, so it disappears from source and
  // the count drops to 1.
  source = copy;
  source["a"] = 20;
  EXPECT_EQ(*copy.TryGetValue("a"), 10);
  EXPECT_EQ(source.Count(), 1);
}

// --- CycleLinkedList -----------------------------------------------------------------------

std::vector<int> Walk(const CycleLinkedList<int>& list) {
  std::vector<int> out;
  auto* n = list.Head();
  if (!n) return out;
  do {
    out.push_back(n->value);
    n = n->next;
  } while (n != list.Head() && out.size() < 100);
  return out;
}

TEST(CycleLinkedListTest, InsertAppendsAtTheTail) {
  CycleLinkedList<int> list;
  for (int v : {1, 2, 3}) list.insert(v);
  EXPECT_EQ(Walk(list), (std::vector<int>{1, 2, 3}));
  // The ring is closed: the node before the head is the tail.
  EXPECT_EQ(list.Head()->prev->value, 3);
  // Moves the head and leaves the links alone, so the same ring is read from 2 onward.
  list.next();
  EXPECT_EQ(Walk(list), (std::vector<int>{2, 3, 1}));
  // Two steps back from 2 pass 1 and wrap to 3.
  list.prev();
  list.prev();
  EXPECT_EQ(list.Head()->value, 3);
}

TEST(CycleLinkedListTest, RemovingTheHeadMovesItOn) {
  CycleLinkedList<int> list;
  for (int v : {1, 2, 3}) list.insert(v);
  auto* head = list.Head();
  list.Remove(head);
  EXPECT_EQ(Walk(list), (std::vector<int>{2, 3}));
  EXPECT_EQ(head->next->value, 2);  // the removed node keeps its links
  list.Remove(head);                // a second removal changes nothing
  EXPECT_EQ(Walk(list), (std::vector<int>{2, 3}));
  list.Remove(list.Head()->next);
  EXPECT_EQ(Walk(list), std::vector<int>{2});
  // Removing the last node must empty the list, not leave a head that points at itself.
  list.Remove(list.Head());
  EXPECT_EQ(list.Head(), nullptr);
  // Stepping an empty list does nothing, and the list can be filled again afterwards.
  list.next();
  list.insert(7);
  EXPECT_EQ(Walk(list), std::vector<int>{7});
}

TEST(CycleLinkNodeTest, DeleteLinksItsNeighboursToEachOther) {
  CycleLinkNode<int> a(1), b(2), c(3);
  // Links the three nodes by hand into the ring a, b, c.
  a.next = &b, b.prev = &a, b.next = &c, c.prev = &b;
  c.next = &a, a.prev = &c;
  // Delete unlinks but does not free: b lives on the stack and is read again below.
  b.Delete();
  EXPECT_EQ(a.next, &c);
  EXPECT_EQ(c.prev, &a);
  EXPECT_EQ(b.prev, &a);  // the deleted node keeps its own links
  EXPECT_EQ(b.next, &c);
  EXPECT_EQ(b.value, 2);
}

}  // namespace
}  // namespace hm
