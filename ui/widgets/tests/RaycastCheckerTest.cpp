/*
 * Checks that RaycastChecker logs the objects under the mouse once per new press, covered ones
 * included, and logs nothing for hovering or holding.
 */
#include "ui/widgets/RaycastChecker.h"

#include <gtest/gtest.h>

#include "platform/canvas/tests/CanvasFixture.h"
#include "platform/testkit/LogCapture.h"
#include "ui/widgets/WidgetTypes.h"

namespace hm {
namespace {

class RaycastCheckerTest : public pf::CanvasFixture {};

TEST_F(RaycastCheckerTest, ANewMousePressLogsEveryHitUnderIt) {
  ImageBox("Back", canvasNode, {0, 0, 400, 400});
  ImageBox("Front", canvasNode, {100, 100, 100, 100});
  pf::Node::Create("Checker")->AddComponent<RaycastChecker>();
  pf::LogCapture log;
  pf::Input::MoveMouse({150, 150});
  world.Frames(1);
  EXPECT_EQ(log.Count("[RaycastChecker] hit: Front"), 0u);  // no press yet
  pf::Input::PressMouse(0);
  world.Frames(2);  // held: only the first frame is a new press
  EXPECT_EQ(log.Count("[RaycastChecker] hit: Front"), 1u);
  EXPECT_EQ(log.Count("[RaycastChecker] hit: Back"), 1u);
  pf::Input::ReleaseMouse(0);
  // The release makes the next press a new one. Point (300, 300) lies inside Back, which spans 0
  // to 400, but outside Front, which spans 100 to 200, so Back's count alone rises.
  pf::Input::MoveMouse({300, 300});
  world.Frames(1);
  pf::Input::PressMouse(0);
  world.Frames(1);
  EXPECT_EQ(log.Count("[RaycastChecker] hit: Front"), 1u);
  EXPECT_EQ(log.Count("[RaycastChecker] hit: Back"), 2u);
}

}  // namespace
}  // namespace hm
