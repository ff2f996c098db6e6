// The area entities through the headless entity service: territory fills and border pieces,
// city borders, hexagon meshes and the ear-clipped cell polygon.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "foundation/definition/GameDef.h"
#include "foundation/entity/EntityGroup.h"
#include "foundation/entity/tests/EntityFixture.h"
#include "platform/core/Node.h"
#include "platform/core/Transform.h"
#include "platform/engine/Material.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/MeshFilter.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Outline.h"
#include "platform/framework/AssetLoader.h"
#include "worldmap/cells/AreaAlpha.h"
#include "worldmap/cells/AreaLine.h"
#include "worldmap/cells/AreaMesh.h"
#include "worldmap/cells/CeilMeshLogic.h"
#include "worldmap/cells/CityBorderLogic.h"

namespace hm::test {
namespace {

// A border line has to read this alpha from its material and return to it after a flash.
constexpr float kOwnAlpha = 0.4f;

// Builds a new material on each call, so renderers do not share one and each has to be updated for
// the checks to pass.
std::shared_ptr<pf::Material> BorderMaterial() {
  auto m = std::make_shared<pf::Material>("Map/AreaLine");
  m->SetColor("_MainColor", pf::Color(0.2f, 0.4f, 0.6f, kOwnAlpha));
  m->SetFloat("_exchange", 1);
  return m;
}

// A node with `renderers` children, each with a mesh filter and a renderer of the border
// material.
pf::Node* Piece(const std::string& name, int renderers) {
  pf::Node* root = pf::Node::Create(name);
  for (int i = 0; i < renderers; ++i) {
    pf::Node* child = pf::Node::Create("Part" + std::to_string(i), root);
    child->AddComponent<pf::MeshFilter>();
    child->AddComponent<pf::MeshRenderer>()->SetSharedMaterial(BorderMaterial());
  }
  return root;
}

// The cell polygon's node: filter, renderer and outline on the node itself.
pf::Node* Polygon() {
  pf::Node* root = pf::Node::Create("CeilMesh");
  root->AddComponent<pf::MeshFilter>();
  root->AddComponent<pf::MeshRenderer>()->SetSharedMaterial(std::make_shared<pf::Material>("Map/Ceil"));
  root->AddComponent<pf::Outline>();
  return root;
}

class AreaVisualsTest : public EntityFixture {
 protected:
  // The templates have to be registered before the first show. Piece has two renderers, so a
  // change applied only to the first is noticed; Bare has none and exercises the paths without a
  // renderer.
  AreaVisualsTest() {
    templates = std::make_shared<pf::AssetLoader>();
    base->SetAssetLoader(templates);
    templates->RegisterTemplate("Piece", [] { return Piece("Piece", 2); });
    templates->RegisterTemplate("Bare", [] { return pf::Node::Create("Bare"); });
    templates->RegisterTemplate("Polygon", [] { return Polygon(); });
  }

  template <typename T>
  T* Show(int id, const std::string& asset, std::shared_ptr<EntityData> data) {
    // The parameter has already converted the record to a pointer to EntityData. This matters
    // because std::any gives its content back only under the exact type stored.
    entity->ShowEntity<T>(id, asset, std::string(EntityGroupName(EntityGroup::Tiled)), 0, std::any(data));
    // Loading may take several frames, so the world is stepped until the service knows the id, for
    // ten frames at the most.
    EXPECT_TRUE(worldPtr->StepUntil([&] { return entity->HasEntity(id); }, pf::StepLimit::Frames(10)));
    return entity->GetEntity<T>(id);
  }
  void Hide(int id) {
    entity->HideEntity(id);
    // One frame lets the service finish the hide before the test looks at the node or shows the
    // asset again.
    Frames(1);
  }
  static std::vector<pf::Material*> Materials(pf::Node* n) {
    std::vector<pf::Material*> out;
    for (pf::MeshRenderer* r : n->GetComponentsInChildren<pf::MeshRenderer>(true)) out.push_back(r->material());
    return out;
  }

  // Exchange of the line's first renderer on each of `frames` frames.
  std::vector<float> Run(AreaLine* line, int frames) {
    std::vector<float> out;
    for (int i = 0; i < frames; ++i) {
      // The frame runs before the reading, so element 0 is the value after the first update.
      Frames(1);
      out.push_back(line->_render.front()->material()->GetFloat("_exchange"));
    }
    return out;
  }

  std::shared_ptr<pf::AssetLoader> templates;
};

TEST_F(AreaVisualsTest, TheFillEasesTowardsTheRecordChangedInPlace) {
  auto record = std::make_shared<AreaAlphaData>(1, pf::Vec3(5, 0, 5), 0.0f, "AreaMesh_1");
  AreaAlpha* fill = Show<AreaAlpha>(1, "Piece", record);
  ASSERT_NE(fill, nullptr);
  ASSERT_NE(fill->_meshrender.Get(), nullptr);
  EXPECT_EQ(fill->_meshrender.Get(), fill->node()->GetComponentInChildren<pf::MeshRenderer>());
  // Record and fill both stand at 0, so nothing may move yet.
  Frames(3);
  EXPECT_EQ(fill->cur_exchange, 0.0f);

  // Only the shared record changes and the entity is not shown again, so the fill has to read it
  // on every frame.
  record->Exchange = 1;
  float expected = 0;
  for (int i = 0; i < 3; ++i) {
    Frames(1);
    // Each frame closes the share kEase of the remaining gap, so after i frames the gap is (1 -
    // kEase) to the power i.
    expected += (1 - expected) * AreaAlpha::kEase;
    EXPECT_NEAR(fill->cur_exchange, expected, 1e-6) << i;
    EXPECT_EQ(fill->_meshrender->material()->GetFloat("_exchange"), fill->cur_exchange);
  }
  Frames(120);
  EXPECT_LE(1 - fill->cur_exchange, AreaAlpha::kSettled);
  // The gap before the last step was still above kSettled, and one step leaves 1 - kEase of it. A
  // smaller gap would mean that the easing went on after it had settled.
  EXPECT_GT(1 - fill->cur_exchange, AreaAlpha::kSettled * (1 - AreaAlpha::kEase));  // it stopped, not crept on
  const float settled = fill->cur_exchange;
  Frames(10);
  // Exact equality is intended: a settled fill must not drift even by rounding.
  EXPECT_EQ(fill->cur_exchange, settled);

  // Made invisible: parked at the hide position, still active.
  fill->SetVisible(false);
  EXPECT_TRUE(fill->node()->activeSelf());
  EXPECT_EQ(fill->transform()->localPosition(), GameDef::HidePosition);
}

TEST_F(AreaVisualsTest, AHighlightedBorderFlashesOnceAndSettlesAtItsOwnAlpha) {
  auto record = std::make_shared<AreaLineData>(2, pf::Vec3(1, 0, 1), 90.0f, "Line", LineLoopType::HighLight);
  AreaLine* line = Show<AreaLine>(2, "Piece", record);
  ASSERT_NE(line, nullptr);
  ASSERT_EQ(line->_render.size(), 2u);
  EXPECT_NEAR(line->oldcolora, kOwnAlpha, 1e-6);
  EXPECT_EQ(line->node()->transform()->localRotation(), pf::Quat::Euler(0, 90, 0));
  const std::vector<float> v = Run(line, 200);
  // The flash begins well below the resting value of 1.
  EXPECT_LT(v.front(), 0.3f);
  // The low point is searched only from the first peak on, because the start of the run lies below
  // the dip to 0.5 and would hide it.
  const auto top = std::find_if(v.begin(), v.end(), [](float x) { return x >= 0.999f; });
  ASSERT_NE(top, v.end());
  const float low = *std::min_element(top, v.end());
  EXPECT_NEAR(low, 0.5f, 0.0015f);
  EXPECT_NEAR(v.back(), 1.0f, 0.002f);
  // A finished flash leaves 0 here, whereas a looping border keeps a negative count.
  EXPECT_EQ(line->looptime, 0);
  // Both renderers have to end with the same values, not just the first one that Run samples.
  for (pf::Material* m : Materials(line->node())) {
    EXPECT_NEAR(m->GetColor("_MainColor").a, kOwnAlpha, 0.0015f);
    EXPECT_FLOAT_EQ(m->GetColor("_MainColor").r, 0.2f);  // the colour is kept
    EXPECT_EQ(m->GetFloat("_exchange"), line->cur_exchange);
  }
  // Settled: nothing moves any more.
  const std::vector<float> after = Run(line, 5);
  EXPECT_EQ(after.front(), after.back());
}

TEST_F(AreaVisualsTest, ALoopingBorderPulsesWhileShown) {
  auto record = std::make_shared<AreaLineData>(3, pf::Vec3(), 30.0f, "Line", LineLoopType::Loop);
  AreaLine* line = Show<AreaLine>(3, "Piece", record);
  ASSERT_NE(line, nullptr);
  const std::vector<float> v = Run(line, 600);
  EXPECT_NEAR(*std::min_element(v.begin(), v.end()), 0.5f, 0.0015f);
  EXPECT_NEAR(*std::max_element(v.begin(), v.end()), 1.0f, 0.0015f);
  int turns = 0;
  // Two successive differences of opposite sign mark a turning point: 0.6, 0.5, 0.6 gives -0.1
  // times 0.1, which is negative and counts as one turn.
  for (size_t i = 2; i < v.size(); ++i) turns += (v[i] - v[i - 1]) * (v[i - 1] - v[i - 2]) < 0 ? 1 : 0;
  // Eight turns are about four full pulses, so a border that flashed once and stopped would fail.
  EXPECT_GE(turns, 8);
  EXPECT_LT(line->looptime, 0);
  // The pulse runs through the exchange value only; the alpha stays at the material's own.
  EXPECT_NEAR(line->cur_colora, kOwnAlpha, 1e-6);
}

TEST_F(AreaVisualsTest, APlainBorderStandsStillAndABareOneKeepsTheDefaultAlpha) {
  auto plain = std::make_shared<AreaLineData>(4, pf::Vec3(), 150.0f, "Line", LineLoopType::None);
  AreaLine* line = Show<AreaLine>(4, "Piece", plain);
  ASSERT_NE(line, nullptr);
  const std::vector<float> v = Run(line, 20);
  // The material starts with an exchange of 1, and a border without a loop type must leave it
  // there on each frame.
  EXPECT_TRUE(std::all_of(v.begin(), v.end(), [](float x) { return x == 1.0f; }));
  EXPECT_NEAR(line->_render.front()->material()->GetColor("_MainColor").a, kOwnAlpha, 1e-6);

  auto bare = std::make_shared<AreaLineData>(5, pf::Vec3(), 0.0f, "Line", LineLoopType::HighLight);
  AreaLine* none = Show<AreaLine>(5, "Bare", bare);
  ASSERT_NE(none, nullptr);
  EXPECT_TRUE(none->_render.empty());
  // With no renderer there is no material to read an alpha from, so the default stays.
  EXPECT_EQ(none->oldcolora, AreaLine::kDefaultAlpha);
  // The flash has to run to its end without a renderer and settle at the default alpha.
  Frames(200);
  EXPECT_NEAR(none->cur_colora, AreaLine::kDefaultAlpha, 0.0015f);

  line->SetVisible(false);
  EXPECT_TRUE(line->node()->activeSelf());
  EXPECT_EQ(line->transform()->localPosition(), GameDef::HidePosition);
}

TEST_F(AreaVisualsTest, ACityBorderTakesTheRecordsYawAndColour) {
  const pf::Color color(0.9f, 0.1f, 0.2f, 0.7f);
  auto record = std::make_shared<CityBorderData>(6, pf::Vec3(2, 0, 3), 210.0f, "Border", color);
  CityBorderLogic* border = Show<CityBorderLogic>(6, "Piece", record);
  ASSERT_NE(border, nullptr);
  EXPECT_EQ(border->_meshs.size(), 2u);
  EXPECT_EQ(border->node()->transform()->localRotation(), pf::Quat::Euler(0, 210, 0));
  EXPECT_EQ(border->node()->transform()->localPosition(), pf::Vec3(2, 0, 3));
  // The colour has to reach both renderers, including its alpha of 0.7.
  for (pf::Material* m : Materials(border->node())) EXPECT_EQ(m->GetColor("_MainColor"), color);
  border->SetVisible(false);
  EXPECT_TRUE(border->node()->activeSelf());
  EXPECT_EQ(border->transform()->localPosition(), GameDef::HidePosition);
}

TEST_F(AreaVisualsTest, AnAreaMeshBuildsOneHexagonPerPoint) {
  const std::vector<pf::Vec3> points = {{0, 0, 0}, {5, 0, 0}, {2.5f, 0, 4.33f}};
  auto record = std::make_shared<AreaMeshData>(7, points);
  // A position that must not be used: the points are already in the mesh, and the node is expected
  // at constPosition.
  record->SetPosition({9, 9, 9});
  AreaMesh* area = Show<AreaMesh>(7, "Piece", record);
  ASSERT_NE(area, nullptr);
  ASSERT_NE(area->meshFilter.Get(), nullptr);
  const pf::Mesh* mesh = area->meshFilter->mesh();
  EXPECT_TRUE(mesh->isDynamic());
  // Three points with 6 corners each give 18 vertices, and 4 triangles per hexagon give 3 * 4 * 3
  // = 36 indices.
  EXPECT_EQ(mesh->vertexCount(), 18);
  ASSERT_EQ(mesh->triangles().size(), 36u);
  EXPECT_EQ(area->node()->transform()->localPosition(), AreaMesh::constPosition);
  // Vertices are stored point by point, so 6 is the first corner of the second hexagon and 17 the
  // last corner of the third.
  EXPECT_EQ(mesh->vertices()[6], points[1] + AreaMesh::CeilVert[0]);
  EXPECT_EQ(mesh->vertices()[17], points[2] + AreaMesh::CeilVert[5]);
  // Indices 12 to 23 belong to the second hexagon, a fan around its first vertex 6.
  const std::vector<uint32_t> second(mesh->triangles().begin() + 12, mesh->triangles().begin() + 24);
  EXPECT_EQ(second, (std::vector<uint32_t>{6, 7, 8, 6, 8, 9, 6, 9, 10, 6, 10, 11}));

  // Shown again from the pool with one point: rebuilt, not appended.
  Hide(7);
  AreaMesh* again = Show<AreaMesh>(8, "Piece", std::make_shared<AreaMeshData>(8, std::vector<pf::Vec3>{{1, 0, 1}}));
  // The same object proves that the pooled entity is reused, which makes the counts below
  // meaningful: appending would give 24 vertices instead of 6.
  ASSERT_EQ(again, area);
  EXPECT_EQ(again->meshFilter->mesh()->vertexCount(), 6);
  EXPECT_EQ(again->meshFilter->mesh()->triangles().size(), 12u);
}

TEST(CeilMeshTriangulateTest, TurningDirectionDecidesTheEars) {
  // Seen from above: +x to the right, +z up.
  const pf::Vec3 tl{0, 0, 1}, tr{1, 0, 1}, br{1, 0, 0}, bl{0, 0, 0};
  struct Case {
    const char* name;
    std::vector<pf::Vec3> points;
    std::vector<int> triangles;
    int64_t steps;
  };
  // Clockwise corners are cut into two triangles fewer than there are corners: the square's {3, 0,
  // 1} is bl, tl, tr and {1, 2, 3} is tr, br, bl, and the pentagon gives three. The same square
  // anticlockwise yields no triangle, but the search still has to end, which the step count
  // confirms.
  const Case cases[] = {
      {"square clockwise", {tl, tr, br, bl}, {3, 0, 1, 1, 2, 3}, 2},
      {"square anticlockwise", {tl, bl, br, tr}, {}, 16},
      {"pentagon clockwise", {tl, {0.5f, 0, 1.5f}, tr, br, bl}, {4, 0, 1, 1, 2, 3, 3, 4, 1}, 3},
      {"two points", {tl, tr}, {}, 0},
      {"none", {}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new vector for each case keeps the triangles of one case out of the next.
    std::vector<int> triangles;
    EXPECT_EQ(CeilMeshLogic::GenericTriangulate(c.points, triangles), c.steps);
    EXPECT_EQ(triangles, c.triangles);
  }
}

// The tolerance lies between the two middle cases: with segments of about length 1, a sideways
// shift of 0.01 still counts as in line and 0.1 does not. The last case is a right angle.
TEST(CeilMeshTriangulateTest, PointsNearlyInLineAreSameOrientation) {
  EXPECT_TRUE(CeilMeshLogic::sameQrienta({0, 0, 0}, {1, 0, 0}, {2, 0, 0}));
  EXPECT_TRUE(CeilMeshLogic::sameQrienta({0, 0, 0}, {1, 0, 0}, {2, 0, 0.01f}));
  EXPECT_FALSE(CeilMeshLogic::sameQrienta({0, 0, 0}, {1, 0, 0}, {2, 0, 0.1f}));
  EXPECT_FALSE(CeilMeshLogic::sameQrienta({0, 0, 0}, {1, 0, 0}, {1, 0, 1}));
}

TEST_F(AreaVisualsTest, TheCellPolygonIsFilledOutlinedAndClearedOnHide) {
  const pf::Color color(0.3f, 0.6f, 0.9f, 0.5f);
  // The corners run clockwise seen from above, beginning at the top left, which is the order that
  // yields triangles.
  auto square = std::make_shared<CeilMeshData>(
      9, color, 77, std::vector<pf::Vec3>{{0, 0, 5}, {5, 0, 5}, {5, 0, 0}, {0, 0, 0}});
  square->SetPosition({4, 0, 4});
  CeilMeshLogic* polygon = Show<CeilMeshLogic>(9, "Polygon", square);
  ASSERT_NE(polygon, nullptr);
  EXPECT_EQ(polygon->m_data(), square);
  EXPECT_EQ(polygon->meshRenderer->sortingLayerName(), "Line");
  pf::Mesh* mesh = polygon->meshFilter->mesh();
  EXPECT_EQ(mesh->indexFormat(), pf::IndexFormat::UInt32);
  EXPECT_EQ(mesh->vertexCount(), 4);
  // The same indices as for the clockwise square in the triangulation test.
  EXPECT_EQ(mesh->triangles(), (std::vector<uint32_t>{3, 0, 1, 1, 2, 3}));
  // The record's position of 4, 0, 4 is not applied, as with the area mesh.
  EXPECT_EQ(polygon->node()->transform()->localPosition(), CeilMeshLogic::constPosition);
  EXPECT_EQ(polygon->meshRenderer->material()->color(), color);
  // The outline takes the fill's colour but is fully opaque, with alpha 1 instead of 0.5.
  EXPECT_EQ(polygon->outlinecolor, pf::Color(0.3f, 0.6f, 0.9f, 1));
  EXPECT_EQ(polygon->outline->color, polygon->outlinecolor);

  // Made invisible it keeps the default (deactivated); hidden, its mesh is cleared.
  pf::Node* node = polygon->node();
  const int children = node->childCount();
  polygon->SetVisible(false);
  EXPECT_FALSE(node->activeSelf());
  Hide(9);
  EXPECT_FALSE(node->activeSelf());  // the entity service's own hide
  EXPECT_EQ(mesh->vertexCount(), 0);
  EXPECT_TRUE(mesh->triangles().empty());

  // Two corners, shown twice from the pool: an empty mesh and no new children.
  auto line = std::make_shared<CeilMeshData>(10, color, 77, std::vector<pf::Vec3>{{0, 0, 0}, {5, 0, 0}});
  // Both ids share one record and reuse the pooled polygon. The second round would reveal children
  // added on each show or geometry left from the round before.
  for (int id : {10, 11}) {
    CeilMeshLogic* again = Show<CeilMeshLogic>(id, "Polygon", line);
    ASSERT_EQ(again, polygon);
    EXPECT_EQ(again->meshFilter->mesh()->vertexCount(), 0);
    EXPECT_TRUE(again->meshFilter->mesh()->triangles().empty());
    EXPECT_EQ(node->childCount(), children);
    Hide(id);
  }
}

}  // namespace
}  // namespace hm::test
