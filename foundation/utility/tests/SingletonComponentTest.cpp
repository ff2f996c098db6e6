/*
 * Checks that Instance first finds a component already placed in the world and otherwise creates
 * one on a node named after the class.
 */
#include "foundation/utility/SingletonComponent.h"

#include <gtest/gtest.h>

#include "platform/core/Node.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"

namespace hm {
namespace {

class CameraRig : public SingletonComponent<CameraRig> {};

TEST(SingletonComponentTest, FindsCreatesAndReplacesDestroyedInstances) {
  pf::World world;
  pf::Node* existing = pf::Node::Create("Rig");
  CameraRig* placed = existing->AddComponent<CameraRig>();
  EXPECT_EQ(CameraRig::Instance(), placed);

  // The remembered instance is now dead, so Instance has to notice that and build another.
  pf::DestroyImmediate(existing);
  CameraRig* made = CameraRig::Instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->node()->name(), "CameraRig");
  EXPECT_EQ(CameraRig::Instance(), made);
}

}  // namespace
}  // namespace hm
