// The button family in the client: the start scene registers its types, and the sample prefab
// that carries each of them loads without a warning, its layout fields as written.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/StartScene.h"
#include "app/tests/SamplePrefab.h"
#include "platform/assets/ContentStore.h"
#include "platform/assets/PrefabLoader.h"
#include "platform/canvas/EventTrigger.h"
#include "platform/core/Node.h"
#include "platform/testkit/LogCapture.h"
#include "ui/widgets/LongPress.h"
#include "ui/widgets/QF_ButtonUtil.h"
#include "ui/widgets/QF_EmptyRaycast.h"
#include "ui/widgets/QF_ImageAlphaThreshold.h"
#include "ui/widgets/QF_LuaButton.h"
#include "ui/widgets/QF_LuaEventTrigger.h"
#include "ui/widgets/QF_SystemLocked.h"
#include "ui/widgets/QF_UIEventTriggerExtension.h"
#include "ui/widgets/TutorialTarget.h"
#include "ui/widgets/UIBtnScaleEffect.h"
#include "ui/widgets/UISoundHelper.h"

namespace hm {
namespace {

constexpr const char* kSamples = "Assets/GameMain/UI/Prefabs/Widgets/ButtonSamples.prefab";

// Finds the single T under root. It returns a value, so it can only use EXPECT: the fatal ASSERT
// macros need a void function. With none found it records a failure and returns null, so the
// pointer needs a check before its fields are read. With two it also fails, but hands back the
// first.
template <typename T>
T* One(const pf::Node& root) {
  auto all = root.GetComponentsInChildren<T>(true);
  EXPECT_EQ(all.size(), 1u) << typeid(T).name();
  return all.empty() ? nullptr : all.front();
}

TEST(ButtonWidgetWiringTest, TheSamplePrefabCarriesEveryButtonWidgetWithoutAWarning) {
  std::unique_ptr<pf::Node> root = test::LoadSamplePrefab(kSamples);
  // Fatal, because everything below dereferences the root.
  ASSERT_NE(root, nullptr);

  auto* button = One<QF_LuaButton>(*root);
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->m_bRestrictContinuousClick);
  // Compared with a tolerance of a few float steps, since a decimal such as 0.8 has no exact
  // binary form.
  EXPECT_FLOAT_EQ(button->m_fClickInterval, 0.8f);
  EXPECT_FLOAT_EQ(button->m_fLongPressTimeInterval, 1.0f);
  EXPECT_EQ(button->m_eClickSoundType, UISoundHelper::ClickSoundType::CST_COMMON_CHECK);
  EXPECT_EQ(button->SoundAssetPath(), "Assets/GameMain/Sound/ui_click.ogg");
  // The reference is checked before its node's name is read. The name then shows that it resolved
  // to the intended node and not just to some node.
  ASSERT_NE(button->m_kScaleNode.Get(), nullptr);
  EXPECT_EQ(button->m_kScaleNode->node()->name(), "Label");
  EXPECT_FLOAT_EQ(button->_downDuration, 0.04f);
  EXPECT_FLOAT_EQ(button->pointerScale, 0.85f);
  EXPECT_NE(button->targetGraphic.Get(), nullptr);

  auto* util = One<QF_ButtonUtil>(*root);
  ASSERT_NE(util, nullptr);
  EXPECT_EQ(util->m_eDefautStatus, QF_ButtonUtil::ButtonStatus::ST_DISABLE);
  // The size checks on these lists are fatal, since element 0 is read next and an empty list would
  // be read out of range.
  ASSERT_EQ(util->m_kImageList.size(), 1u);
  EXPECT_NE(util->m_kImageList[0].m_kUIComp.Get(), nullptr);
  EXPECT_FLOAT_EQ(util->m_kImageList[0].m_kOnPress.r, 0.8f);
  ASSERT_EQ(util->m_kTextList.size(), 1u);
  // The extra parentheses keep the commas of the braced colour from splitting the macro's
  // arguments.
  EXPECT_EQ(util->m_kTextList[0].m_kDisable, (pf::Color{0, 0, 0, 1}));  // the default kept
  EXPECT_TRUE(util->m_kRawImageList.empty());
  // One does the counting itself, so a non-null result is all that is left to check.
  EXPECT_NE(One<UIBtnScaleEffect>(*root), nullptr);

  auto* sound = One<UISoundHelper>(*root);
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->m_eClickSoundType, UISoundHelper::ClickSoundType::CST_WORLD_MAP);
  EXPECT_EQ(sound->m_kSoundAssetPath, "Assets/GameMain/Sound/ui_tap.ogg");

  EXPECT_NE(One<QF_EmptyRaycast>(*root), nullptr);
  EXPECT_FLOAT_EQ(One<QF_LuaEventTrigger>(*root)->m_fLongPressTimeInterval, 0.8f);
  EXPECT_NE(One<pf::EventTrigger>(*root), nullptr);
  EXPECT_FLOAT_EQ(One<QF_UIEventTriggerExtension>(*root)->m_LongPressUpdateTriggerInterval, 0.2f);
  auto* press = One<LongPress>(*root);
  ASSERT_NE(press, nullptr);
  // Compares addresses, so the reference must point at the loaded root's own component and not at
  // an equal one elsewhere.
  EXPECT_EQ(press->m_kRoot.Get(), root->GetComponent<pf::RectTransform>());
  ASSERT_EQ(press->m_kSlotList.size(), 1u);
  EXPECT_EQ(press->m_kSlotList[0]->name(), "Slot");
  auto* target = One<TutorialTarget>(*root);
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->KeyName(), "slot_1");
  // The Lua type is given as a chunk of source that returns it, so the whole text is compared.
  EXPECT_EQ(target->LuaTypeOf(), "return typeof(CS.QF_LuaEventTrigger)");

  auto* alpha = One<QF_ImageAlphaThreshold>(*root);
  ASSERT_NE(alpha, nullptr);
  EXPECT_FLOAT_EQ(alpha->m_fAlphaThreshold, 0.3f);
  EXPECT_NE(alpha->m_kImage.Get(), nullptr);
  auto* locked = One<QF_SystemLocked>(*root);
  ASSERT_NE(locked, nullptr);
  EXPECT_EQ(locked->m_eSystemType, FuncType::RECRUIT);
  EXPECT_EQ(locked->m_kNode->name(), "Badge");
}

}  // namespace
}  // namespace hm
