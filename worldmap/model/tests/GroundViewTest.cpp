#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <utility>
#include <vector>

#include "worldmap/camera/tests/CameraWorld.h"
#include "worldmap/cells/Tiled.h"
#include "worldmap/model/Ground.h"
#include "worldmap/model/tests/MapFixture.h"

namespace hm::test {
namespace {

using Cells = std::vector<std::pair<int, int>>;

Cells Positions(const std::vector<Tiled*>& cells) {
  Cells out;
  for (const Tiled* c : cells) out.emplace_back(c->pos[0], c->pos[1]);
  return out;
}

// Every cell of columns x0..x1 and rows y0..y1, column by column.
Cells Rectangle(int x0, int x1, int y0, int y1) {
  Cells out;
  for (int x = x0; x <= x1; ++x)
    for (int y = y0; y <= y1; ++y) out.emplace_back(x, y);
  return out;
}

// A camera looking straight down from above (0, 0, 0): with a 30 degree field of view on a
// 16:9 screen the ground under the corners lies at x = +-height * tan 15 * 16 / 9 and
// z = +-height * tan 15.
CameraWorld& LookDown(CameraWorld& w, float height) {
  w.SetView(static_cast<float>(w.data->cameraofffset) - height);
  return w;
}

RigOptions Overhead() {
  RigOptions o;
  o.pitch = 90;
  o.focus = {0, 0, 0};
  o.maxView = -1000000000;
  return o;
}

TEST(GroundViewTest, TheViewCellsOfACornerOfTheMapAreTheCellsInside) {
  auto ground = Build(Blank(20, 20));
  CameraWorld w(kPlainRows, Overhead());
  // Height 37.32: corners at x +-17.78, z +-10. Columns ceil(-3.56) - 1 = -4 .. ceil(3.56) + 1 = 5,
  // rows ceil(-2.31) - 1 = -3 .. ceil(2.31) + 1 = 4; the map starts at 0.
  LookDown(w, 10.0f / std::tan(Radians(15)));
  const pf::Vec3 ur = w.camera->ScreenToMapPoint(CameraController::ScreenURight);
  ASSERT_NEAR(ur.x, 17.78f, 0.01f);
  ASSERT_NEAR(ur.z, 10.0f, 0.01f);
  EXPECT_EQ(Positions(ground->GetViewTileds()), Rectangle(0, 5, 0, 4));
}

TEST(GroundViewTest, CornersFarOffTheMapWalkOnlyTheMap) {
  auto ground = Build(Blank(20, 20));
  CameraWorld w(kPlainRows, Overhead());
  // Corners some 10^7 cells away on every side: the rectangle holds about 10^14 positions, the
  // map 400 cells. The walk must stay inside the map to end at all.
  LookDown(w, 1e8f);
  ASSERT_GT(w.camera->ScreenToMapPoint(CameraController::ScreenURight).x, 1e7f);
  const auto start = std::chrono::steady_clock::now();
  const Cells cells = Positions(ground->GetViewTileds());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_EQ(cells, Rectangle(0, 19, 0, 19));

  // A view entirely beside the map.
  LookDown(w, 10.0f / std::tan(Radians(15)));
  w.camera->SetPosition({-1000, w.camera->Position().y, -1000});
  EXPECT_TRUE(ground->GetViewTileds().empty());
}

}  // namespace
}  // namespace hm::test
