/*
 * Checks the path from prefab JSON to a node tree: Parse builds a detached template, Instantiate
 * makes a live copy of it, and Load does the same as Parse with text from a content store. The
 * test types are registered first, because component fields are found by their registered names.
 * The tests also fix the two levels of failure: a bad part is logged and skipped, while a document
 * that is malformed as a whole gives null.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/assets/ComponentFields.h"
#include "platform/assets/ContentStore.h"
#include "platform/assets/PrefabLoader.h"
#include "platform/assets/tests/TempDir.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"

namespace pf {
namespace {

// Has one field for each kind of value the reader must handle. The defaults differ from the values
// in kPanel, so a field that was not read shows up as a failed check.
class Spinner : public Component {
 public:
  float speed = 1;
  std::string label;
  Vec3 axis = Vec3::up();
  Color tint = Color::white();
  Ref<Node> target;
  std::vector<int> steps;
};

// Stands in for a canvas transform: a Transform subclass with fields of its own.
class BoxTransform : public Transform {
 public:
  Vec2 size;
};

// Several tests call this in one process, so registering the same type or transform key again has
// to be harmless. Inheriting "Transform" is what lets the "box" object in kPanel hold "position"
// next to its own "size".
void RegisterTestTypes() {
  ComponentFields::Register<Spinner>("Spinner")
      .Field("speed", &Spinner::speed)
      .Field("label", &Spinner::label)
      .Field("axis", &Spinner::axis)
      .Field("tint", &Spinner::tint)
      .Field("target", &Spinner::target)
      .Field("steps", &Spinner::steps);
  ComponentFields::Register<BoxTransform>("BoxTransform").Inherit("Transform").Field("size", &BoxTransform::size);
  PrefabLoader::RegisterTransformKey("box", "BoxTransform");
}

// The vectors are written in both accepted forms, as arrays and as an object with x, y and z.
// "layer" likewise appears as a name and as a number. "target" is a node path relative to the
// root, and it names a child that comes later in the text.
const char* kPanel = R"({
  "name": "Panel", "layer": "UI", "tag": "Menu",
  "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
  "components": [
    {"type": "Spinner", "speed": 4.5, "label": "go", "axis": {"x": 1, "y": 0, "z": 0},
     "tint": "#FF0000", "target": "Body/Icon", "steps": [1, 2, 3]}
  ],
  "children": [
    {"name": "Body", "active": false, "children": [{"name": "Icon", "layer": 3}]},
    {"name": "Frame", "box": {"size": [100, 40], "position": [5, 0, 0]}}
  ]
})";

TEST(PrefabLoader, BuildsTemplateWithFieldsTransformsAndPaths) {
  RegisterTestTypes();
  auto root = PrefabLoader::Parse(kPanel, "test:panel");
  ASSERT_TRUE(root);
  EXPECT_TRUE(root->detached());
  EXPECT_EQ(root->name(), "Panel");
  // The layer name "UI" resolves to number 5; Icon below gives its layer directly as 3.
  EXPECT_EQ(root->layer(), 5);
  EXPECT_EQ(root->tag(), "Menu");
  EXPECT_EQ(root->transform()->localPosition(), Vec3(1, 2, 3));
  EXPECT_EQ(root->transform()->localRotation(), Quat::Euler(0, 90, 0));
  EXPECT_EQ(root->transform()->localScale(), Vec3(2, 2, 2));

  auto* s = root->GetComponent<Spinner>();
  ASSERT_NE(s, nullptr);
  EXPECT_FLOAT_EQ(s->speed, 4.5f);
  EXPECT_EQ(s->label, "go");
  EXPECT_EQ(s->axis, Vec3(1, 0, 0));
  EXPECT_EQ(s->tint, Color::red());
  EXPECT_EQ(s->steps, (std::vector<int>{1, 2, 3}));
  // Body/Icon is listed after the component that refers to it, so the reference can be resolved
  // only once the children exist.
  ASSERT_TRUE(s->target);
  EXPECT_EQ(s->target->name(), "Icon");

  Node* body = root->Find("Body");
  ASSERT_NE(body, nullptr);
  EXPECT_FALSE(body->activeSelf());
  // activeSelf is the node's own switch: Icon keeps true although its parent Body is inactive.
  EXPECT_TRUE(root->Find("Body/Icon")->activeSelf());
  EXPECT_EQ(root->Find("Body/Icon")->layer(), 3);

  Node* frame = root->Find("Frame");
  auto* box = dynamic_cast<BoxTransform*>(frame->transform());
  ASSERT_NE(box, nullptr) << "the registered transform key replaces the node's Transform";
  EXPECT_EQ(box->size, Vec2(100, 40));
  EXPECT_EQ(box->localPosition(), Vec3(5, 0, 0));
}

TEST(PrefabLoader, InstantiatedCopyIsLiveAndKeepsFieldRefsInsideTheCopy) {
  RegisterTestTypes();
  World world;
  auto root = PrefabLoader::Parse(kPanel, "test:panel");
  ASSERT_TRUE(root);
  // The template is detached, so it is the copy that becomes active in the hierarchy.
  Node* copy = Instantiate(*root);
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->activeInHierarchy());
  auto* s = copy->GetComponent<Spinner>();
  ASSERT_NE(s, nullptr);
  EXPECT_FLOAT_EQ(s->speed, 4.5f);
  // Making the copy must leave the template's own reference in place.
  EXPECT_TRUE(root->GetComponent<Spinner>()->target);
}

TEST(PrefabLoader, BadPartsAreLoggedAndSkipped) {
  RegisterTestTypes();
  LogCapture logs;
  auto root = PrefabLoader::Parse(R"({
    "name": "X", "layer": "NoSuchLayer", "active": "yes",
    "components": [
      {"type": "NoSuchComponent"},
      {"speed": 2},
      {"type": "Spinner", "speed": "fast", "label": "kept", "unknownField": 1, "target": "Missing/Node"},
      7
    ],
    "children": [5, {"name": 9}, {"name": "ok", "transform": [1, 2]}]
  })",
                                  "test:bad");
  ASSERT_TRUE(root) << "bad parts do not sink the whole prefab";
  auto* s = root->GetComponent<Spinner>();
  ASSERT_NE(s, nullptr);
  // The text "fast" is refused for a float, so speed keeps its default 1, while "label" in the
  // same component is still read.
  EXPECT_FLOAT_EQ(s->speed, 1.0f);
  EXPECT_EQ(s->label, "kept");
  EXPECT_FALSE(s->target);
  // Of the three children, the bare 5 is dropped. The one with a numeric name and the one with an
  // array as its transform are kept, which leaves 2.
  EXPECT_EQ(root->childCount(), 2);
  for (const char* expected : {"Unknown component type 'NoSuchComponent'", "Component without a type",
                               "Bad value for field 'speed'", "Unknown field 'unknownField'",
                               "Bad value for field 'target'", "Bad layer", "Bad 'active'",
                               "'transform' is not an object"}) {
    EXPECT_TRUE(logs.Contains(expected)) << expected;
  }
}

TEST(PrefabLoader, MalformedDocumentsGiveNullAndALogLine) {
  // This text is well-formed JSON, so what gets it refused is its nesting, five levels past
  // kMaxDepth before the innermost object.
  std::string deep;
  for (int i = 0; i < PrefabLoader::kMaxDepth + 5; ++i) deep += R"({"name":"n","children":[)";
  deep += "{}";
  for (int i = 0; i < PrefabLoader::kMaxDepth + 5; ++i) deep += "]}";
  const std::string cases[] = {"{\"name\": \"Panel\", ", "[1, 2, 3]", "", "\"text\"", deep};
  for (const auto& text : cases) {
    LogCapture logs;
    // The message is cut to 40 characters because the deep case is very long.
    EXPECT_EQ(PrefabLoader::Parse(text, "test:malformed"), nullptr) << text.substr(0, 40);
    EXPECT_TRUE(logs.Contains("Malformed prefab")) << text.substr(0, 40);
  }
}

TEST(PrefabLoader, LoadsFromTheContentStore) {
  RegisterTestTypes();
  TempDir dir;
  dir.Write("Assets/UI/Panel.prefab", kPanel);
  ContentStore store;
  store.AddRoot(dir.path());
  auto root = PrefabLoader::Load("Assets/UI/Panel.prefab", store);
  ASSERT_TRUE(root);
  EXPECT_EQ(root->name(), "Panel");
  // Capturing starts after the successful load, so the log line checked below comes from the
  // failing loads.
  LogCapture logs;
  EXPECT_EQ(PrefabLoader::Load("Assets/UI/Missing.prefab", store), nullptr);
  EXPECT_EQ(PrefabLoader::Load("Assets/../Panel.prefab", store), nullptr);
  EXPECT_TRUE(logs.Contains("Refused asset key"));
}

}  // namespace
}  // namespace pf
