/*
 * Checks the road mesh builder: curve sampling, the edge vertices on both sides of the curve, the
 * line crossing used at corners, and the form that fills a node's components. Tests share the
 * fixture's settings of 5 samples per segment and width 1.5, which live in static members of
 * CurveGenerateManager. Vertices come in pairs, so 2k is the left and 2k + 1 the right edge of
 * curve point k.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/Node.h"
#include "platform/engine/Material.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/MeshFilter.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/testkit/TestWorld.h"
#include "worldmap/model/CurveGenerateManager.h"
#include "worldmap/model/tests/MapFixture.h"

namespace hm {
namespace {

using pf::Vec3;

class CurveGenerateManagerTest : public ::testing::Test {
 protected:
  CurveGenerateManagerTest() : world(0.02f) { CurveGenerateManager::SetCurveData(5, 1.5f, 20); }
  // The settings are static and outlive the test, including an mSmooth that a test has written
  // directly, so they are set again here.
  ~CurveGenerateManagerTest() override { CurveGenerateManager::SetCurveData(1, 1, 20); }
  pf::TestWorld world;
};

// Distance in the XZ plane; height is ignored.
float Flat(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

TEST_F(CurveGenerateManagerTest, TwoPointsGiveSixCurvePointsTwelveVerticesThirtyIndices) {
  pf::Mesh mesh("m");
  CurveGenerateManager::BuildMesh(&mesh, {Vec3(0, 0, 0), Vec3(10, 0, 0)});
  // One segment of 5 samples plus the end point gives 6 curve points. Two vertices each make 12,
  // and the 5 quads between them take 6 indices each, 30 in all.
  EXPECT_EQ(CurveGenerateManager::CalculateCurve({Vec3(0, 0, 0), Vec3(10, 0, 0)}, false).size(), 6u);
  EXPECT_EQ(mesh.vertexCount(), 12);
  EXPECT_EQ(mesh.triangles().size(), 30u);
  EXPECT_EQ(mesh.uv().size(), 12u);
  EXPECT_EQ(mesh.uv2().size(), 12u);
  EXPECT_EQ(mesh.normals().size(), 12u);
  // The first pair of triangles of the strip.
  EXPECT_EQ(std::vector<uint32_t>(mesh.triangles().begin(), mesh.triangles().begin() + 6),
            (std::vector<uint32_t>{0, 2, 1, 1, 2, 3}));
  // u along the length, v 1 left and 0 right; the mask coordinates of the curve point.
  EXPECT_FLOAT_EQ(mesh.uv()[0].x, 0);
  EXPECT_FLOAT_EQ(mesh.uv()[0].y, 1);
  EXPECT_FLOAT_EQ(mesh.uv()[1].y, 0);
  EXPECT_FLOAT_EQ(mesh.uv()[11].x, 1);
  // Vertex 10 is the left edge of the last curve point, (10, 0, 0). Its own z is 0.75, yet the
  // expected value is a plain 697 / 6500, because both edges share the coordinates of their curve
  // point.
  EXPECT_FLOAT_EQ(mesh.uv2()[10].x, (10 + 250) / 6500.0f);
  EXPECT_FLOAT_EQ(mesh.uv2()[10].y, 697 / 6500.0f);
  EXPECT_FLOAT_EQ(mesh.bounds().max().x, 10);
}

TEST_F(CurveGenerateManagerTest, SampleCountAndJoints) {
  struct Case {
    int smooth;
    std::vector<Vec3> points;
    bool closed;
    size_t expected;
  };
  // An open curve has (points - 1) * smooth + 1 samples: 2 * 5 + 1 = 11. A closed one has a
  // further segment back to its start: 3 * 4 + 1 = 13. Fewer than two points give an empty curve.
  const std::vector<Case> cases = {
      {5, {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(2, 0, 3)}, false, 11},  // the joint once
      {4, {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(2, 0, 3)}, true, 13},
      {0, {Vec3(0, 0, 0), Vec3(1, 0, 0)}, false, 2},   // below 1 counts as 1
      {-3, {Vec3(0, 0, 0), Vec3(1, 0, 0)}, false, 2},
      {5, {Vec3(1, 0, 0)}, false, 0},
      {5, {}, true, 0},
  };
  for (const Case& c : cases) {
    CurveGenerateManager::mSmooth = c.smooth;
    const std::vector<Vec3> curve = CurveGenerateManager::CalculateCurve(c.points, c.closed);
    EXPECT_EQ(curve.size(), c.expected) << c.smooth << " " << c.points.size();
    // A closed curve does not end on its last input point, and front() and back() need a curve
    // that is not empty.
    if (!c.closed && curve.size() >= 2) {
      EXPECT_EQ(curve.front(), c.points.front());
      EXPECT_TRUE(pf::Vec3::Distance(curve.back(), c.points.back()) < 1e-4f);
    }
  }
}

TEST_F(CurveGenerateManagerTest, StraightRoadHasEdgesAtHalfTheWidth) {
  const std::vector<Vec3> curve = CurveGenerateManager::CalculateCurve({Vec3(0, 0, 0), Vec3(20, 0, 0)}, false);
  // Half of the width 1.5 puts the edges 0.75 to either side. For a road along +X the left edge is
  // on +Z.
  const std::vector<Vec3> v = CurveGenerateManager::GetVertices(curve, CurveGenerateManager::mWidth * 0.5f);
  ASSERT_EQ(v.size(), curve.size() * 2);
  for (size_t k = 0; k < curve.size(); ++k) {
    EXPECT_NEAR(v[2 * k].z, 0.75f, 1e-5f) << k;
    EXPECT_NEAR(v[2 * k + 1].z, -0.75f, 1e-5f) << k;
    EXPECT_NEAR(v[2 * k].x, curve[k].x, 1e-4f) << k;
  }
}

TEST_F(CurveGenerateManagerTest, RightAngleCornerIsMitred) {
  // A polyline corner at (10, 0, 0): +X then +Z; left is +Z of +X and -X of +Z.
  const std::vector<Vec3> corner = {Vec3(0, 0, 0), Vec3(10, 0, 0), Vec3(10, 0, 10)};
  // The polyline goes to GetVertices without being sampled into a curve, so the corner stays a
  // right angle and vertices 2 and 3 are its two edges.
  const std::vector<Vec3> v = CurveGenerateManager::GetVertices(corner, 1.0f);
  ASSERT_EQ(v.size(), 6u);
  EXPECT_NEAR(v[2].x, 9, 1e-5f);  // left lines z = 1 and x = 9 cross at (9, 1)
  EXPECT_NEAR(v[2].z, 1, 1e-5f);
  EXPECT_NEAR(v[3].x, 11, 1e-5f);  // right lines z = -1 and x = 11 cross at (11, -1)
  EXPECT_NEAR(v[3].z, -1, 1e-5f);
  EXPECT_NEAR(v[4].x, 9, 1e-5f);  // the last left segment's end
  EXPECT_NEAR(v[4].z, 10, 1e-5f);
}

TEST_F(CurveGenerateManagerTest, LineIntersectionRefusesNearlyParallelLines) {
  Vec3 p;
  const CurveSegment a{Vec3(0, 0, 0), Vec3(10, 0, 0)};
  // The second line runs along Z at x = 5 and crosses the first one at (5, 0, 0).
  EXPECT_TRUE(CurveGenerateManager::TryCalculateLinesIntersection(a, {Vec3(5, 0, -5), Vec3(5, 0, 5)}, p));
  EXPECT_NEAR(p.x, 5, 1e-5f);
  EXPECT_NEAR(p.z, 0, 1e-5f);
  EXPECT_FALSE(CurveGenerateManager::TryCalculateLinesIntersection(a, {Vec3(0, 0, 1), Vec3(10, 0, 1)}, p));
  // 0.05 degrees apart: within the 0.1 degree limit; likewise 179.95 degrees.
  const float t = std::tan(0.05f * pf::Mathf::Deg2Rad) * 10;
  // t is about 0.0087, the rise over a length of 10 at 0.05 degrees. Swapping the ends in the next
  // check turns the direction round to 179.95 degrees.
  EXPECT_FALSE(CurveGenerateManager::TryCalculateLinesIntersection(a, {Vec3(0, 0, 1), Vec3(10, 0, 1 + t)}, p));
  EXPECT_FALSE(CurveGenerateManager::TryCalculateLinesIntersection(a, {Vec3(10, 0, 1), Vec3(0, 0, 1 + t)}, p));
  // Ten times the rise is about 0.087 over 10, close to 0.5 degrees and so beyond the limit.
  EXPECT_TRUE(CurveGenerateManager::TryCalculateLinesIntersection(a, {Vec3(0, 0, 1), Vec3(10, 0, 1 + 10 * t)}, p));
}

TEST_F(CurveGenerateManagerTest, NearReversalAndDegenerateCurvesStayNearTheRoad) {
  // A 179 degree turn: the mitre would lie far off; every edge point stays within 4 half-widths.
  const float back = std::tan(1.0f * pf::Mathf::Deg2Rad) * 10;
  // The way back rises about 0.175 over 10, which is 1 degree short of a full reversal.
  const std::vector<Vec3> turn = {Vec3(0, 0, 0), Vec3(10, 0, 0), Vec3(0, 0, back)};
  pf::Mesh mesh("turn");
  CurveGenerateManager::BuildMesh(&mesh, turn);
  // Sampled again with the same settings, so that each vertex pair can be measured against its own
  // curve point. The bound is 4 * 0.75 = 3 plus a small tolerance.
  const std::vector<Vec3> curve = CurveGenerateManager::CalculateCurve(turn, false);
  ASSERT_EQ(static_cast<size_t>(mesh.vertexCount()), curve.size() * 2);
  for (size_t k = 0; k < curve.size(); ++k) {
    EXPECT_LE(Flat(mesh.vertices()[2 * k], curve[k]), 4 * 0.75f + 1e-4f) << k;
    EXPECT_LE(Flat(mesh.vertices()[2 * k + 1], curve[k]), 4 * 0.75f + 1e-4f) << k;
  }

  // Three equal points: no length, no side; u 0 everywhere and nothing is NaN.
  pf::Mesh flat("flat");
  CurveGenerateManager::BuildMesh(&flat, {Vec3(2, 0, 2), Vec3(2, 0, 2), Vec3(2, 0, 2)});
  // Equal points are not merged: 2 segments * 5 + 1 = 11 curve points, two vertices each.
  ASSERT_EQ(flat.vertexCount(), 22);
  for (const pf::Vec2& uv : flat.uv()) EXPECT_EQ(uv.x, 0);
  for (const Vec3& p : flat.vertices()) {
    EXPECT_FALSE(std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z));
    EXPECT_EQ(p, Vec3(2, 0, 2));
  }
  for (const Vec3& n : flat.normals()) EXPECT_FALSE(std::isnan(n.x) || std::isnan(n.y) || std::isnan(n.z));
}

TEST_F(CurveGenerateManagerTest, NodeFormAddsRendererTilesTexturesAndAssignsTheMesh) {
  pf::Node* node = pf::Node::Create("road");
  auto material = std::make_shared<pf::Material>("Road");
  node->AddComponent<pf::MeshRenderer>()->SetSharedMaterial(material);
  const std::vector<Vec3> six = {Vec3(0, 0, 0), Vec3(5, 0, 0), Vec3(5, 0, 5), Vec3(9, 0, 9), Vec3(12, 0, 9), Vec3(15, 0, 9)};
  // The node has a renderer but no filter yet; the call has to add the filter and keep the
  // renderer with its material settings.
  CurveGenerateManager::BuildMesh(node, six);
  auto* filter = node->GetComponent<pf::MeshFilter>();
  ASSERT_NE(filter, nullptr);
  ASSERT_TRUE(filter->sharedMesh);
  EXPECT_EQ(filter->sharedMesh->name(), "RoadMesh");
  EXPECT_EQ(filter->sharedMesh->vertexCount(), 2 * (5 * 5 + 1));
  // Read again after the build, because the texture scales go to a material of the renderer's own
  // and not to the one assigned above.
  pf::Material* own = node->GetComponent<pf::MeshRenderer>()->sharedMaterial();
  for (const char* name : {"_MainTex5", "_MainTex3", "_MainTex", "_Normal"})
    EXPECT_EQ(own->GetTextureScale(name), pf::Vec2(1.5f, 1)) << name;
  EXPECT_EQ(material->GetTextureScale("_MainTex"), pf::Vec2(1, 1));  // the shared one is untouched

  // One point, or a point that is not finite: the filter keeps what it had.
  pf::Node* single = pf::Node::Create("single");
  // The components are added even though one point makes no curve, and the new filter is left
  // without a mesh.
  CurveGenerateManager::BuildMesh(single, {Vec3(1, 0, 1)});
  ASSERT_NE(single->GetComponent<pf::MeshFilter>(), nullptr);
  ASSERT_NE(single->GetComponent<pf::MeshRenderer>(), nullptr);
  EXPECT_FALSE(single->GetComponent<pf::MeshFilter>()->sharedMesh);
  // Recording starts after the single-point call, so the one warning counted belongs to the NaN
  // point. The 52 vertices are those of the earlier mesh.
  test::LogRecorder log;
  CurveGenerateManager::BuildMesh(node, {Vec3(0, 0, 0), Vec3(NAN, 0, 0)});
  EXPECT_EQ(filter->sharedMesh->vertexCount(), 52);
  EXPECT_EQ(log.Count(pf::LogLevel::Warning), 1);
}

}  // namespace
}  // namespace hm
