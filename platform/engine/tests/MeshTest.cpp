/*
 * Checks mesh data rules on bare Mesh objects, then how prefab clones share meshes and materials.
 * A Mesh setter validates its input against what the mesh already holds, returns false and logs
 * when it refuses, and leaves the old data in place; vertices therefore go in before triangles and
 * UVs. The prefab tests parse JSON into a prefab, instantiate it twice and show that clones point
 * at one shared mesh until mesh() gives a clone its own copy.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/PrefabLoader.h"
#include "platform/assets/tests/TempDir.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/core/tests/VecExpect.h"
#include "platform/engine/EngineTypes.h"
#include "platform/engine/Material.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/MeshFilter.h"
#include "platform/engine/MeshRenderer.h"

namespace pf {
namespace {

// A line counts once however often it contains the part, since the comparison adds 0 or 1.
size_t LinesWith(const LogCapture& log, const std::string& part) {
  size_t n = 0;
  for (const auto& l : log.Lines()) n += l.find(part) != std::string::npos;
  return n;
}

TEST(MeshTest, FlatQuadHasUpNormalsAndTheBoundsOfItsCorners) {
  Mesh m("quad");
  // The winding decides the side: edge 0-1 is (0, 0, 2), edge 0-2 is (3, 0, 2), and their cross
  // product (0, 6, 0) points up. Listing the corners the other way round would turn the normals
  // down.
  ASSERT_TRUE(m.SetVertices({{0, 0, 0}, {0, 0, 2}, {3, 0, 2}, {3, 0, 0}}));
  ASSERT_TRUE(m.SetTriangles(std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
  m.RecalculateNormals();
  ASSERT_EQ(m.normals().size(), 4u);
  for (const Vec3& n : m.normals()) ExpectVec(n, Vec3::up());
  ExpectVec(m.bounds().min(), {0, 0, 0});
  ExpectVec(m.bounds().max(), {3, 0, 2});
}

TEST(MeshTest, NormalsAverageTheFacesAroundAVertex) {
  // A ridge: two triangles sharing the edge 0-1, tilted 45 degrees each way; vertex 3 is in
  // no triangle.
  Mesh m;
  m.SetVertices({{0, 0, 0}, {0, 0, 1}, {1, -1, 1}, {5, 5, 5}, {-1, -1, 0}});
  m.SetTriangles(std::vector<uint32_t>{0, 1, 2, 1, 0, 4});
  m.RecalculateNormals();
  // The face normals are (1, 1, 0) and (-1, 1, 0) before scaling; their sideways parts cancel on
  // the shared edge, which leaves up.
  ExpectVec(m.normals()[0], Vec3::up());
  ExpectVec(m.normals()[1], Vec3::up());
  ExpectVec(m.normals()[2], Vec3(1, 1, 0).normalized());
  ExpectVec(m.normals()[4], Vec3(-1, 1, 0).normalized());
  // With no face to average, the vertex gets up and not a zero vector.
  ExpectVec(m.normals()[3], Vec3::up());
}

TEST(MeshTest, IndicesPastSixteenBitsAreKeptAndABadListLeavesTheOldOne) {
  Mesh m("big");
  // Must come before SetTriangles, because a mesh in the 16-bit format refuses indices above
  // 65535.
  ASSERT_TRUE(m.SetIndexFormat(IndexFormat::UInt32));
  std::vector<Vec3> vertices(70000);
  for (size_t i = 0; i < vertices.size(); ++i) vertices[i] = Vec3(static_cast<float>(i % 300), 0, static_cast<float>(i / 300));
  ASSERT_TRUE(m.SetVertices(std::move(vertices)));
  // Both sides of the 16-bit limit are in the list, and so is the last vertex, 69999. Cut to 16
  // bits, 65536 would come back as 0.
  const std::vector<uint32_t> good = {0, 1, 69999, 65536, 65535, 69998};
  ASSERT_TRUE(m.SetTriangles(good));
  EXPECT_EQ(m.triangles(), good);
  LogCapture log;
  // With 70000 vertices the valid indices are 0 to 69999, so this one is the first past the end.
  EXPECT_FALSE(m.SetTriangles(std::vector<uint32_t>{0, 1, 70000}));
  EXPECT_EQ(m.triangles(), good);
  EXPECT_EQ(LinesWith(log, "index 70000"), 1u);
  // The 16-bit format is refused while such indices are in the list.
  EXPECT_FALSE(m.SetIndexFormat(IndexFormat::UInt16));
  EXPECT_EQ(m.indexFormat(), IndexFormat::UInt32);
}

TEST(MeshTest, InconsistentDataIsRefusedAndTheOldDataStays) {
  // One refused edit: change is run on a fresh four-vertex quad and returns what the setter
  // returned.
  struct Case {
    const char* name;
    std::function<bool(Mesh&)> change;
  };
  // Per-vertex lists must have four entries here and indices must lie in 0 to 3. The third UV set
  // has the right length, so its channel number is what gets it refused. The last case offers two
  // vertices while the triangles still use index 3.
  const Case cases[] = {
      {"uv of another length", [](Mesh& m) { return m.SetUVs(0, {{0, 0}, {1, 1}}); }},
      {"uv2 of another length", [](Mesh& m) { return m.SetUVs(1, {{0, 0}}); }},
      {"a third UV set", [](Mesh& m) { return m.SetUVs(2, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}); }},
      {"colours of another length", [](Mesh& m) { return m.SetColors({Color::red()}); }},
      {"triangles not in threes", [](Mesh& m) { return m.SetTriangles(std::vector<uint32_t>{0, 1, 2, 3}); }},
      {"index past the vertices", [](Mesh& m) { return m.SetTriangles(std::vector<uint32_t>{0, 1, 4}); }},
      {"16-bit index above 65535", [](Mesh& m) { return m.SetTriangles(std::vector<uint32_t>{0, 1, 65536}); }},
      {"negative index", [](Mesh& m) { return m.SetTriangles(std::vector<int>{0, -1, 2}); }},
      {"vertices the triangles overrun", [](Mesh& m) { return m.SetVertices({{0, 0, 0}, {1, 0, 0}}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mesh m("m");
    m.SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}});
    m.SetTriangles(std::vector<uint32_t>{0, 1, 2, 0, 2, 3});
    m.SetUVs(0, {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    // A separate copy taken before the edit serves as the reference for the old data.
    const Mesh before(m);
    // Opened after the setup, so it counts the lines of the refused edit alone.
    LogCapture log;
    EXPECT_FALSE(c.change(m));
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(m.vertices().size(), before.vertices().size());
    EXPECT_EQ(m.triangles(), before.triangles());
    EXPECT_EQ(m.uv().size(), before.uv().size());
  }
}

TEST(MeshTest, ClearEmptiesTheMeshButKeepsItsFormat) {
  Mesh m;
  m.SetIndexFormat(IndexFormat::UInt32);
  m.MarkDynamic();
  m.SetVertices({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  m.SetTriangles(std::vector<uint32_t>{0, 1, 2});
  m.Clear();
  EXPECT_EQ(m.vertexCount(), 0);
  EXPECT_TRUE(m.triangles().empty());
  // The bounds follow the vertices: they spanned (1, 2, 3) to (7, 8, 9) and collapse to zero size.
  ExpectVec(m.bounds().size(), Vec3::zero());
  EXPECT_TRUE(m.isDynamic());
  EXPECT_EQ(m.indexFormat(), IndexFormat::UInt32);
}

class MeshPrefabTest : public ::testing::Test {
 protected:
  // The prefab text names its components by type string, so the engine types are registered before
  // a test parses one.
  void SetUp() override { EngineTypes::Register(); }
  World world;
};

TEST_F(MeshPrefabTest, ClonesWriteTheirOwnMeshAndLeaveTheSharedOneAlone) {
  auto prefab = PrefabLoader::Parse(R"({"name": "Piece", "components": [
      {"type": "MeshFilter", "mesh": {"name": "ground", "vertices": [[0,0,0],[0,0,1],[1,0,1],[1,0,0]],
                                      "triangles": [0,1,2,0,2,3], "uv2": [[0,0],[0,1],[1,1],[1,0]]}},
      {"type": "MeshRenderer", "sortingLayerName": "Ground", "sortingOrder": 3,
       "materials": [{"name": "Tile", "colors": {"_Color": [1, 0, 0, 1]}}]}]})",
                                    "piece.prefab");
  ASSERT_NE(prefab, nullptr);
  std::shared_ptr<Mesh> shared = prefab->GetComponent<MeshFilter>()->sharedMesh;
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(shared->vertexCount(), 4);
  // The JSON gives no normals, so loading has computed them from the triangles.
  ExpectVec(shared->normals()[0], Vec3::up());

  Node* a = Instantiate(*prefab);
  Node* b = Instantiate(*prefab);
  auto* fa = a->GetComponent<MeshFilter>();
  auto* fb = b->GetComponent<MeshFilter>();
  EXPECT_EQ(fa->sharedMesh, shared);
  EXPECT_EQ(fb->sharedMesh, shared);

  // The first mesh() call copies the shared mesh for this filter; later calls return the same
  // pointer, so edits through it stay with clone a.
  Mesh* own = fa->mesh();
  ASSERT_TRUE(own->SetUVs(1, {{5, 5}, {5, 6}, {6, 6}, {6, 5}}));
  EXPECT_EQ(fa->mesh(), own) << "the copy is made once";
  EXPECT_EQ(fb->sharedMesh, shared);
  EXPECT_EQ(shared->uv2()[0], Vec2(0, 0));
  // This call gives b its own copy too, so it has to follow the sharedMesh check on b. The copy is
  // taken from the shared mesh, whose first uv2 is still (0, 0) and not the (5, 5) written by a.
  EXPECT_EQ(fb->mesh()->uv2()[0], Vec2(0, 0));
  EXPECT_NE(fb->mesh(), own);

  // The renderer fields came through, and materials are shared until one asks for its own.
  auto* ra = a->GetComponent<MeshRenderer>();
  auto* rb = b->GetComponent<MeshRenderer>();
  EXPECT_EQ(ra->sortingLayerName(), "Ground");
  EXPECT_EQ(ra->sortingOrder, 3);
  // The renderer finds the filter on its own node, not the one on the prefab.
  EXPECT_EQ(ra->filter(), fa);
  // material() follows the same pattern as mesh(): a gets its own material, so blue reaches
  // neither b nor the prefab.
  ra->material()->SetColor(Color::blue());
  EXPECT_EQ(ra->material()->color(), Color::blue());
  EXPECT_EQ(rb->sharedMaterial()->color(), Color::red());
  EXPECT_EQ(prefab->GetComponent<MeshRenderer>()->sharedMaterial()->color(), Color::red());
}

TEST_F(MeshPrefabTest, UnknownSortingLayerIsRefused) {
  Node* n = Node::Create("r");
  auto* r = n->AddComponent<MeshRenderer>();
  LogCapture log;
  EXPECT_FALSE(r->SetSortingLayerName("Sky"));
  // A refused name leaves the earlier layer in place.
  EXPECT_EQ(r->sortingLayerName(), "Default");
  EXPECT_TRUE(r->SetSortingLayerName("Road"));
  // The value matches the place of Road, counted from 0, in the list Default, Ground, Line, Road.
  EXPECT_EQ(r->sortingLayerValue(), 3);
  // Only the refused name logs; setting a known layer is silent.
  EXPECT_EQ(log.Lines().size(), 1u);
}

}  // namespace
}  // namespace pf
