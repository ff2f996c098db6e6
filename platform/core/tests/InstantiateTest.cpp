/*
 * Checks that Instantiate makes an independent copy of a node tree, with references inside the
 * tree moved to the copies, and that detached templates stay dormant until copied. Further tests
 * cover component lookup by type, creation by name, replacing a transform, and layer names and
 * masks. Small components defined here carry the state that shows what was copied and when Awake
 * ran. Each fixture test gets its own World, which becomes current when constructed.
 */
#include <gtest/gtest.h>

#include "platform/assets/tests/TempDir.h"

#include <string>
#include <vector>

#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace pf {
namespace {

struct Health : Component {
  int hp = 10;
  std::vector<int> history{1, 2};
  int awakes = 0;
  void Awake() override { ++awakes; }
};

struct Pointer : Component {
  Ref<Node> target;    // inside the copied tree: re-targeted
  Ref<Health> health;  // inside the copied tree: re-targeted
  Ref<Node> outside;   // outside the tree: kept
  // The copied refs still point at the originals when this runs. Remap redirects those whose
  // target was copied and leaves the others, so every ref can be passed without checking where it
  // points.
  void OnCloned(const CloneMap& map) override {
    map.Remap(target);
    map.Remap(health);
    map.Remap(outside);
  }
};

struct Base : Component {};
struct Derived : Base {};

struct NoCopy : Component {
  // Declaring the deleted copy constructor suppresses the implicit default one, which AddComponent
  // needs.
  NoCopy() = default;
  NoCopy(const NoCopy&) = delete;
};

class InstantiateTest : public testing::Test {
 protected:
  World world;
};

TEST_F(InstantiateTest, DeepCopyIsIndependent) {
  Node* outside = Node::Create("outside");
  Node* root = Node::Create("Troop");
  root->SetLayer(Layers::UI);
  root->SetTag("Player");
  root->transform()->SetLocalPosition({1, 2, 3});
  Node* body = Node::Create("Body", root);
  body->transform()->SetLocalScale({2, 2, 2});
  Node* off = Node::Create("Off", body);
  off->SetActive(false);
  auto* hp = body->AddComponent<Health>();
  hp->hp = 42;
  hp->history.push_back(3);
  auto* ptr = root->AddComponent<Pointer>();
  ptr->target = Ref<Node>(off);
  ptr->health = Ref<Health>(hp);
  ptr->outside = Ref<Node>(outside);
  off->AddComponent<Health>()->SetEnabled(false);

  Node* parent = Node::Create("parent");
  // The offset tells local from world position: the copy keeps local (1, 2, 3) and lands at 100 +
  // 1 = 101 on x.
  parent->transform()->SetLocalPosition({100, 0, 0});
  Node* copy = Instantiate(*root, parent);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), "Troop(Clone)");
  EXPECT_EQ(copy->parent(), parent);
  EXPECT_EQ(copy->layer(), Layers::UI);
  EXPECT_TRUE(copy->CompareTag("Player"));
  EXPECT_EQ(copy->transform()->localPosition(), Vec3(1, 2, 3));
  EXPECT_EQ(copy->transform()->position(), Vec3(101, 2, 3));

  Node* cbody = copy->Find("Body");
  Node* coff = copy->Find("Body/Off");
  ASSERT_NE(cbody, nullptr);
  ASSERT_NE(coff, nullptr);
  // Only the root of the copy gets the "(Clone)" suffix.
  EXPECT_EQ(cbody->name(), "Body");
  EXPECT_FALSE(coff->activeSelf());
  EXPECT_EQ(cbody->transform()->localScale(), Vec3(2, 2, 2));
  auto* chp = cbody->GetComponent<Health>();
  ASSERT_NE(chp, nullptr);
  EXPECT_NE(chp, hp);
  EXPECT_EQ(chp->hp, 42);
  EXPECT_EQ(chp->history, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(chp->awakes, 2);  // copied counter (1) plus its own Awake
  EXPECT_FALSE(coff->GetComponent<Health>()->enabled());

  auto* cptr = copy->GetComponent<Pointer>();
  EXPECT_EQ(cptr->target.Get(), coff);
  EXPECT_EQ(cptr->health.Get(), chp);
  EXPECT_EQ(cptr->outside.Get(), outside);

  // Changes to the copy must not reach the original, so no state may be shared between them.
  chp->hp = 1;
  cbody->transform()->SetLocalPosition({5, 5, 5});
  EXPECT_EQ(hp->hp, 42);
  EXPECT_EQ(body->transform()->localPosition(), Vec3::zero());

  Ref<Node> origRef(root);
  Destroy(copy);
  // Destroy is deferred to the end of the frame, so a step is needed before checking that the
  // original outlived its copy.
  world.Step(0.02f);
  EXPECT_TRUE(origRef);
  EXPECT_EQ(hp->hp, 42);
}

TEST_F(InstantiateTest, DetachedTemplateHasNoLifecycleUntilCopied) {
  auto tmpl = Node::CreateDetached("Prefab");
  auto* h = tmpl->AddComponent<Health>();
  Node* child = Node::Create("Child", tmpl.get());
  child->AddComponent<Derived>();
  EXPECT_EQ(h->awakes, 0);
  EXPECT_FALSE(tmpl->activeInHierarchy());
  EXPECT_EQ(tmpl->scene(), nullptr);
  // Lookups in a detached tree see every node.
  EXPECT_NE(tmpl->GetComponentInChildren<Base>(), nullptr);
  world.Step(0.02f);
  EXPECT_EQ(h->awakes, 0);

  // The template root belongs to its owner: Destroy refuses it.
  Destroy(tmpl.get());
  EXPECT_FALSE(tmpl->destroyed());

  // Instantiating a component copies its whole node tree and returns the matching component of the
  // copy, so the Derived on the child comes along.
  Health* live = Instantiate(*h);
  ASSERT_NE(live, nullptr);
  // The template's counter was still 0 when copied, so 1 means that Awake ran once, on the copy.
  EXPECT_EQ(live->awakes, 1);
  EXPECT_EQ(live->node()->scene(), world.activeScene());
  EXPECT_NE(live->node()->GetComponentInChildren<Derived>(), nullptr);
  // Freeing the template first shows that the copy doesn't depend on it.
  tmpl.reset();
  EXPECT_EQ(live->hp, 10);
}

TEST_F(InstantiateTest, UncopyableComponentIsSkippedWithALogLine) {
  std::vector<std::string> lines;
  int owner = 0;
  // The address of owner is the key under which the listener is later removed.
  Log::AddListener(&owner, [&](const std::string& m, const std::string&, LogLevel) { lines.push_back(m); });
  Node* n = Node::Create("n");
  n->AddComponent<NoCopy>();
  n->AddComponent<Health>();
  Node* copy = Instantiate(*n);
  // Removed before the assertions, because a failing ASSERT returns at once and would leave a
  // listener holding a reference to the dead lines vector.
  Log::RemoveListener(&owner);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetComponent<NoCopy>(), nullptr);
  EXPECT_NE(copy->GetComponent<Health>(), nullptr);
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines[0].find("[ComponentRegistry.Copy]"), std::string::npos);
}

TEST_F(InstantiateTest, ComponentLookupsByType) {
  Node* root = Node::Create("root");
  Node* a = Node::Create("a", root);
  Node* b = Node::Create("b", a);
  auto* d = b->AddComponent<Derived>();
  auto* base = a->AddComponent<Base>();
  // Deactivating a also makes b inactive in the hierarchy, so the default lookups from root find
  // neither component.
  a->SetActive(false);

  EXPECT_EQ(b->GetComponent<Base>(), d);  // base classes match
  EXPECT_EQ(b->GetComponents<Component>().size(), 2u);  // transform and Derived
  EXPECT_EQ(root->GetComponentInChildren<Base>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Base>(true), base);
  EXPECT_EQ(root->GetComponentsInChildren<Base>(true).size(), 2u);
  // The upward search starts at the node itself, so b's own Derived wins over the Base on a.
  EXPECT_EQ(b->GetComponentInParent<Base>(true), d);
  // Without includeInactive the search passes over b and a and stops at root, the first active
  // node.
  EXPECT_EQ(b->GetComponentInParent<Transform>(), root->transform());
  a->SetActive(true);
  EXPECT_EQ(root->GetComponentInChildren<Base>(), base);
  // Takes effect without a step, so the next lookup already climbs to a.
  DestroyImmediate(d);
  EXPECT_EQ(b->GetComponentInParent<Base>(), base);
}

TEST_F(InstantiateTest, RegistryCreatesByName) {
  ComponentRegistry::Register<Health>("Health");
  auto c = ComponentRegistry::Create("Health");
  ASSERT_NE(c, nullptr);
  EXPECT_NE(dynamic_cast<Health*>(c.get()), nullptr);
  EXPECT_EQ(ComponentRegistry::NameOf(*c), "Health");
  EXPECT_TRUE(ComponentRegistry::IsRegistered("Health"));
  EXPECT_EQ(ComponentRegistry::Create("NoSuchType"), nullptr);

  Node* n = Node::Create("n");
  // Ownership moves to the node, leaving c empty; the returned pointer is for access only. Awake
  // has run by the time the call returns.
  auto* added = n->AddComponent(std::move(c));
  EXPECT_EQ(n->GetComponent<Health>(), added);
  EXPECT_EQ(static_cast<Health*>(added)->awakes, 1);
  EXPECT_EQ(n->AddComponent(nullptr), nullptr);
}

TEST_F(InstantiateTest, TransformSubclassReplacesTheTransform) {
  struct Boxed : Transform {
    float width = 0;
  };
  Node* n = Node::Create("n");
  Node* ch = Node::Create("ch", n);
  n->transform()->SetLocalPosition({4, 0, 0});
  // A node has one transform, so adding a subclass replaces it: the component count stays 1, the
  // local position carries over and the child still follows its parent.
  auto* box = n->AddComponent<Boxed>();
  box->width = 7;
  EXPECT_EQ(n->transform(), box);
  EXPECT_EQ(n->componentCount(), 1);
  EXPECT_EQ(box->localPosition(), Vec3(4, 0, 0));
  EXPECT_EQ(ch->transform()->position(), Vec3(4, 0, 0));

  Node* copy = Instantiate(*n);
  // The copy must have the subclass as its transform too, with width intact.
  auto* cbox = dynamic_cast<Boxed*>(copy->transform());
  ASSERT_NE(cbox, nullptr);
  EXPECT_EQ(cbox->width, 7);
  EXPECT_EQ(cbox->localPosition(), Vec3(4, 0, 0));
}

TEST(LayersTest, NamesAndMasks) {
  // Layer names are shared static state, so the test resets them before and after to stay
  // independent of others.
  Layers::Reset();
  EXPECT_EQ(Layers::NameToLayer("UI"), 5);
  EXPECT_EQ(Layers::LayerToName(0), "Default");
  EXPECT_EQ(Layers::NameToLayer("Troop"), -1);
  EXPECT_TRUE(Layers::SetName(9, "Troop"));
  EXPECT_FALSE(Layers::SetName(32, "Bad"));
  EXPECT_EQ(Layers::NameToLayer("Troop"), 9);
  // An unknown name adds no bit: 32 + 512 = 544.
  EXPECT_EQ(Layers::GetMask({"UI", "Troop", "Missing"}), (1 << 5) | (1 << 9));
  EXPECT_EQ(Layers::LayerToName(40), "");
  Layers::Reset();
  EXPECT_EQ(Layers::NameToLayer("Troop"), -1);
}

TEST(LayersTest, MaskOfOneLayerIsZeroWithAWarningOutsideTheLayers) {
  struct Case {
    int layer;
    int mask;
    bool warns;
  };
  // Layer 31 uses the sign bit of int, so its mask is written as an unsigned constant and
  // converted.
  const Case cases[] = {{32, 0, true}, {-1, 0, true}, {18, 1 << 18, false}, {0, 1, false},
                        {31, static_cast<int>(0x80000000u), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layer);
    // A fresh capture for each case keeps the line count to that case alone.
    LogCapture log;
    EXPECT_EQ(Layers::MaskOf(c.layer), c.mask);
    const auto lines = log.Lines();
    // ASSERT guards the lines[0] access below when no warning was logged.
    ASSERT_EQ(lines.size(), c.warns ? 1u : 0u);
    if (c.warns) {
      EXPECT_NE(lines[0].find("[Layers.MaskOf]"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace pf
