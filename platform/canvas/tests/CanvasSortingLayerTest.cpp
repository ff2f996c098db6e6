// A canvas's sorting layer and a raycaster's blocking settings, as prefabs and copies give them.
#include <gtest/gtest.h>

#include "platform/assets/PrefabLoader.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasTypes.h"
#include "platform/canvas/GraphicRaycaster.h"
#include "platform/core/World.h"
#include "platform/engine/SortingLayers.h"
#include "platform/testkit/LogCapture.h"

namespace pf {
namespace {

// Parses the prefab before any World exists, then instantiates it in one. Checking root and copy
// alike tells a key lost in loading from one lost in copying.
TEST(CanvasSortingLayerTest, PrefabKeysAreLoadedAndCopied) {
  CanvasTypes::Register();
  SortingLayers::Reset();
  auto root = PrefabLoader::Parse(R"({"name": "Panel", "rect": {}, "components": [
      {"type": "Canvas", "sortingLayerName": "Road", "sortingOrder": 7},
      {"type": "GraphicRaycaster", "blockingObjects": "ThreeD", "blockingMask": 512}]})",
                                  "test");
  // Stops here on a failed parse, since the root is dereferenced below.
  ASSERT_TRUE(root);
  World world;
  Node* copy = Instantiate(*root);
  for (const Node* n : {static_cast<const Node*>(root.get()), static_cast<const Node*>(copy)}) {
    auto* canvas = n->GetComponent<Canvas>();
    auto* raycaster = n->GetComponent<GraphicRaycaster>();
    ASSERT_TRUE(canvas && raycaster);
    EXPECT_EQ(canvas->sortingLayerName(), "Road");
    EXPECT_EQ(canvas->sortingOrder, 7);
    EXPECT_EQ(raycaster->blockingObjects, GraphicRaycaster::BlockingObjects::ThreeD);
    EXPECT_EQ(raycaster->blockingMask, 512);
    // The prefab leaves this key out, so the default must survive both loading and copying.
    EXPECT_TRUE(raycaster->ignoreReversedGraphics);
  }
}

TEST(CanvasSortingLayerTest, UnknownLayerIsRefusedAndTheLayerKept) {
  CanvasTypes::Register();
  // Sorting layers are shared static state, so each test starts by resetting them.
  SortingLayers::Reset();
  World world;
  auto* canvas = Node::Create("Canvas")->AddComponent<Canvas>();
  EXPECT_EQ(canvas->sortingLayerName(), "Default");
  // Moving off the default first lets the last check tell a kept layer from a fall back to
  // "Default".
  EXPECT_TRUE(canvas->SetSortingLayerName("Line"));
  // Capturing starts after the accepted name, so the log covers the refused one.
  LogCapture log;
  EXPECT_FALSE(canvas->SetSortingLayerName("Sky"));
  EXPECT_EQ(canvas->sortingLayerName(), "Line");
  EXPECT_TRUE(log.Contains("Unknown sorting layer 'Sky'"));
}

}  // namespace
}  // namespace pf
