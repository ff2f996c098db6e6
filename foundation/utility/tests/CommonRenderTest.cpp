/*
 * Checks how shadow distance, cascade count, quality switches and the blur pass event reach the
 * render settings. The fixture installs four quality levels with recognisable values in the static
 * QualitySettings, and its destructor resets them. Each test calls Common, then reads the level
 * assets back to see which were written and which were left alone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "foundation/utility/Common.h"
#include "platform/engine/QualitySettings.h"
#include "platform/engine/RenderPipeline.h"

namespace hm {
namespace {

using pf::ForwardPipelineAsset;
using pf::KawaseBlurFeature;
using pf::QualitySettings;
using pf::RendererData;
using pf::RenderPipelineAsset;

// Level 0 without shadow settings, levels 1 to 3 with them; every renderer has a blur pass
// except the one of level 3.
class CommonRenderTest : public ::testing::Test {
 protected:
  // Starts on level 1. The shadow distances are 51, 52 and 53, so a value carried over or written
  // to the wrong level shows at once.
  CommonRenderTest() {
    std::vector<QualitySettings::Level> levels;
    // A plain RenderPipelineAsset has renderers but no shadow fields, which makes level 0 the case
    // where shadow calls have nothing to write.
    levels.push_back({"Basic", Renderers(std::make_shared<RenderPipelineAsset>("basic"), true)});
    for (int i = 1; i <= 3; ++i) {
      auto f = std::make_shared<ForwardPipelineAsset>("forward");
      f->shadowDistance = 50.0f + i;
      // One cascade differs from the 2 and 3 that the shadow call writes, so an untouched level
      // can be told apart.
      f->shadowCascadeCount = 1;
      levels.push_back({"Forward", Renderers(f, i != 3)});
    }
    QualitySettings::SetLevels(std::move(levels), 1);
  }
  // The settings are static and would otherwise leak into the next test.
  ~CommonRenderTest() override { QualitySettings::Reset(); }

  // Adds two renderers to p and returns the same pointer. The outline feature stands before the
  // blur, so the blur has to be found by type and not by position. The second renderer has a blur
  // whatever the flag says, which exposes a write that goes past the first renderer.
  static std::shared_ptr<RenderPipelineAsset> Renderers(std::shared_ptr<RenderPipelineAsset> p, bool blur) {
    auto first = std::make_shared<RendererData>("first");
    first->rendererFeatures.push_back(std::make_unique<pf::RendererFeature>("Outline"));
    if (blur) first->rendererFeatures.push_back(Blur(pf::RenderPassEvent::BeforeRendering));
    p->rendererDataList().push_back(first);
    auto second = std::make_shared<RendererData>("second");
    second->rendererFeatures.push_back(Blur(pf::RenderPassEvent::BeforeRendering));
    p->rendererDataList().push_back(second);
    return p;
  }
  static std::unique_ptr<KawaseBlurFeature> Blur(int evt) {
    auto b = std::make_unique<KawaseBlurFeature>();
    b->renderPassEvent = evt;
    return b;
  }
  // The cast is unchecked, so i must be 1 to 3; level 0 holds no ForwardPipelineAsset.
  static ForwardPipelineAsset& Level(int i) {
    return static_cast<ForwardPipelineAsset&>(*QualitySettings::GetRenderPipelineAssetAt(i));
  }
  // Gives the first blur feature of the renderer, or null when it has none.
  static KawaseBlurFeature* Blur(RendererData& r) {
    for (auto& f : r.rendererFeatures)
      if (auto* b = dynamic_cast<KawaseBlurFeature*>(f.get())) return b;
    return nullptr;
  }
};

TEST_F(CommonRenderTest, ShadowDistanceAndCascadesGoToShadowCapableSettingsOnly) {
  Common::SetShadowsMaxDistance(90, true);
  EXPECT_EQ(Level(1).shadowDistance, 90);
  // The flag picks the cascades: true gives 2, false gives 3.
  EXPECT_EQ(Level(1).shadowCascadeCount, 2);
  Common::SetShadowsMaxDistance(40, false);
  EXPECT_EQ(Level(1).shadowDistance, 40);
  EXPECT_EQ(Level(1).shadowCascadeCount, 3);
  EXPECT_EQ(Level(2).shadowDistance, 52) << "only the active level";

  // With level 0 active the call must not fall back to another level: level 1 keeps 40 and 3
  // cascades, levels 2 and 3 keep 1.
  QualitySettings::SetQualityLevel(0);
  Common::SetShadowsMaxDistance(90, true);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(Level(i).shadowCascadeCount, i == 1 ? 3 : 1);
  EXPECT_EQ(Level(1).shadowDistance, 40);
  // No pipeline settings at all: nothing to do.
  QualitySettings::Reset();
  Common::SetShadowsMaxDistance(90, true);
  EXPECT_EQ(QualitySettings::renderPipeline(), nullptr);
}

TEST_F(CommonRenderTest, AQualitySwitchKeepsTheShadowsTheSceneSet) {
  Common::SetShadowsMaxDistance(30, false);  // as a scene does: 30 and 3 cascades on level 1
  // Level 2 starts with 52 and 1 cascade; the switch overwrites both with level 1's 30 and 3.
  Common::SetQualityLevel(2, true);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
  EXPECT_EQ(Level(2).shadowDistance, 30);
  EXPECT_EQ(Level(2).shadowCascadeCount, 3);
  EXPECT_TRUE(QualitySettings::lastApplyExpensiveChanges());
  // Through a level without shadow settings nothing is carried.
  Common::SetQualityLevel(0, false);
  EXPECT_FALSE(QualitySettings::lastApplyExpensiveChanges());
  // The level being left has no shadow values, so level 3 keeps its own 53 and 1.
  Common::SetQualityLevel(3, true);
  EXPECT_EQ(Level(3).shadowDistance, 53);
  EXPECT_EQ(Level(3).shadowCascadeCount, 1);
  // A level that does not exist: the level stays and nothing is copied.
  Common::SetQualityLevel(7, true);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 3);
  EXPECT_EQ(Level(3).shadowDistance, 53);
}

TEST_F(CommonRenderTest, BlurPassEventGoesToTheFirstRendererAndMarksItChanged) {
  Common::SetKawaseBlureRenderPassEvent(500);
  RendererData& first = *Level(1).rendererDataList()[0];
  EXPECT_EQ(Blur(first)->renderPassEvent, 500);
  EXPECT_EQ(first.dirtyCount(), 1);
  RendererData& second = *Level(1).rendererDataList()[1];
  EXPECT_NE(Blur(second)->renderPassEvent, 500);
  EXPECT_FALSE(second.isDirty());

  QualitySettings::SetQualityLevel(3);  // its first renderer has no blur pass
  Common::SetKawaseBlureRenderPassEvent(500);
  // The renderer is marked changed even though it has no blur to set, and the search does not go
  // on to the second renderer.
  EXPECT_EQ(Level(3).rendererDataList()[0]->dirtyCount(), 1);
  EXPECT_NE(Blur(*Level(3).rendererDataList()[1])->renderPassEvent, 500);

  QualitySettings::SetQualityLevel(0);  // settings of the other kind have renderers too
  Common::SetKawaseBlureRenderPassEvent(600);
  EXPECT_EQ(Blur(*QualitySettings::renderPipeline()->rendererDataList()[0])->renderPassEvent, 600);
}

}  // namespace
}  // namespace hm
