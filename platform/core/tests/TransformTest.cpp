/*
 * Checks how local poses combine along a parent chain into world poses, and how moving,
 * reparenting and reordering nodes affect them. The fixture builds a fresh pair for each test: a
 * parent at x = 10, yawed by 90 degrees and scaled by 2, with a child one unit ahead of it in
 * local space. Expected values follow from that pair unless a test makes its own nodes.
 */
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/core/tests/VecExpect.h"

namespace pf {
namespace {

class TransformTest : public testing::Test {
 protected:
  // Must stay first: the initializers below create nodes, which need a current world.
  World world;
  Node* parent = Node::Create("parent");
  Node* child = Node::Create("child", parent);

  void SetUp() override {
    parent->transform()->SetLocalPosition({10, 0, 0});
    parent->transform()->SetLocalRotation(Quat::Euler(0, 90, 0));
    parent->transform()->SetLocalScale({2, 2, 2});
    child->transform()->SetLocalPosition({0, 0, 1});
  }
};

TEST_F(TransformTest, WorldFollowsParentChain) {
  Transform* t = child->transform();
  // (0,0,1) scaled by 2, turned to +X, moved by 10.
  ExpectVec(t->position(), {12, 0, 0});
  ExpectVec(t->forward(), Vec3::right());
  // The parent's yaw of 90 turns right into back; the child has no rotation of its own.
  ExpectVec(t->right(), Vec3::back());
  ExpectVec(t->up(), Vec3::up());
  ExpectVec(t->lossyScale(), {2, 2, 2});
  // A change above is seen below (cached matrices are refreshed).
  parent->transform()->SetPosition({0, 5, 0});
  // The child's offset from its parent is still (2, 0, 0), now added to (0, 5, 0).
  ExpectVec(t->position(), {2, 5, 0});
}

TEST_F(TransformTest, WorldLocalRoundTrips) {
  Transform* t = child->transform();
  const Vec3 points[] = {{0, 0, 0}, {1, 2, 3}, {-4, 0.5f, 7}};
  for (Vec3 p : points) {
    ExpectVec(t->InverseTransformPoint(t->TransformPoint(p)), p);
    ExpectVec(t->TransformPoint(t->InverseTransformPoint(p)), p);
    ExpectVec(t->InverseTransformDirection(t->TransformDirection(p)), p);
  }
  t->SetPosition({3, 4, 5});
  ExpectVec(t->position(), {3, 4, 5});
  // Setting a world position stores the matching local one, found by undoing the parent's
  // transform.
  ExpectVec(t->localPosition(), parent->transform()->InverseTransformPoint({3, 4, 5}));
  t->SetRotation(Quat::Euler(0, 0, 30));
  EXPECT_TRUE(t->rotation() == Quat::Euler(0, 0, 30));
  // The parent's yaw of 90 is undone first, then the wanted world rotation is applied.
  EXPECT_TRUE(t->localRotation() == Quat::Euler(0, -90, 0) * Quat::Euler(0, 0, 30));
  // Direction: rotation only; vector: rotation and scale.
  ExpectVec(parent->transform()->TransformDirection(Vec3::forward()), Vec3::right());
  ExpectVec(parent->transform()->TransformVector(Vec3::forward()), {2, 0, 0});
}

TEST_F(TransformTest, ReparentKeepingWorldPose) {
  Node* other = Node::Create("other");
  other->transform()->SetLocalPosition({0, 0, -3});
  other->transform()->SetLocalScale({0.5f, 0.5f, 0.5f});
  Vec3 before = child->transform()->position();
  Quat rot = child->transform()->rotation();

  // Passing true keeps the world pose by changing the local one. To stay at a world scale of 2
  // under a parent scaled by 0.5, the local scale has to become 4.
  child->transform()->SetParent(other->transform(), true);
  EXPECT_EQ(child->parent(), other);
  ExpectVec(child->transform()->position(), before);
  EXPECT_TRUE(child->transform()->rotation() == rot);
  ExpectVec(child->transform()->lossyScale(), {2, 2, 2});

  child->SetParent(nullptr, true);
  EXPECT_EQ(child->parent(), nullptr);
  EXPECT_EQ(child->scene(), world.activeScene());
  ExpectVec(child->transform()->position(), before);
  // A root has no parent transform, so local and world position agree.
  ExpectVec(child->transform()->localPosition(), before);
}

TEST_F(TransformTest, ReparentKeepingLocalPose) {
  Node* other = Node::Create("other");
  other->transform()->SetLocalPosition({0, 0, -3});
  child->SetParent(other, false);
  ExpectVec(child->transform()->localPosition(), {0, 0, 1});
  // Passing false keeps the local (0, 0, 1), which the new parent moves by -3 to z = -2.
  ExpectVec(child->transform()->position(), {0, 0, -2});
}

TEST_F(TransformTest, LookAtAndRotateAround) {
  Transform* t = Node::Create("eye")->transform();
  t->SetPosition({0, 0, 0});
  t->LookAt(Vec3(0, 0, -10));
  ExpectVec(t->forward(), Vec3::back());
  t->LookAt(Vec3(5, 0, 0));
  ExpectVec(t->forward(), Vec3::right());
  ExpectVec(t->up(), Vec3::up());

  t->SetPosition({1, 0, 0});
  // Turns both the position about the centre and the transform itself, which the Translate below
  // depends on.
  t->RotateAround(Vec3::zero(), Vec3::up(), 90);
  ExpectVec(t->position(), {0, 0, -1});
  t->Translate(Vec3::forward());  // self space: forward was turned from +X to -Z
  ExpectVec(t->position(), {0, 0, -2});
}

TEST_F(TransformTest, HierarchyQueries) {
  Node* a = Node::Create("a", child);
  Node* b = Node::Create("b", a);
  Node* c = Node::Create("c", child);
  EXPECT_EQ(parent->Find("child/a/b"), b);
  // An empty path segment is skipped, so this finds the same node as "child/c".
  EXPECT_EQ(parent->Find("child//c"), c);
  EXPECT_EQ(parent->Find("child/x"), nullptr);
  EXPECT_EQ(parent->transform()->Find("child/a")->node(), a);
  EXPECT_EQ(b->root(), parent);
  EXPECT_TRUE(b->IsChildOf(*child));
  EXPECT_FALSE(child->IsChildOf(*b));

  EXPECT_EQ(a->GetSiblingIndex(), 0);
  EXPECT_EQ(c->GetSiblingIndex(), 1);
  c->transform()->SetAsFirstSibling();
  EXPECT_EQ(child->GetChild(0), c);
  // An index past the end moves the node to the last place, giving c, then a.
  a->SetSiblingIndex(99);
  EXPECT_EQ(child->GetChild(1), a);
  EXPECT_EQ(child->GetChild(2), nullptr);

  // A cycle is refused and changes nothing.
  parent->SetParent(b);
  EXPECT_EQ(parent->parent(), nullptr);
  EXPECT_EQ(b->root(), parent);
}

}  // namespace
}  // namespace pf
