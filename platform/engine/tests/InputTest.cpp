/*
 * Drives the static Input state through a World and checks what a frame would see. Calls such as
 * BeginTouch and PressKey put events in a queue, and world.Step turns them into the state that the
 * getters report, so a test queues, steps and then reads. Input is shared by the whole process, so
 * the fixture resets it around each test and attaches it to that test's own World.
 */
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/engine/Input.h"

namespace pf {
namespace {

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Input::Reset();
    hook = Input::Attach(world);
  }
  void TearDown() override { Input::Reset(); }
  World world;
  // Declared after world, so it is destroyed first.
  PhaseHook hook;
};

TEST_F(InputTest, TouchQueuedAtOnceSpansThreeFrames) {
  Input::BeginTouch(3, {10, 20});
  Input::MoveTouch(3, {40, 60});
  Input::EndTouch(3);
  EXPECT_EQ(Input::touchCount(), 0);  // nothing before the next frame

  world.Step(0.1f);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 3);

  world.Step(0.1f);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  // From (10, 20) to (40, 60) is a delta of (30, 40).
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(30, 40));

  world.Step(0.1f);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(0).position, Vec2(40, 60));

  world.Step(0.1f);
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_EQ(Input::pendingEventCount(), 0);
}

TEST_F(InputTest, HeldTouchTurnsStationary) {
  Input::BeginTouch(0, {5, 5});
  // The first step reports Began; the second finds no new event for the finger and turns it
  // Stationary.
  world.Run(2, 0.1f);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
}

TEST_F(InputTest, KeyAndButtonEdgesLastOneFrame) {
  Input::PressKey(KeyCode::Return);
  Input::PressMouse(0);
  Input::TypeText("ab");
  world.Step(0.1f);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Return));
  EXPECT_TRUE(Input::GetKey(KeyCode::Return));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::inputString(), "ab");

  world.Step(0.1f);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Return));
  EXPECT_TRUE(Input::GetKey(KeyCode::Return));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::inputString(), "");

  Input::ReleaseKey(KeyCode::Return);
  Input::ReleaseMouse(0);
  world.Step(0.1f);
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Return));
  EXPECT_FALSE(Input::GetKey(KeyCode::Return));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST_F(InputTest, BadIndexAndButtonAreRefused) {
  // fingerId 0 does not prove that a touch exists: finger 0 is a real id in the test above.
  EXPECT_EQ(Input::GetTouch(5).fingerId, 0);
  EXPECT_FALSE(Input::GetMouseButton(7));
  Input::PressMouse(9);
  // The bad button is dropped at the call, before any step.
  EXPECT_EQ(Input::pendingEventCount(), 0);
}

}  // namespace
}  // namespace pf
