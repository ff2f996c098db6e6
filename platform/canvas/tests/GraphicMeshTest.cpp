// Graphic meshes: queued by SetVerticesDirty, rebuilt once in the canvas update after the
// layout pass.
#include <gtest/gtest.h>

#include "platform/canvas/ContentSizeFitter.h"
#include "platform/canvas/HorizontalLayoutGroup.h"
#include "platform/canvas/tests/CanvasFixture.h"

namespace pf {
namespace {

// Records the rectangle it was populated with.
class ProbeGraphic : public Graphic {
 public:
  // Copied at population time, so a test can tell which size the rebuild saw.
  Rect populatedWith;
  int populations = 0;

 protected:
  void OnPopulateMesh(VertexHelper& vh) override {
    ++populations;
    populatedWith = GetPixelAdjustedRect();
    // The default quad that the first test inspects comes from this call.
    Graphic::OnPopulateMesh(vh);
  }
};

class GraphicMeshTest : public CanvasFixture {};

TEST_F(GraphicMeshTest, DirtyGraphicsRebuildOnceInTheNextCanvasUpdate) {
  auto* g = Box("G", canvasNode, {10, 20, 30, 40})->node()->AddComponent<ProbeGraphic>();
  g->color = Color::red();
  EXPECT_EQ(g->populations, 0);  // enabling queues it
  // Marks made before an update collapse into one rebuild: enabling and these two calls together
  // give a single population.
  g->SetVerticesDirty();
  g->SetVerticesDirty();
  world.Frames(1);
  EXPECT_EQ(g->populations, 1);
  // Nothing marks the graphic after its rebuild, so further frames leave the count alone.
  world.Frames(2);
  EXPECT_EQ(g->populations, 1);
  // The default mesh: one quad over the rectangle in the colour.
  const VertexHelper& vh = g->mesh();
  ASSERT_EQ(vh.currentVertCount(), 4);
  ASSERT_EQ(vh.currentIndexCount(), 6);
  // Vertices are in the graphic's own space, so the box's place at 10, 20 doesn't show; only its
  // size of 30 x 40 does.
  EXPECT_EQ(vh.vertex(0).position, (Vec3{0, 0, 0}));
  EXPECT_EQ(vh.vertex(2).position, (Vec3{30, 40, 0}));
  EXPECT_EQ(vh.vertex(1).color, Color32(Color::red()));
  EXPECT_EQ(g->GetPixelAdjustedRect(), (Rect{0, 0, 30, 40}));
  g->SetVerticesDirty();
  // Runs the queued rebuild at once, without waiting for a frame.
  Canvas::ForceUpdateCanvases();
  EXPECT_EQ(g->populations, 2);
}

TEST_F(GraphicMeshTest, TheMeshSeesTheSizeTheLayoutPassSet) {
  RectTransform* row = Box("Row", canvasNode, {0, 0, 10, 50});
  auto* group = row->node()->AddComponent<HorizontalLayoutGroup>();
  group->childControlWidth = true;
  group->childForceExpandWidth = true;
  auto* fitter = row->node()->AddComponent<ContentSizeFitter>();
  // Unconstrained leaves the row's width to its size delta, so the 200 set below stands.
  fitter->horizontalFit = ContentSizeFitter::FitMode::Unconstrained;
  row->SetSizeDelta({200, 50});
  auto* g = Box("G", row->node(), {0, 0, 10, 10})->node()->AddComponent<ProbeGraphic>();
  world.Frames(1);
  // The graphic starts 10 wide and the group stretches it to 200. A mesh built before the layout
  // pass would have recorded 10.
  EXPECT_FLOAT_EQ(g->populatedWith.width, 200);
}

TEST_F(GraphicMeshTest, DisabledOrDestroyedGraphicsAreSkipped) {
  auto* g = Box("G", canvasNode, {0, 0, 10, 10})->node()->AddComponent<ProbeGraphic>();
  // The graphic was already queued when it was enabled, so the update has to pass over that entry
  // as well as the mark made while it is disabled.
  g->SetEnabled(false);
  g->SetVerticesDirty();
  world.Frames(1);
  EXPECT_EQ(g->populations, 0);
  Ref<ProbeGraphic> ref(g);
  g->SetEnabled(true);
  // The node goes away after enabling has queued its graphic again. The frame must cope with that,
  // and the Ref must read null instead of keeping the old pointer.
  DestroyImmediate(g->node());
  world.Frames(1);
  EXPECT_EQ(ref.Get(), nullptr);
}

TEST(VertexHelperTest, TrianglesOutsideTheVerticesAreRefused) {
  VertexHelper vh;
  vh.AddVert({0, 0, 0}, Color32{});
  vh.AddVert({1, 0, 0}, Color32{});
  // With two vertices the valid indices are 0 and 1. A triangle with an index of 2 or -1 is
  // dropped whole, and the same 0, 1, 2 is accepted once a third vertex exists.
  vh.AddTriangle(0, 1, 2);
  vh.AddTriangle(0, 1, -1);
  EXPECT_EQ(vh.currentIndexCount(), 0);
  vh.AddVert({1, 1, 0}, Color32{});
  vh.AddTriangle(0, 1, 2);
  EXPECT_EQ(vh.currentIndexCount(), 3);
  vh.Clear();
  EXPECT_EQ(vh.currentVertCount(), 0);
  EXPECT_EQ(vh.currentIndexCount(), 0);
}

}  // namespace
}  // namespace pf
