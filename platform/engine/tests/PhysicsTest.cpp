#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Layers.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/core/tests/VecExpect.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/Physics.h"

namespace pf {
namespace {

class PhysicsTest : public ::testing::Test {
 protected:
  BoxCollider* Box(const char* name, Vec3 at, int layer = 0) {
    Node* n = Node::Create(name);
    n->transform()->SetPosition(at);
    n->SetLayer(layer);
    return n->AddComponent<BoxCollider>();
  }
  static std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
    std::vector<std::string> out;
    for (const auto& h : hits) out.push_back(h.collider->node()->name());
    return out;
  }
  World world;
};

TEST_F(PhysicsTest, HitsAreSortedByDistanceAndFilteredByLayerAndActivity) {
  Box("far", {0, 0, 9});
  Box("masked", {0, 0, 2}, 8);
  Box("near", {0, 0, 5});
  Box("inactive", {0, 0, 3})->node()->SetActive(false);
  BoxCollider* off = Box("disabled", {0, 0, 4});
  off->SetEnabled(false);
  const Ray ray({0, 0, 0}, {0, 0, 1});
  const int mask = Physics::AllLayers & ~Layers::MaskOf(8);
  std::vector<RaycastHit> hits = Physics::RaycastAll(ray, 100, mask);
  ASSERT_EQ(Names(hits), (std::vector<std::string>{"near", "far"}));
  EXPECT_NEAR(hits[0].distance, 4.5f, 1e-4f);
  ExpectVec(hits[0].point, {0, 0, 4.5f});
  EXPECT_EQ(hits[1].transform(), hits[1].collider->transform());
  // With the layer in the mask the box at 2 comes first; a short ray stops before the rest.
  EXPECT_EQ(Names(Physics::RaycastAll(ray, 6)), (std::vector<std::string>{"masked", "near"}));
  RaycastHit first;
  ASSERT_TRUE(Physics::Raycast(ray, first, 100, mask));
  EXPECT_EQ(first.collider->node()->name(), "near");
  EXPECT_FALSE(Physics::Raycast(ray, 1.0f));
  EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, -1})));
}

TEST_F(PhysicsTest, BoxesTurnAndScaleWithTheirNode) {
  BoxCollider* box = Box("turned", {10, 0, 0});
  box->size = {1, 1, 4};  // long along its own z
  box->center = {0, 0, 1};
  box->transform()->SetEulerAngles({0, 90, 0});  // its z now points along world +x
  box->transform()->SetLocalScale({2, 2, 2});
  // Along world x the box spans 10 + 2 * (1 +- 2): 8 .. 16.
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {1, 0, 0}), hit));
  EXPECT_NEAR(hit.distance, 8.0f, 1e-3f);
  // Across it the box is 2 units thick: a ray along z at x = 15 hits it at z = -1.
  ASSERT_TRUE(Physics::Raycast(Ray({15, 0, -10}, {0, 0, 1}), hit));
  EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);
  EXPECT_FALSE(Physics::Raycast(Ray({17, 0, -10}, {0, 0, 1})));
  // A ray starting inside hits at distance 0.
  ASSERT_TRUE(Physics::Raycast(Ray({12, 0, 0}, {0, 1, 0}), hit));
  EXPECT_EQ(hit.distance, 0.0f);
  ExpectVec(box->bounds().min(), {8, -1, -1});
  ExpectVec(box->bounds().max(), {16, 1, 1});
}

TEST_F(PhysicsTest, DestroyedCollidersLeaveTheQuery) {
  BoxCollider* box = Box("gone", {0, 0, 5});
  Destroy(box->node());
  world.Step(0.02f);
  EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1})));
}

}  // namespace
}  // namespace pf
