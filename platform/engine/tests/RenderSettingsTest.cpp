/*
 * Loads quality levels, layer names and sorting layers from sample files and from inline JSON, and
 * checks what bad input does. The two loaders differ: a faulty quality document is refused whole
 * and the current levels stay, while layer settings take the good entries and log the bad ones.
 * The results live in static classes shared by the process, so the fixture's destructor resets all
 * three after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/assets/ContentStore.h"
#include "platform/assets/tests/TempDir.h"
#include "platform/core/Layers.h"
#include "platform/engine/LayerSettings.h"
#include "platform/engine/QualitySettings.h"
#include "platform/engine/RenderPipeline.h"
#include "platform/engine/SortingLayers.h"

namespace pf {
namespace {

class RenderSettingsTest : public ::testing::Test {
 protected:
  RenderSettingsTest() { store.AddRoot("content"); }
  ~RenderSettingsTest() override {
    QualitySettings::Reset();
    Layers::Reset();
    SortingLayers::Reset();
  }
  ContentStore store;
};

TEST_F(RenderSettingsTest, SampleQualityLevelsCarryBothKindsOfPipelineSettings) {
  ASSERT_TRUE(QualitySettings::Load("Settings/Quality.json", store));
  ASSERT_EQ(QualitySettings::count(), 4);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
  // The cast gives null both for another kind of pipeline and for no pipeline at all, so this only
  // says that level 0 has no Forward asset.
  EXPECT_EQ(dynamic_cast<ForwardPipelineAsset*>(QualitySettings::renderPipeline()), nullptr);
  for (int level = 1; level < 4; ++level) {
    SCOPED_TRACE(level);
    auto* forward = dynamic_cast<ForwardPipelineAsset*>(QualitySettings::GetRenderPipelineAssetAt(level).get());
    ASSERT_NE(forward, nullptr);
    ASSERT_EQ(forward->rendererDataList().size(), 1u);
    ASSERT_NE(dynamic_cast<KawaseBlurFeature*>(forward->rendererDataList()[0]->rendererFeatures.at(0).get()), nullptr);
  }
  EXPECT_TRUE(QualitySettings::SetQualityLevel(2, false));
  EXPECT_FALSE(QualitySettings::lastApplyExpensiveChanges());
  // Compares addresses: the active pipeline is the very asset stored for level 2, not a copy.
  EXPECT_EQ(QualitySettings::renderPipeline(), QualitySettings::GetRenderPipelineAssetAt(2).get());
}

TEST_F(RenderSettingsTest, BadQualitySettingsAndLevelsChangeNothing) {
  ASSERT_TRUE(QualitySettings::Load("Settings/Quality.json", store));
  // Level 1 differs from the 0 that loading selects, so a failed parse that reset the level would
  // show.
  QualitySettings::SetQualityLevel(1);
  // Apart from the last text, these are valid JSON with a wrong value: no levels, an unknown kind,
  // a shadow setting on a Basic pipeline, five cascades, and a current index of 1 where the single
  // level has index 0.
  const char* bad[] = {
      R"({"levels": []})",
      R"({"levels": [{"name": "A", "pipeline": {"kind": "Deferred"}}]})",
      R"({"levels": [{"name": "A", "pipeline": {"kind": "Basic", "shadowDistance": 10}}]})",
      R"({"levels": [{"name": "A", "pipeline": {"kind": "Forward", "shadowCascadeCount": 5}}]})",
      R"({"levels": [{"name": "A"}], "current": 1})",
      R"(not json)",
  };
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    LogCapture log;
    EXPECT_FALSE(QualitySettings::FromJson(text, "bad"));
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(QualitySettings::count(), 4);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
  }
  LogCapture log;
  // Four levels make 0 to 3 valid; 4 and -1 lie just outside on either side.
  EXPECT_FALSE(QualitySettings::SetQualityLevel(4));
  EXPECT_FALSE(QualitySettings::SetQualityLevel(-1));
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
  EXPECT_EQ(log.Lines().size(), 2u);
}

TEST_F(RenderSettingsTest, SampleLayerNamesAndSortingLayersLoad) {
  ASSERT_TRUE(LayerSettings::Load("Settings/Layers.json", store));
  const struct {
    const char* name;
    int layer;
  } layers[] = {{"Player", 8}, {"City", 9}, {"CityGround", 10}, {"Character", 12}, {"Outline", 13},
                {"Story", 14}, {"Hide", 15}, {"HUD", 18}, {"UI", 5}};
  for (const auto& l : layers) EXPECT_EQ(Layers::NameToLayer(l.name), l.layer) << l.name;
  EXPECT_EQ(SortingLayers::Names(), (std::vector<std::string>{"Default", "Ground", "Line", "Road"}));

  LogCapture log;
  // Bad entries do not fail the load. The four log lines match slot 3, slot 32, the key that is no
  // number and the second Top; Ok in slot 20 is still taken.
  EXPECT_TRUE(LayerSettings::FromJson(R"({"layers": {"3": "Mine", "32": "Far", "x": "Odd", "20": "Ok"},
                                          "sortingLayers": ["Top", "Top"]})",
                                      "mixed"));
  EXPECT_EQ(log.Lines().size(), 4u);
  EXPECT_EQ(Layers::NameToLayer("Ok"), 20);
  EXPECT_EQ(Layers::NameToLayer("Mine"), -1);
  // The new list replaces Ground, Line and Road instead of adding to them, and Default stays first
  // without being listed.
  EXPECT_EQ(SortingLayers::Names(), (std::vector<std::string>{"Default", "Top"}));
  EXPECT_FALSE(LayerSettings::FromJson("[]", "array"));
}

}  // namespace
}  // namespace pf
