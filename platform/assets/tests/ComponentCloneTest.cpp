/*
 * Checks that Instantiate copies a component through its registered field table and points
 * references at the copied tree. Rig covers the kinds of field involved: plain values, node and
 * component references, a list of them, and a struct that remaps itself. SetUp registers the table
 * before each test; a test then builds or parses a tree, instantiates it and compares the copy
 * with its source.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/assets/ComponentFields.h"
#include "platform/assets/PrefabLoader.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"

namespace pf {
namespace {

// Gives Rig a component to refer to, since component references are re-targeted as well as node
// references.
struct Part : Component {
  int id = 0;
};

// A value holding a reference, re-targeted through its own Remap.
struct Anchor {
  std::string label;
  Ref<Node> node;
  void Remap(const CloneMap& map) { map.Remap(node); }
};

class RigBase : public Component {
 public:
  Ref<Node> baseTarget;
};

class Rig : public RigBase {
 public:
  int count = 0;
  std::string label;
  Ref<Node> target;
  Ref<Part> part;
  std::vector<Ref<Node>> nodes;
  std::vector<Anchor> anchors;
  float cached = 0;  // copied, no prefab key
  int runtime = 0;   // not listed: a copy starts fresh
  // Records where target pointed when OnCloned ran, which shows whether re-targeting had already
  // happened.
  Node* targetAtHook = nullptr;

  void OnCloned(const CloneMap&) override { targetAtHook = target.Get(); }
};

// RigBase is described first, and Rig takes over its entry by name through Inherit. The reader for
// anchors is written out because Anchor is a type of this test.
void RegisterRig() {
  ComponentFields::Describe<RigBase>("RigBase").Field("baseTarget", &RigBase::baseTarget);
  ComponentFields::Register<Rig>("Rig")
      .Inherit("RigBase")
      .Field("count", &Rig::count)
      .Field("label", &Rig::label)
      .Field("target", &Rig::target)
      .Field("part", &Rig::part)
      .Field("nodes", &Rig::nodes)
      .Field("anchors", &Rig::anchors,
             [](std::vector<Anchor>& out, const nlohmann::json& v, const PrefabContext& ctx) {
               if (!v.is_array()) return false;
               // Filled on the side and moved over at the end, so one bad item leaves the field as
               // it was.
               std::vector<Anchor> list;
               for (const auto& item : v) {
                 Anchor a;
                 // A missing key is passed on as a null value, so ComponentFields::Read decides
                 // whether that is acceptable.
                 if (!item.is_object() || !ComponentFields::Read(item.value("label", nlohmann::json()), a.label) ||
                     !ComponentFields::Read(item.value("node", nlohmann::json()), a.node, ctx))
                   return false;
                 list.push_back(std::move(a));
               }
               out = std::move(list);
               return true;
             })
      .Copied(&Rig::cached);
}

class ComponentCloneTest : public testing::Test {
 protected:
  // Needed before every test because one of them replaces the table with a shorter one.
  void SetUp() override { RegisterRig(); }
  World world;
};

// Original tree: Root (Rig) / Arm / Hand (Part); "Elsewhere" lies outside it.
TEST_F(ComponentCloneTest, CopyCarriesTheListedFieldsAndRefsFollowTheCopyInsideTheTreeOnly) {
  Node* elsewhere = Node::Create("Elsewhere");
  auto* outsidePart = elsewhere->AddComponent<Part>();
  Node* root = Node::Create("Root");
  Node* arm = Node::Create("Arm", root);
  Node* hand = Node::Create("Hand", arm);
  auto* handPart = hand->AddComponent<Part>();
  handPart->id = 7;
  auto* rig = root->AddComponent<Rig>();
  rig->SetName("rig");
  rig->SetEnabled(false);
  rig->count = 3;
  rig->label = "left";
  rig->baseTarget = arm;
  rig->target = hand;
  rig->part = handPart;
  // One node inside the tree, one outside and one empty. The copy must hold its own Arm, the same
  // Elsewhere and null.
  rig->nodes = {arm, elsewhere, nullptr};
  rig->anchors = {{"in", hand}, {"out", elsewhere}};
  rig->cached = 2.5f;
  // Differs from the default 0, so a copy reading 0 shows that the unlisted field was not carried
  // over.
  rig->runtime = 9;

  Node* copy = Instantiate(*root);
  ASSERT_NE(copy, nullptr);
  Node* carm = copy->Find("Arm");
  Node* chand = copy->Find("Arm/Hand");
  ASSERT_TRUE(carm && chand);
  auto* crig = copy->GetComponent<Rig>();
  ASSERT_NE(crig, nullptr);
  ASSERT_NE(crig, rig);

  EXPECT_EQ(crig->name(), "rig");
  EXPECT_FALSE(crig->enabled());
  EXPECT_EQ(crig->count, 3);
  EXPECT_EQ(crig->label, "left");
  EXPECT_FLOAT_EQ(crig->cached, 2.5f);
  EXPECT_EQ(crig->runtime, 0);

  EXPECT_EQ(crig->baseTarget.Get(), carm) << "inherited entries are re-targeted too";
  EXPECT_EQ(crig->target.Get(), chand);
  EXPECT_EQ(crig->part.Get(), chand->GetComponent<Part>());
  EXPECT_EQ(crig->part->id, 7);
  EXPECT_EQ(crig->nodes, (std::vector<Ref<Node>>{carm, elsewhere, nullptr}));
  ASSERT_EQ(crig->anchors.size(), 2u);
  EXPECT_EQ(crig->anchors[0].label, "in");
  EXPECT_EQ(crig->anchors[0].node.Get(), chand);
  EXPECT_EQ(crig->anchors[1].node.Get(), elsewhere);
  EXPECT_EQ(crig->targetAtHook, chand) << "OnCloned runs after the listed fields are re-targeted";

  // The original keeps its own references.
  EXPECT_EQ(rig->target.Get(), hand);
  EXPECT_EQ(rig->nodes[0].Get(), arm);
  EXPECT_EQ(rig->anchors[0].node.Get(), hand);
  EXPECT_EQ(rig->runtime, 9);

  // A component ref outside the tree stays on the original component.
  rig->part = outsidePart;
  // The first copy is unaffected by the change to rig->part; this new one must share the outside
  // Part, since no counterpart of it was cloned.
  Node* second = Instantiate(*root);
  EXPECT_EQ(second->GetComponent<Rig>()->part.Get(), outsidePart);
}

TEST_F(ComponentCloneTest, PrefabPathsPointIntoEachLiveCopy) {
  // Paths start at the node that carries the component: "Arm/Hand" is its grandchild, and the
  // empty path in "nodes" is the node itself.
  auto tmpl = PrefabLoader::Parse(R"({
    "name": "Root",
    "components": [{"type": "Rig", "count": 2, "target": "Arm/Hand", "baseTarget": "Arm",
                    "nodes": ["Arm", ""], "anchors": [{"label": "grip", "node": "Arm/Hand"}]}],
    "children": [{"name": "Arm", "children": [{"name": "Hand"}]}]
  })",
                                  "test:rig");
  ASSERT_TRUE(tmpl);
  Node* a = Instantiate(*tmpl);
  Node* b = Instantiate(*tmpl);
  ASSERT_TRUE(a && b);
  // With two copies alive, a reference into the template or into the other copy would fail the
  // comparison.
  for (Node* copy : {a, b}) {
    auto* rig = copy->GetComponent<Rig>();
    ASSERT_NE(rig, nullptr);
    EXPECT_EQ(rig->count, 2);
    EXPECT_EQ(rig->target.Get(), copy->Find("Arm/Hand"));
    EXPECT_EQ(rig->baseTarget.Get(), copy->Find("Arm"));
    EXPECT_EQ(rig->nodes, (std::vector<Ref<Node>>{copy->Find("Arm"), copy}));
    ASSERT_EQ(rig->anchors.size(), 1u);
    EXPECT_EQ(rig->anchors[0].node.Get(), copy->Find("Arm/Hand"));
  }
  EXPECT_EQ(tmpl->GetComponent<Rig>()->target.Get(), tmpl->Find("Arm/Hand")) << "the template is untouched";
}

TEST_F(ComponentCloneTest, RegisteringAgainReplacesTheList) {
  // This shorter table lists only count, without Inherit. The copy therefore gets 4 for count,
  // while label and target keep the defaults of a new Rig even though the original has both set.
  ComponentFields::Register<Rig>("Rig").Field("count", &Rig::count);
  Node* root = Node::Create("Root");
  Node* arm = Node::Create("Arm", root);
  auto* rig = root->AddComponent<Rig>();
  rig->count = 4;
  rig->label = "dropped";
  rig->target = arm;
  auto* crig = Instantiate(*root)->GetComponent<Rig>();
  ASSERT_NE(crig, nullptr);
  EXPECT_EQ(crig->count, 4);
  EXPECT_EQ(crig->label, "");
  EXPECT_EQ(crig->target.Get(), nullptr);
}

}  // namespace
}  // namespace pf
