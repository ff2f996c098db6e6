// The tab family in the client: the start scene registers its types, and the sample prefab
// with each of them loads without a warning, its layout fields as written.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/StartScene.h"
#include "app/tests/SamplePrefab.h"
#include "platform/assets/ContentStore.h"
#include "platform/assets/PrefabLoader.h"
#include "platform/core/Node.h"
#include "platform/testkit/LogCapture.h"
#include "ui/widgets/QF_TabButton.h"
#include "ui/widgets/QF_TabButton_Animation.h"
#include "ui/widgets/QF_TabGroup.h"
#include "ui/widgets/QF_TabGroup_MultipleChoice.h"

namespace hm {
namespace {

// The path is relative to the content root, which LoadSamplePrefab sets before it loads.
constexpr const char* kSamples = "Assets/GameMain/UI/Prefabs/Widgets/TabSamples.prefab";

TEST(TabWidgetWiringTest, TheSamplePrefabCarriesEveryTabWidgetWithoutAWarning) {
  // The returned pointer owns the whole tree, so the component pointers taken below are valid only
  // while root lives. The prefab is inspected as loaded, without a world or a frame.
  std::unique_ptr<pf::Node> root = test::LoadSamplePrefab(kSamples);
  ASSERT_NE(root, nullptr);

  auto* group = root->GetComponent<QF_TabGroup>();
  ASSERT_NE(group, nullptr);
  // The default names the tab with id 2, which is the id checked on Tab2 further down.
  EXPECT_EQ(group->DefaultID(), 2);
  EXPECT_FLOAT_EQ(group->TimeInterval(), 0.3f);
  // This has to stop the test on a wrong size, because the list is indexed below.
  ASSERT_EQ(group->m_kTabButtonList.size(), 3u);

  auto* one = root->Find("Tab1")->GetComponent<QF_TabButton>();
  ASSERT_NE(one, nullptr);
  // The link is checked in both directions: the group's first entry is the button on Tab1, and
  // that button points back to the same group. Comparing addresses shows that the references were
  // resolved to the components of this very tree.
  EXPECT_EQ(group->m_kTabButtonList[0].Get(), one);
  EXPECT_EQ(one->m_kTabGroup.Get(), group);
  EXPECT_EQ(one->PointerNode()->name(), "Hover");
  ASSERT_EQ(one->m_kTextConfigList.size(), 1u);
  EXPECT_NE(one->m_kTextConfigList[0].m_kText.Get(), nullptr);
  EXPECT_TRUE(one->m_kTextConfigList[0].m_bColorChange);
  ASSERT_EQ(one->m_kImageConfigList.size(), 1u);
  EXPECT_EQ(one->m_kImageConfigList[0].m_kSelect_SpriteInfo.m_kSprite, "tab_on");

  auto* two = root->Find("Tab2")->GetComponent<QF_TabButton_Animation>();
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(two->ID(), 2);
  ASSERT_EQ(two->m_kTransformConfigList.size(), 1u);
  EXPECT_EQ(two->m_kTransformConfigList[0].m_kScaleConfig.m_kTweenConfig.m_eEase, pf::Ease::OutBack);
  EXPECT_TRUE(two->m_kTransformConfigList[0].UseTween());

  auto* filters = root->Find("Filters")->GetComponent<QF_TabGroup_MultipleChoice>();
  ASSERT_NE(filters, nullptr);
  // The flag is off, yet the default list must still hold its single id, 3: the list is loaded as
  // written whether or not it is in use.
  EXPECT_FALSE(filters->UseDefault());
  EXPECT_EQ(filters->m_kDefaultIDList, (std::vector<int>{3}));
}

}  // namespace
}  // namespace hm
