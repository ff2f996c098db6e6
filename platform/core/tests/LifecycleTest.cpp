/*
 * Checks the order in which a world calls component callbacks as nodes are created, switched on
 * and off, reparented and destroyed. Recorder components append "tag:Callback" strings to the log
 * that g_events points at; the fixture owns that log, and tests read and empty it through Take()
 * after an action. Nodes are created without naming a world, so they land in the current one,
 * normally the fixture's member. Tests that step by 0.1 s first raise the fixed step to one
 * second, which keeps FixedUpdate entries out of the expected lists.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/core/World.h"

namespace pf {
namespace {

// Set only between SetUp and TearDown. The fixture's world is destroyed after TearDown, so
// callbacks fired by that teardown find null here and Rec drops them.
std::vector<std::string>* g_events = nullptr;

class Recorder : public Component {
 public:
  explicit Recorder(std::string tagName) : tagName_(std::move(tagName)) {}
  void Awake() override { Rec("Awake"); }
  void OnEnable() override { Rec("OnEnable"); }
  void Start() override { Rec("Start"); }
  void Update() override { Rec("Update"); }
  void LateUpdate() override { Rec("LateUpdate"); }
  void FixedUpdate() override { Rec("FixedUpdate"); }
  void OnDisable() override { Rec("OnDisable"); }
  void OnDestroy() override { Rec("OnDestroy"); }

 private:
  void Rec(const char* what) {
    if (g_events) g_events->push_back(tagName_ + ":" + what);
  }
  std::string tagName_;
};

class LifecycleTest : public testing::Test {
 protected:
  void SetUp() override { g_events = &events; }
  void TearDown() override { g_events = nullptr; }
  // Swaps an empty list into the same vector object, so g_events and other pointers to it stay
  // valid and the next comparison sees only newer events.
  std::vector<std::string> Take() { return std::exchange(events, {}); }

  std::vector<std::string> events;
  // Declared after events, so it is destroyed first, while the log still exists.
  World world;
};

using Events = std::vector<std::string>;

TEST_F(LifecycleTest, AddStartUpdateOrder) {
  world.clock().SetFixedDeltaTime(1.0f);  // no fixed steps in these frames
  Node* n = Node::Create("n");
  n->AddComponent<Recorder>("a");
  // Awake and OnEnable run inside AddComponent on an active node; Start waits for the next Step.
  EXPECT_EQ(Take(), (Events{"a:Awake", "a:OnEnable"}));
  world.Step(0.1f);
  EXPECT_EQ(Take(), (Events{"a:Start", "a:Update", "a:LateUpdate"}));
  world.Step(0.1f);
  EXPECT_EQ(Take(), (Events{"a:Update", "a:LateUpdate"}));
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextPass) {
  world.clock().SetFixedDeltaTime(1.0f);
  Node* n = Node::Create("n");
  struct Spawner : Component {
    void Update() override {
      // Adds a component while the Update pass is running; the done flag limits this to the first
      // frame.
      if (!done) node()->AddComponent<Recorder>("late");
      done = true;
    }
    bool done = false;
  };
  n->AddComponent<Spawner>();
  world.Step(0.1f);
  // The late component is awake and enabled at once, yet takes no part in the rest of this frame:
  // not even LateUpdate, which comes after its creation, is called before Start has run.
  EXPECT_EQ(Take(), (Events{"late:Awake", "late:OnEnable"}));
  world.Step(0.1f);
  EXPECT_EQ(Take(), (Events{"late:Start", "late:Update", "late:LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveNodeDefersAwakeAndDisabledSkipsEnable) {
  world.clock().SetFixedDeltaTime(1.0f);
  Node* n = Node::Create("n");
  n->SetActive(false);
  auto* a = n->AddComponent<Recorder>("a");
  world.Step(0.1f);
  EXPECT_EQ(Take(), Events{});

  a->SetEnabled(false);
  n->SetActive(true);
  // Awake runs on activation even for a disabled component; OnEnable does not.
  EXPECT_EQ(Take(), (Events{"a:Awake"}));
  // Awake has run, but a disabled component gets neither Start nor Update, so Start stays pending
  // until the first frame after it is enabled.
  world.Step(0.1f);
  EXPECT_EQ(Take(), Events{});
  a->SetEnabled(true);
  EXPECT_EQ(Take(), (Events{"a:OnEnable"}));
  world.Step(0.1f);
  EXPECT_EQ(Take(), (Events{"a:Start", "a:Update", "a:LateUpdate"}));
}

TEST_F(LifecycleTest, ParentActivationReachesDescendants) {
  world.clock().SetFixedDeltaTime(1.0f);
  Node* root = Node::Create("root");
  Node* mid = Node::Create("mid", root);
  Node* leaf = Node::Create("leaf", mid);
  root->AddComponent<Recorder>("root");
  leaf->AddComponent<Recorder>("leaf");
  // Drops the Awake and OnEnable entries from the setup.
  Take();

  root->SetActive(false);
  // The node's own flag stays true; the effective state also depends on each ancestor, here root.
  EXPECT_FALSE(leaf->activeInHierarchy());
  EXPECT_TRUE(leaf->activeSelf());
  // The walk goes from parent to descendants. mid carries no Recorder, so it leaves no entry
  // between the two.
  EXPECT_EQ(Take(), (Events{"root:OnDisable", "leaf:OnDisable"}));
  world.Step(0.1f);
  EXPECT_EQ(Take(), Events{});

  // A node inactive itself stays inactive when its parent comes back.
  mid->SetActive(false);
  root->SetActive(true);
  EXPECT_EQ(Take(), (Events{"root:OnEnable"}));
  EXPECT_FALSE(leaf->activeInHierarchy());
  // With root already active, this completes leaf's chain, so only leaf is enabled; root was
  // enabled above and hears nothing.
  mid->SetActive(true);
  EXPECT_EQ(Take(), (Events{"leaf:OnEnable"}));

  // Disabling a component does not touch others; re-enabling fires OnEnable once.
  auto* r = root->GetComponent<Recorder>();
  r->SetEnabled(false);
  r->SetEnabled(false);
  r->SetEnabled(true);
  EXPECT_EQ(Take(), (Events{"root:OnDisable", "root:OnEnable"}));

  // Moving under an inactive parent deactivates.
  Node* off = Node::Create("off");
  off->SetActive(false);
  leaf->SetParent(off);
  EXPECT_EQ(Take(), (Events{"leaf:OnDisable"}));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtEndOfFrame) {
  world.clock().SetFixedDeltaTime(1.0f);
  Node* root = Node::Create("root");
  Node* child = Node::Create("child", root);
  root->AddComponent<Recorder>("root");
  child->AddComponent<Recorder>("child");
  Ref<Node> rootRef(root), childRef(child);
  Ref<Recorder> compRef(child->GetComponent<Recorder>());
  world.Step(0.1f);
  Take();

  // Requests destruction of its target from inside Update and logs whether the handle still
  // resolves. It is created last, so its entry follows the Update entries of root and child.
  struct Killer : Component {
    Ref<Node> target;
    std::vector<std::string>* log = nullptr;
    void Update() override {
      // The handle turns null once the target is gone, so the next Step logs nothing.
      if (!target) return;
      Destroy(target.Get());
      // Still there for the rest of the frame.
      log->push_back(target ? "alive" : "gone");
    }
  };
  auto* k = Node::Create("killer")->AddComponent<Killer>();
  k->target = rootRef;
  k->log = &events;
  world.Step(0.1f);
  // Both condemned nodes still get LateUpdate. At the end of the frame the whole subtree is
  // disabled, parent first, and only then destroyed in the same order.
  EXPECT_EQ(Take(), (Events{"root:Update", "child:Update", "alive", "root:LateUpdate", "child:LateUpdate",
                            "root:OnDisable", "child:OnDisable", "root:OnDestroy", "child:OnDestroy"}));
  EXPECT_FALSE(rootRef);
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(compRef);
  EXPECT_EQ(compRef.Get(), nullptr);
  EXPECT_TRUE(rootRef == nullptr);
  EXPECT_EQ(world.activeScene()->FindRoot("root"), nullptr);
  world.Step(0.1f);
  EXPECT_EQ(Take(), Events{});
  Destroy(rootRef.Get());  // null: nothing happens
}

TEST_F(LifecycleTest, DestroyComponentAndImmediate) {
  world.clock().SetFixedDeltaTime(1.0f);
  Node* n = Node::Create("n");
  auto* a = n->AddComponent<Recorder>("a");
  auto* b = n->AddComponent<Recorder>("b");
  Ref<Recorder> ra(a), rb(b);
  // Requested before the first Step, so the component still gets Start and a full frame before its
  // OnDisable and OnDestroy.
  Destroy(a);
  Destroy(a);  // twice is once
  EXPECT_TRUE(ra);
  Take();
  world.Step(0.1f);
  EXPECT_EQ(Take(), (Events{"a:Start", "b:Start", "a:Update", "b:Update", "a:LateUpdate", "b:LateUpdate",
                            "a:OnDisable", "a:OnDestroy"}));
  EXPECT_FALSE(ra);
  EXPECT_EQ(n->GetComponent<Recorder>(), b);

  // The callbacks run and the handle clears before this call returns, with no Step needed.
  DestroyImmediate(b);
  EXPECT_EQ(Take(), (Events{"b:OnDisable", "b:OnDestroy"}));
  EXPECT_FALSE(rb);
  // The transform cannot go alone.
  DestroyImmediate(n->transform());
  EXPECT_NE(n->transform(), nullptr);

  // A node never activated gets no OnDestroy.
  Node* off = Node::Create("off");
  off->SetActive(false);
  off->AddComponent<Recorder>("off");
  DestroyImmediate(off);
  EXPECT_EQ(Take(), Events{});
}

TEST_F(LifecycleTest, DestroyRequestedDuringDestroyRunsSameFrame) {
  world.clock().SetFixedDeltaTime(1.0f);
  Node* other = Node::Create("other");
  other->AddComponent<Recorder>("other");
  struct Chain : Component {
    Ref<Node> next;
    // Queues another node while the end-of-frame destruction is already under way. The single Step
    // in this test must handle that request too, or otherRef would still resolve.
    void OnDestroy() override { Destroy(next.Get()); }
  };
  Node* first = Node::Create("first");
  first->AddComponent<Chain>()->next = Ref<Node>(other);
  Ref<Node> otherRef(other);
  Destroy(first);
  world.Step(0.1f);
  EXPECT_FALSE(otherRef);
}

TEST_F(LifecycleTest, DestroyImmediateInsideAWalkIsDeferred) {
  // A component that frees its own node (and a sibling) while its parent is deactivated.
  struct SelfDestruct : Component {
    Ref<Node> sibling;
    void OnDisable() override {
      // Runs while root's deactivation is walking its children. Freeing the nodes here would
      // change the hierarchy under that walk, so the request is held until the end of the next
      // frame.
      DestroyImmediate(node());
      DestroyImmediate(sibling.Get());
    }
  };
  Node* root = Node::Create("root");
  Node* a = Node::Create("a", root);
  Node* b = Node::Create("b", root);
  b->AddComponent<Recorder>("b");
  a->AddComponent<SelfDestruct>()->sibling = Ref<Node>(b);
  Ref<Node> ra(a), rb(b);
  Take();
  root->SetActive(false);
  // b is still reached by the walk although a has already asked for its destruction.
  EXPECT_EQ(Take(), (Events{"b:OnDisable"}));
  EXPECT_TRUE(ra);
  world.Step(0.02f);
  EXPECT_FALSE(ra);
  EXPECT_FALSE(rb);
  // b was disabled during the walk, so destruction adds OnDestroy without a second OnDisable.
  EXPECT_EQ(Take(), (Events{"b:OnDestroy"}));
  EXPECT_EQ(root->childCount(), 0);
}

TEST_F(LifecycleTest, RefSurvivesSlotReuse) {
  Ref<Node> old(Node::Create("old"));
  DestroyImmediate(old.Get());
  // New objects may reuse the slot; the old handle must stay null.
  std::vector<Ref<Node>> fresh;
  // Creates many nodes to give the freed slot a chance of being used again.
  for (int i = 0; i < 50; ++i) fresh.emplace_back(Node::Create("n"));
  EXPECT_FALSE(old);
  for (auto& r : fresh) EXPECT_TRUE(r);
  // A handle to a base type can be narrowed with As, which yields null when the object is not of
  // the requested type.
  Ref<Component> base = Ref<Transform>(fresh[0]->transform());
  EXPECT_TRUE(base.As<Transform>());
  EXPECT_FALSE(base.As<Node>());
}

TEST_F(LifecycleTest, UnloadingTheWorldRunsDestroyCallbacks) {
  {
    // Becomes the current world on construction, so the node below belongs to it and is destroyed
    // at the closing brace. The outer world must then be current again.
    World inner;
    Node::Create("x")->AddComponent<Recorder>("x");
  }
  EXPECT_EQ(Take(), (Events{"x:Awake", "x:OnEnable", "x:OnDisable", "x:OnDestroy"}));
  EXPECT_EQ(World::Current(), &world);
}

// Counts parent changes and, once, moves its node again from inside the callback.
class ParentWatcher : public Component {
 public:
  void OnTransformParentChanged() override {
    ++changes;
    // Clears moveTo before the move, so a nested notification could not repeat it.
    if (moveTo) std::exchange(moveTo, nullptr)->SetParent(nullptr);
  }
  int changes = 0;
  Node* moveTo = nullptr;  // the node to make a root
};

TEST_F(LifecycleTest, ParentChangeReachesTheNodeAndItsDescendantsOnly) {
  Node* a = Node::Create("a");
  Node* b = Node::Create("b");
  Node* moved = Node::Create("moved", a);
  Node* child = Node::Create("child", moved);
  Node* sleeping = Node::Create("sleeping", child);
  sleeping->SetActive(false);  // never awoken
  auto* onMoved = moved->AddComponent<ParentWatcher>();
  auto* onChild = child->AddComponent<ParentWatcher>();
  auto* onSleeping = sleeping->AddComponent<ParentWatcher>();
  auto* onA = a->AddComponent<ParentWatcher>();
  auto* onB = b->AddComponent<ParentWatcher>();

  // Expected counts are 1 for moved and child, and 0 for the old and new parents. sleeping is
  // below moved too, but its component was never awoken, so it is not told.
  moved->SetParent(b);
  EXPECT_EQ(onMoved->changes, 1);
  EXPECT_EQ(onChild->changes, 1);
  EXPECT_EQ(onSleeping->changes, 0);
  EXPECT_EQ(onA->changes, 0);
  EXPECT_EQ(onB->changes, 0);

  // The same parent again, and a refused move, change nothing.
  moved->SetParent(b);
  // A node cannot become its own parent, and b cannot go under child, which is its own descendant
  // by now.
  child->SetParent(child);
  b->SetParent(child);
  EXPECT_EQ(onMoved->changes, 1);
  EXPECT_EQ(onChild->changes, 1);

  // A node moved out of the tree from inside a callback hears of its own move only.
  onMoved->moveTo = child;
  moved->SetParent(a);
  EXPECT_EQ(child->parent(), nullptr);
  EXPECT_EQ(onMoved->changes, 2);
  // The count goes from 1 to 2 through child's own move to the root. It would be 3 if the outer
  // move still notified child after it had left the subtree.
  EXPECT_EQ(onChild->changes, 2);
}

}  // namespace
}  // namespace pf
