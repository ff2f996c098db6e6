// The game's retained-mode controls in the client: the start scene's registration makes their
// "GameMain." names known to the layout loader, and the sample layout that places each of them
// loads and lays out without a warning.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/StartScene.h"
#include "platform/assets/ContentStore.h"
#include "platform/engine/Texture2D.h"
#include "platform/testkit/LogCapture.h"
#include "platform/toolkit/Panel.h"
#include "platform/toolkit/Query.h"
#include "platform/toolkit/TreeAsset.h"
#include "ui/widgets/FillableBar.h"
#include "ui/widgets/FilledSlider.h"
#include "ui/widgets/GridLayoutGroup.h"
#include "ui/widgets/LocalizationLabel.h"
#include "ui/widgets/ProgressComponent.h"
#include "ui/widgets/VerticalProgressBar.h"

namespace hm {
namespace {

using namespace pf::tk;

constexpr const char* kLayout = "Assets/GameMain/UI/Widgets/Widgets.layout.json";

// Follows the controls from registration through loading to layout, then reads one or more values
// from each to show that the attributes in the layout reached it.
TEST(ToolkitWidgetWiringTest, TheSampleLayoutPlacesEveryControlWithoutAWarning) {
  pf::ContentStore::Shared().SetRoots({"content"});
  StartScene::RegisterFormTypes();
  // The names are looked up before the layout is loaded, so a missing registration is reported by
  // its type name.
  for (const char* type : {"GameMain.FillableBar", "GameMain.FilledSlider", "GameMain.GridLayoutGroup",
                           "GameMain.LocalizationLabel", "GameMain.ProgressComponent", "GameMain.VerticalProgressBar"})
    EXPECT_NE(ElementFactory::Find(type), nullptr) << type;
  // Capture begins after the registration and covers loading, instantiating and all the updates,
  // so a line logged in any of those steps fails the test.
  pf::LogCapture log;
  std::unique_ptr<TreeAsset> asset = TreeAsset::Load(kLayout);
  ASSERT_NE(asset, nullptr);
  Panel panel("Widgets");
  panel.visualTree()->Add(asset->Instantiate());
  for (int i = 0; i < 3; ++i) panel.Update();
  for (const std::string& line : log.Lines()) ADD_FAILURE() << line;

  VisualElement* tree = panel.visualTree();
  // The query matches on both type and name. Each result is checked for null before use, so a
  // misplaced or renamed control ends the test instead of crashing it.
  auto* fill = Q<FillableBar>(tree, "Stamina");
  ASSERT_NE(fill, nullptr);
  ASSERT_NE(fill->copyTexture(), nullptr);
  EXPECT_EQ(fill->copyTexture()->name(), "Assets/GameMain/UI/Widgets/FillBar.ptex (Copy)");
  // 0.6 * 7 is 4.2, and the fifth column still counts as filled. Checking the opaque column 4 and
  // the clear column 5 pins down the exact edge of the fill.
  EXPECT_EQ(fill->copyTexture()->GetPixel32(4, 0).a, 255);  // 0.6 of 7: columns 0 to 4
  EXPECT_EQ(fill->copyTexture()->GetPixel32(5, 0).a, 0);
  auto* slider = Q<FilledSlider>(tree, "Troops");
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(slider->highValue(), 500);
  EXPECT_EQ(slider->pageSize(), 50);
  EXPECT_EQ(slider->highlightWidthOffset(), 4);
  auto* grid = Q<GridLayoutGroup>(tree, "Slots");
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->childCount(), 3);
  auto* label = Q<LocalizationLabel>(tree, "Confirm");
  ASSERT_NE(label, nullptr);
  // The label shows its text and keeps its language key apart from it, so both are checked.
  EXPECT_EQ(label->text(), "Confirm");
  EXPECT_EQ(label->LanguageKey(), "common_confirm");
  auto* health = Q<ProgressComponent>(tree, "Health");
  ASSERT_NE(health, nullptr);
  // The text joins the current and the highest value with a slash, here 1800 of 2500.
  EXPECT_EQ(health->label()->text(), "1800/2500");
  EXPECT_EQ(health->HealthBarTitle(), "HP");
  auto* morale = Q<VerticalProgressBar>(tree, "Morale");
  ASSERT_NE(morale, nullptr);
  EXPECT_EQ(morale->bindingPath, "morale");
  // The height is a result of layout, so it can be read only after the panel has been updated.
  EXPECT_EQ(morale->background()->layout().height, 102);
  EXPECT_EQ(morale->progress()->style().top.value().value.value, 99);  // value 0: one pixel shows
}

}  // namespace
}  // namespace hm
