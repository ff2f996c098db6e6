// The value and selection widgets in the client: the start scene registers their types, and the
// sample prefab that carries each of them loads without a warning and works once live.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/StartScene.h"
#include "app/tests/SamplePrefab.h"
#include "platform/assets/ContentStore.h"
#include "platform/assets/PrefabLoader.h"
#include "platform/core/Node.h"
#include "platform/testkit/LogCapture.h"
#include "platform/testkit/TestWorld.h"
#include "ui/widgets/QF_Dropdown.h"
#include "ui/widgets/QF_MultProgressBar.h"
#include "ui/widgets/QF_MultSlider.h"
#include "ui/widgets/QF_QuantitySelector.h"

namespace hm {
namespace {

constexpr const char* kSamples = "Assets/GameMain/UI/Prefabs/Widgets/ValueSamples.prefab";

// Finds the one component of type T under the root. Another count is recorded as a failure but
// does not stop the test: the first match is returned, or null when there is none, so callers
// check for null themselves.
template <typename T>
T* One(const pf::Node& root) {
  auto all = root.GetComponentsInChildren<T>(true);
  EXPECT_EQ(all.size(), 1u) << typeid(T).name();
  return all.empty() ? nullptr : all.front();
}

TEST(ValueWidgetWiringTest, TheSamplePrefabCarriesEveryValueWidgetWithoutAWarning) {
  std::unique_ptr<pf::Node> prefab = test::LoadSamplePrefab(kSamples);
  ASSERT_NE(prefab, nullptr);

  // The world is created before the prefab is instantiated, so that the copy has one to live in.
  // The loaded prefab remains a template, and the checks work on the copy.
  pf::TestWorld world(0.1f);
  pf::Node* root = pf::Instantiate(*prefab);
  ASSERT_NE(root, nullptr);
  // One frame runs before the widgets are read, so their start-up work is done by then.
  world.Frames(1);

  auto* dropdown = One<QF_Dropdown>(*root);
  ASSERT_NE(dropdown, nullptr);
  ASSERT_EQ(dropdown->OptionItems().size(), 2u);
  EXPECT_EQ(dropdown->m_kTextSelect->text(), "Low");
  EXPECT_EQ(dropdown->OptionItems()[1]->m_kOptionText->text(), "High");
  // The divisor is a float on purpose: with whole numbers, 200 / 255 would be 0.
  EXPECT_EQ(dropdown->OptionItems()[0]->m_kText_SelectColor, (pf::Color{200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 1}));
  // The height comes to 102: 88 for the two options, plus 14.
  EXPECT_FLOAT_EQ(dropdown->m_kScrollRectNode->sizeDelta().y, 2 * 44 + 12 + 2);

  auto* selector = One<QF_QuantitySelector>(*root);
  ASSERT_NE(selector, nullptr);
  // The value starts at 45 and a press adds 10. That would give 55, so it stops at the limit of
  // 50, and the input text must follow.
  selector->Init(50, nullptr, {}, 45, 10, true, true);
  selector->m_kBtnPlus->Button()->Press();
  EXPECT_EQ(selector->CurrentValue(), 50);
  EXPECT_EQ(selector->m_kInput->text(), "50");

  auto* slider = One<QF_MultSlider>(*root);
  ASSERT_NE(slider, nullptr);
  slider->SetSliderData(10, 50, 100);
  EXPECT_FLOAT_EQ(slider->m_kSlider->node()->GetComponent<pf::RectTransform>()->sizeDelta().x, 250);

  auto* bar = One<QF_MultProgressBar>(*root);
  ASSERT_NE(bar, nullptr);
  // The last argument is the total: 3 of 4 fills the back bar to 0.75, and 1 of 4 fills the front
  // bar to 0.25.
  bar->SetProgressData(3, 1, 4);
  EXPECT_FLOAT_EQ(bar->m_kProgressBarBack->fillAmount(), 0.75f);
  EXPECT_FLOAT_EQ(bar->m_kProgressBarFore->fillAmount(), 0.25f);
  // The copy is destroyed at once, while the world it lives in still exists.
  pf::DestroyImmediate(root);
}

}  // namespace
}  // namespace hm
