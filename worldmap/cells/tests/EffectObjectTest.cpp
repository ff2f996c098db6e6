/*
 * Follows an EffectObject from an asset path to an instance under a parent node, with the asset
 * arriving frames later through a resource queue. The fixture chains an in-memory store, the
 * Addressables and the queue, and must do so before a test constructs an effect, which is not
 * handed the queue itself. The tests then vary what happens between request and answer: nothing,
 * an early Destroy, the end of the object's life, or a failed load.
 */
#include "worldmap/cells/EffectObject.h"

#include <gtest/gtest.h>

#include <memory>

#include "foundation/entity/tests/EntityFixture.h"
#include "foundation/resource/QueuedResourceComponent.h"
#include "platform/assets/Addressables.h"
#include "platform/assets/ContentStore.h"
#include "platform/core/Node.h"
#include "platform/core/Transform.h"

namespace hm::test {
namespace {

constexpr const char* kWin = "Assets/Fx/Win.prefab";

class EffectObjectTest : public EntityFixture {
 protected:
  EffectObjectTest() {
    store.RegisterMemory(kWin, R"({"name": "Win", "children": [{"name": "Spark"}]})");
    pf::Node* holder = pf::Node::Create("Resources");
    // The queue receives its Addressables while the holder is inactive; activation follows once it
    // has something to load from.
    holder->SetActive(false);
    queue = holder->AddComponent<QueuedResourceComponent>();
    queue->SetAddressables(&assets);
    holder->SetActive(true);
    FillGameEntry();
    parent = pf::Node::Create("Popup");
  }
  // Members declared here are destroyed before the base class's, so the world has to be closed in
  // this body.
  ~EffectObjectTest() override { CloseWorld(); }  // the queue goes before the assets it loads from

  pf::ContentStore store;
  // Keeps using store, so store must be declared first and is destroyed last.
  pf::Addressables assets{store};
  QueuedResourceComponent* queue = nullptr;
  pf::Node* parent = nullptr;
};

TEST_F(EffectObjectTest, LoadedAssetIsInstantiatedUnderTheParentAtTheOffset) {
  EffectObject effect(kWin, parent->transform(), {0, 2, 0});
  EXPECT_TRUE(worldPtr->StepUntil([&] { return effect.m_instanceObject() != nullptr; }));
  pf::Node* instance = effect.m_instanceObject();
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(instance->transform()->parent(), parent->transform());
  EXPECT_EQ(instance->transform()->localPosition(), pf::Vec3(0, 2, 0));
  EXPECT_NE(instance->Find("Spark"), nullptr);
  effect.Destroy();
  // Destroy is given one frame to take effect before the children are counted.
  world.Run(1, 0.02f);
  EXPECT_EQ(parent->transform()->childCount(), 0);
  EXPECT_TRUE(effect.isDestroy());
  EXPECT_EQ(effect.m_instanceObject(), nullptr);
}

TEST_F(EffectObjectTest, DestroyedBeforeTheAssetArrivesInstantiatesNothing) {
  EffectObject effect(kWin, parent->transform(), {});
  // No frame has run since construction, so the load is still outstanding.
  effect.Destroy();
  // Waiting, pending and answered requests must all be gone; only then has a late instance had its
  // chance to appear.
  EXPECT_TRUE(worldPtr->StepUntil([&] { return queue->WaitingCount() == 0 && !queue->IsPending(kWin) && queue->AnswerCount() == 0; }));
  world.Run(5, 0.02f);
  EXPECT_EQ(effect.m_instanceObject(), nullptr);
  EXPECT_EQ(parent->transform()->childCount(), 0);
}

TEST_F(EffectObjectTest, ObjectGoneBeforeTheAssetArrivesCountsAsDestroyed) {
  { EffectObject effect(kWin, parent->transform(), {}); }
  EXPECT_TRUE(worldPtr->StepUntil([&] { return queue->WaitingCount() == 0 && !queue->IsPending(kWin) && queue->AnswerCount() == 0; }));
  world.Run(5, 0.02f);
  // With the object gone, the parent's child count is the remaining evidence.
  EXPECT_EQ(parent->transform()->childCount(), 0) << "the answer found the object gone";
}

TEST_F(EffectObjectTest, FailedLoadLeavesTheObjectEmpty) {
  LogCapture log;
  EffectObject effect("Assets/Fx/Missing.prefab", parent->transform(), {});
  // There is no instance to wait for, so a fixed 20 frames, 0.4 s, go by.
  world.Run(20, 0.02f);
  EXPECT_EQ(effect.m_instanceObject(), nullptr);
  EXPECT_EQ(parent->transform()->childCount(), 0);
  // Destroy must also cope with an object that never got an instance.
  effect.Destroy();
}

}  // namespace
}  // namespace hm::test
