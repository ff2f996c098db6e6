/*
 * Checks each concrete adapter against the component it drives on the same node. Some tests call
 * ApplyConfig, CopyProperty or Reset directly and need no manager. The others create a manager,
 * fill the configs on a sleeping node and wake it, so that registration applies the current
 * orientation and a later step applies the other one. The last test takes the whole path from
 * prefab text through parsing and instantiation to a rotation.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/assets/PrefabLoader.h"
#include "platform/canvas/CanvasScaler.h"
#include "platform/canvas/GridLayoutGroup.h"
#include "platform/canvas/LayoutRebuilder.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/ScrollRect.h"
#include "platform/engine/Camera.h"
#include "ui/adapt/CallbackAdapt.h"
#include "ui/adapt/CameraAdapt.h"
#include "ui/adapt/CanvasAdapt.h"
#include "ui/adapt/GridLayoutGroupAdapt.h"
#include "ui/adapt/RectTransformAdapt.h"
#include "ui/adapt/ScrollRectAdapt.h"
#include "ui/adapt/TransformAdapt.h"
#include "ui/adapt/tests/AdaptFixture.h"

namespace hm::test {
namespace {

using pf::Vec2;
using pf::Vec3;

class AdaptersTest : public AdaptFixture {};

// The rectangle adapter writes the active flag only when useIsActive is set. The plain transform
// adapter has no such switch, so each config it applies decides whether the node is shown.
TEST_F(AdaptersTest, OnlyTransformAdaptAlwaysSetsTheActiveFlag) {
  struct Case {
    const char* name;
    bool rectAdapter;
    bool useIsActive;
    bool isActive;
    bool activeBefore;
    bool activeAfter;
  };
  // In the second row isActive is true but the switch is off, so the inactive node stays inactive.
  // In the last two rows the flag flips the node both ways without a switch.
  const Case cases[] = {
      {"rect, flag not used", true, false, false, true, true},
      {"rect, flag not used, inactive node", true, false, true, false, false},
      {"rect, flag used", true, true, false, true, false},
      {"transform hides", false, false, false, true, false},
      {"transform shows", false, false, true, false, true},
  };
  for (const Case& c : cases) {
    pf::Node* n = pf::Node::Create(c.name);
    n->AddComponent<pf::RectTransform>();
    n->SetActive(c.activeBefore);
    if (c.rectAdapter) {
      RectTransformAdaptConfig config;
      config.useIsActive = c.useIsActive;
      config.isActive = c.isActive;
      // ApplyConfig is called directly, so neither a manager nor the screen's orientation plays a
      // part.
      n->AddComponent<RectTransformAdapt>()->ApplyConfig(config);
    } else {
      TransformAdaptConfig config;
      config.isActive = c.isActive;
      n->AddComponent<TransformAdapt>()->ApplyConfig(config);
    }
    EXPECT_EQ(n->activeSelf(), c.activeAfter) << c.name;
  }
}

// Covers both directions: a config written to the rectangle, then the rectangle read back into a
// fresh config.
TEST_F(AdaptersTest, RectTransformAdaptPlacesByTheAnchoredPositionAndReadsItWithZeroZ) {
  pf::Node* parent = pf::Node::Create("Parent");
  parent->AddComponent<pf::RectTransform>()->SetSizeDelta({400, 200});
  pf::Node* n = pf::Node::Create("Panel", parent);
  auto* rect = n->AddComponent<pf::RectTransform>();
  auto* adapt = n->AddComponent<RectTransformAdapt>();
  RectTransformAdaptConfig config;
  config.anchorMin = {0, 0};
  config.anchorMax = {1, 0};
  config.sizeDelta = {-20, 50};
  // The two positions disagree on purpose. If localPosition were applied as well, the 999 would
  // show up in the checks below.
  config.localPosition = {999, 999, 999};  // never applied
  // Only x and y are used: the 77 does not reach the rectangle, whose local z is still 0 after the
  // apply.
  config.anchoredPosition = {10, 30, 77};
  config.localEulerAngles = {0, 0, 90};
  config.localScale = {2, 2, 1};
  config.pivot = {0.5f, 0};
  adapt->ApplyConfig(config);
  EXPECT_EQ(rect->anchorMin(), Vec2(0, 0));
  EXPECT_EQ(rect->anchorMax(), Vec2(1, 0));
  EXPECT_EQ(rect->sizeDelta(), Vec2(-20, 50));
  EXPECT_EQ(rect->anchoredPosition(), Vec2(10, 30));
  EXPECT_EQ(rect->localScale(), Vec3(2, 2, 1));
  EXPECT_NEAR(rect->localEulerAngles().z, 90, 1e-3f);
  EXPECT_EQ(rect->pivot(), Vec2(0.5f, 0));
  EXPECT_NE(rect->localPosition().x, 999);
  EXPECT_EQ(rect->localPosition().z, 0);

  // A depth of 5 tells the two positions apart on reading: localPosition carries the 5 back, while
  // anchoredPosition comes back as 10, 30 with a z of 0.
  rect->SetLocalPosition({rect->localPosition().x, rect->localPosition().y, 5});
  RectTransformAdaptConfig read;
  // Set before the read to show that CopyProperty leaves the switch alone, while it does fill in
  // the position, size and pivot.
  read.useIsActive = true;
  adapt->CopyProperty(read);
  EXPECT_TRUE(read.useIsActive) << "not read back";
  EXPECT_TRUE(read.isActive);
  EXPECT_EQ(read.anchoredPosition, Vec3(10, 30, 0));
  EXPECT_EQ(read.localPosition, rect->localPosition());
  EXPECT_EQ(read.sizeDelta, Vec2(-20, 50));
  EXPECT_EQ(read.pivot, Vec2(0.5f, 0));
}

void ExpectGroupFields(const GridLayoutGroupAdaptConfig& c, const pf::GridLayoutGroup& g, const char* which) {
  // The helper runs three times in one test, so the trace tells which config a failed comparison
  // belongs to.
  SCOPED_TRACE(which);
  EXPECT_EQ(c.padding.left, g.padding.left);
  EXPECT_EQ(c.padding.right, g.padding.right);
  EXPECT_EQ(c.padding.top, g.padding.top);
  EXPECT_EQ(c.padding.bottom, g.padding.bottom);
  EXPECT_EQ(c.cellSize, g.cellSize);
  EXPECT_EQ(c.spacing, g.spacing);
  EXPECT_EQ(c.startCorner, g.startCorner);
  EXPECT_EQ(c.startAxis, g.startAxis);
  EXPECT_EQ(c.childAlignment, g.childAlignment);
  EXPECT_EQ(c.constraint, g.constraint);
  EXPECT_EQ(c.constraintCount, g.constraintCount);
}

// Reset seeds both orientations from the group as it stands, so a newly added adapter starts with
// configs that change nothing when applied.
TEST_F(AdaptersTest, GridResetCopiesTheEightFieldsAndApplyRebuildsTheGroup) {
  pf::Node* n = pf::Node::Create("Grid");
  n->AddComponent<pf::RectTransform>()->SetSizeDelta({500, 500});
  auto* group = n->AddComponent<pf::GridLayoutGroup>();
  // The values are distinct, the padding using 1 to 4, so that two sides swapped in the copy would
  // be caught.
  group->padding = {1, 2, 3, 4};
  group->cellSize = {60, 40};
  group->spacing = {5, 6};
  group->startCorner = pf::GridLayoutGroup::Corner::LowerRight;
  group->startAxis = pf::GridLayoutGroup::Axis::Vertical;
  group->childAlignment = pf::TextAnchor::MiddleCenter;
  group->constraint = pf::GridLayoutGroup::Constraint::FixedRowCount;
  group->constraintCount = 3;
  pf::Node* cell = pf::Node::Create("Cell", n);
  auto* cellRect = cell->AddComponent<pf::RectTransform>();
  auto* adapt = n->AddComponent<GridLayoutGroupAdapt>();

  adapt->Reset();
  ASSERT_TRUE(adapt->LandscapeConfig && adapt->PortraitConfig);
  ExpectGroupFields(*adapt->LandscapeConfig, *group, "landscape");
  ExpectGroupFields(*adapt->PortraitConfig, *group, "portrait");

  // Empties the queue first, so that a pending count above zero after ApplyConfig can only come
  // from that call.
  pf::LayoutRebuilder::RebuildPending();
  GridLayoutGroupAdaptConfig changed = *adapt->LandscapeConfig;
  // Each field gets a value other than the one Reset copied; one that ApplyConfig left out would
  // keep its old value and fail the comparison.
  changed.padding = {10, 0, 0, 0};
  changed.cellSize = {120, 80};
  changed.spacing = {0, 0};
  changed.startCorner = pf::GridLayoutGroup::Corner::UpperLeft;
  changed.startAxis = pf::GridLayoutGroup::Axis::Horizontal;
  changed.childAlignment = pf::TextAnchor::UpperLeft;
  changed.constraint = pf::GridLayoutGroup::Constraint::FixedColumnCount;
  changed.constraintCount = 1;
  adapt->ApplyConfig(changed);
  ExpectGroupFields(changed, *group, "applied");
  EXPECT_GT(pf::LayoutRebuilder::pendingCount(), 0) << "the group's layout is queued";
  pf::LayoutRebuilder::RebuildPending();
  // The cell's own size was never set here, so 120 by 80 shows that the rebuild really laid out
  // the children with the new config.
  EXPECT_EQ(cellRect->sizeDelta(), Vec2(120, 80));
}

TEST_F(AdaptersTest, TransformAdaptHoldsItsPoseEachLateFrameOnlyWithUpdateApply) {
  Landscape();
  MakeManager();
  // Both rounds use the same pose and differ only in updateApply. Each wakes a new node, so the
  // first adapter cannot influence the second one's result.
  for (bool updateApply : {true, false}) {
    pf::Node* n = Asleep("Moved");
    auto* adapt = n->AddComponent<TransformAdapt>();
    TransformAdaptConfig config;
    config.updateApply = updateApply;
    config.localPosition = {1, 2, 3};
    config.localScale = {2, 2, 2};
    adapt->LandscapeConfig = config;
    n->SetActive(true);
    EXPECT_EQ(n->transform()->localPosition(), Vec3(1, 2, 3));
    n->transform()->SetLocalPosition({9, 9, 9});  // an animation moves it
    // With updateApply the step puts 1, 2, 3 back over the 9, 9, 9 set before it. Without it the
    // pose is applied once, on waking, and the later move survives.
    world.Step();
    EXPECT_EQ(n->transform()->localPosition(), updateApply ? Vec3(1, 2, 3) : Vec3(9, 9, 9)) << updateApply;
    EXPECT_EQ(n->transform()->localScale(), Vec3(2, 2, 2));
  }
}

TEST_F(AdaptersTest, TransformAdaptCanHideItsNodeAsItWakesAndShowItOnRotation) {
  Portrait();
  MakeManager();
  pf::Node* n = Asleep("Hidden");
  auto* adapt = n->AddComponent<TransformAdapt>();
  // Only the flag is changed and the rest of the config keeps its defaults. The landscape config
  // in turn leaves isActive at its default, which shows the node.
  adapt->PortraitConfig.emplace().isActive = false;
  adapt->LandscapeConfig.emplace().localPosition = {4, 0, 0};
  n->SetActive(true);
  // The adapter hides its own node while that node is being activated, so the flag is already
  // false when SetActive returns. Registration must survive this, or the node could never be shown
  // again.
  EXPECT_FALSE(n->activeSelf());
  world.Step();
  Landscape();
  world.Step();
  EXPECT_TRUE(n->activeSelf()) << "an inactive adapter still hears the rotation";
  EXPECT_EQ(n->transform()->localPosition(), Vec3(4, 0, 0));
}

TEST_F(AdaptersTest, CallbackAdaptCallsItsListenersWithTheParamOfTheOrientation) {
  Portrait();
  MakeManager();
  pf::Node* n = Asleep("Callback");
  auto* adapt = n->AddComponent<CallbackAdapt>();
  // The configs have to exist before the listeners are added, because each listener list lives
  // inside its config.
  adapt->LandscapeConfig.emplace().param = "wide";
  adapt->PortraitConfig.emplace().param = "tall";
  std::vector<std::string> heard;
  adapt->LandscapeConfig->changeCallback.AddListener([&](const std::string& s) { heard.push_back("L:" + s); });
  adapt->PortraitConfig->changeCallback.AddListener([&](const std::string& s) { heard.push_back("P:" + s); });
  n->SetActive(true);
  // Waking in portrait has already called the portrait listener with its param; the rotation adds
  // one landscape call. Neither listener hears the other orientation.
  Landscape();
  world.Step();
  EXPECT_EQ(heard, (std::vector<std::string>{"P:tall", "L:wide"}));
}

// One node carries each component followed by the adapter that drives it. Some gaps are
// deliberate: CanvasAdapt has no landscape config, the portrait grid config names just two
// members, and the sizeDelta of RectTransformAdapt is text where numbers belong. Enum members
// appear both by name and, for startAxis, as a number.
constexpr const char* kPrefab = R"({
  "name": "Root", "rect": {"sizeDelta": [400, 400]},
  "components": [
    {"type": "Camera", "orthographic": true, "orthographicSize": 5},
    {"type": "CameraAdapt", "LandscapeConfig": {"orthographicSize": 8}, "PortraitConfig": {"orthographicSize": 12}},
    {"type": "CanvasScaler", "referenceResolution": [1920, 1080]},
    {"type": "CanvasAdapt", "PortraitConfig": {"referenceResolution": [1080, 1920], "matchWidthOrHeight": 1}},
    {"type": "ScrollRect"},
    {"type": "ScrollRectAdapt", "LandscapeConfig": {"vertical": false, "horizontal": true},
     "PortraitConfig": {"vertical": true, "horizontal": false}},
    {"type": "GridLayoutGroup"},
    {"type": "GridLayoutGroupAdapt",
     "LandscapeConfig": {"padding": [1, 2, 3, 4], "cellSize": [50, 50], "startCorner": "LowerLeft",
                         "childAlignment": "MiddleRight", "constraint": "FixedRowCount", "constraintCount": 4},
     "PortraitConfig": {"cellSize": [70, 30], "startAxis": 1}},
    {"type": "RectTransformAdapt", "LandscapeConfig": {"sizeDelta": "wide"}}
  ]})";

TEST_F(AdaptersTest, PrefabConfigsLoadCopyAndFollowTheScreen) {
  Portrait();
  MakeManager();
  std::unique_ptr<pf::Node> prefab = pf::PrefabLoader::Parse(kPrefab, "adapt.prefab");
  ASSERT_TRUE(prefab);
  // A value that does not fit refuses that config, with a line naming it.
  EXPECT_EQ(Count("Bad value for field 'LandscapeConfig' of RectTransformAdapt"), 1);
  // A refused config ends up empty, just like one the prefab does not mention, so neither is
  // applied when its orientation comes up.
  EXPECT_FALSE(prefab->GetComponent<RectTransformAdapt>()->LandscapeConfig);
  EXPECT_FALSE(prefab->GetComponent<CanvasAdapt>()->LandscapeConfig);

  // Instantiating wakes the copy with a portrait screen and a manager in place, so the portrait
  // values are there before any step.
  pf::Node* live = pf::Instantiate(*prefab);
  auto* camera = live->GetComponent<pf::Camera>();
  auto* scaler = live->GetComponent<pf::CanvasScaler>();
  auto* scroll = live->GetComponent<pf::ScrollRect>();
  auto* grid = live->GetComponent<pf::GridLayoutGroup>();
  EXPECT_FLOAT_EQ(camera->orthographicSize, 12);
  EXPECT_EQ(scaler->referenceResolution, Vec2(1080, 1920));
  EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, 1);
  EXPECT_TRUE(scroll->vertical);
  EXPECT_FALSE(scroll->horizontal);
  EXPECT_EQ(grid->cellSize, Vec2(70, 30));
  // The prefab gives the number 1 here, which is read as the vertical axis.
  EXPECT_EQ(grid->startAxis, pf::GridLayoutGroup::Axis::Vertical);
  EXPECT_EQ(grid->constraintCount, 2) << "a member the config lacks takes the group's default";

  // The same live components now take the landscape configs; the scaler, having none, keeps what
  // portrait gave it.
  Landscape();
  world.Step();
  EXPECT_FLOAT_EQ(camera->orthographicSize, 8);
  EXPECT_EQ(scaler->referenceResolution, Vec2(1080, 1920)) << "no landscape set";
  EXPECT_FALSE(scroll->vertical);
  EXPECT_TRUE(scroll->horizontal);
  // The padding array is read in the order left, right, top, bottom, so 1 lands in left and 4 in
  // bottom.
  EXPECT_EQ(grid->padding.left, 1);
  EXPECT_EQ(grid->padding.bottom, 4);
  EXPECT_EQ(grid->startCorner, pf::GridLayoutGroup::Corner::LowerLeft);
  EXPECT_EQ(grid->childAlignment, pf::TextAnchor::MiddleRight);
  EXPECT_EQ(grid->constraint, pf::GridLayoutGroup::Constraint::FixedRowCount);
  EXPECT_EQ(grid->constraintCount, 4);
}

}  // namespace
}  // namespace hm::test
