/*
 * Checks camera projection in two ways, by going from world to screen and back for several camera
 * setups and against screen points worked out by hand, then the choice of the main camera and the
 * screen's safe area. Screen points are in pixels from the bottom left, with the distance in front
 * of the camera as z. The resolution is static state that tests change, so they call Reset before
 * relying on 1920 x 1080.
 */
#include <gtest/gtest.h>

#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/core/tests/VecExpect.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Screen.h"

namespace pf {
namespace {

struct CameraCase {
  const char* name;
  bool ortho;
  Vec3 position;
  Vec3 euler;
  // Position and size as fractions of the screen: {0.5, 0.5, 0.5, 0.5} is the upper right quarter.
  Rect viewport;
};

class CameraTest : public ::testing::TestWithParam<CameraCase> {
 protected:
  void SetUp() override { Screen::Reset(); }
  void TearDown() override { Screen::Reset(); }
  World world;
};

TEST_P(CameraTest, WorldToScreenAndBackRoundTrips) {
  const CameraCase& c = GetParam();
  Node* n = Node::Create("cam");
  n->transform()->SetPosition(c.position);
  n->transform()->SetEulerAngles(c.euler);
  Camera* cam = n->AddComponent<Camera>();
  cam->orthographic = c.ortho;
  cam->orthographicSize = 7;
  cam->rect = c.viewport;
  const Vec3 points[] = {{0, 0, 0}, {3, -2, 5}, {-10, 4, 40}, {1.5f, 1.5f, 12}};
  for (Vec3 world : points) {
    Vec3 screen = cam->WorldToScreenPoint(world);
    // The way back needs the depth in z, so each point has to lie in front of each camera.
    ASSERT_GT(screen.z, 0) << c.name;
    ExpectVec(cam->ScreenToWorldPoint(screen), world, 1e-3f);
    // The ray through the screen point passes through the world point.
    Ray ray = cam->ScreenPointToRay({screen.x, screen.y});
    Vec3 toPoint = world - ray.origin;
    // The foot of the perpendicular from the point to the ray, for a direction of unit length. It
    // coincides with the point only if the ray passes through it.
    Vec3 along = ray.direction * Vec3::Dot(toPoint, ray.direction);
    ExpectVec(ray.origin + along, world, 2e-3f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Projections, CameraTest,
    ::testing::Values(CameraCase{"perspective", false, {0, 0, -10}, {0, 0, 0}, {0, 0, 1, 1}},
                      CameraCase{"tilted perspective", false, {2, 30, -25}, {45, 20, 0}, {0, 0, 1, 1}},
                      CameraCase{"orthographic", true, {0, 10, -10}, {30, 0, 0}, {0, 0, 1, 1}},
                      CameraCase{"viewport quarter", false, {0, 0, -10}, {0, 0, 5}, {0.5f, 0.5f, 0.5f, 0.5f}}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores, so "tilted perspective" becomes
      // "tilted_perspective".
      std::string s = info.param.name;
      for (char& ch : s)
        if (ch == ' ') ch = '_';
      return s;
    });

TEST(CameraProjection, KnownScreenPoints) {
  Screen::Reset();
  World world;
  Node* n = Node::Create("cam");
  n->transform()->SetPosition({0, 0, -10});
  Camera* cam = n->AddComponent<Camera>();
  // Straight ahead is the screen centre, at its distance.
  ExpectVec(cam->WorldToScreenPoint({0, 0, 5}), {960, 540, 15}, 1e-3f);
  // The top edge of a 60 degree view at distance d is at height d * tan(30).
  const float top = 10 * std::tan(30 * Mathf::Deg2Rad);
  ExpectVec(cam->WorldToScreenPoint({0, top, 0}), {960, 1080, 10}, 1e-2f);
  // Right is +x on screen.
  EXPECT_GT(cam->WorldToScreenPoint({1, 0, 0}).x, 960);
  // Orthographic: half the view height is orthographicSize.
  cam->orthographic = true;
  cam->orthographicSize = 5;
  ExpectVec(cam->WorldToScreenPoint({0, 5, 0}), {960, 1080, 10}, 1e-2f);
  // Screen (0, 0) is the bottom left corner: half the width is 5 * 1920 / 1080, about 8.89, and
  // depth 3 from z = -10 gives z = -7.
  ExpectVec(cam->ScreenToWorldPoint({0, 0, 3}), {-5 * 1920.0f / 1080.0f, -5, -7}, 1e-3f);
}

TEST(CameraProjection, MainIsTheEnabledCameraTaggedMainCamera) {
  World world;
  Node* a = Node::Create("a");
  a->AddComponent<Camera>();
  Node* b = Node::Create("b");
  b->SetTag("MainCamera");
  Camera* main = b->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), main);
  b->SetActive(false);
  // The untagged camera is still enabled but does not step in.
  EXPECT_EQ(Camera::main(), nullptr);
}

TEST(ScreenTest, SafeAreaIsTheWholeScreenUntilSet) {
  Screen::Reset();
  EXPECT_EQ(Screen::width(), 1920);
  EXPECT_EQ(Screen::height(), 1080);
  Screen::SetResolution(2436, 1125);
  EXPECT_EQ(Screen::safeArea(), Rect(0, 0, 2436, 1125));
  Screen::SetSafeArea({132, 0, 2172, 1125});
  EXPECT_EQ(Screen::safeArea(), Rect(132, 0, 2172, 1125));
  Screen::SetResolution(0, 100);  // refused
  EXPECT_EQ(Screen::width(), 2436);
  // Goes back to the whole of the current resolution, not to the default one.
  Screen::ClearSafeArea();
  EXPECT_EQ(Screen::safeArea(), Rect(0, 0, 2436, 1125));
  Screen::Reset();
}

}  // namespace
}  // namespace pf
