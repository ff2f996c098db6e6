/*
 * Tests how the quality service picks, applies and stores a level from 1 to 4. Init takes the
 * logged-in player's stored level or, failing that, a default derived from the device; setting a
 * level then changes the frame rate and the engine's quality level, writes the preference and
 * raises an event. The device figures, preferences, engine levels and player login are set up by
 * the tests, and the events heard are collected in levels after a world step.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/entry/tests/ServicesFixture.h"
#include "foundation/events/GameEvents.h"
#include "foundation/gfx/QualityComponent.h"
#include "link/player/MainPlayer.h"
#include "link/player/PlayerHooksInstaller.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/engine/DeviceInfo.h"
#include "platform/engine/QualitySettings.h"
#include "platform/engine/RenderPipeline.h"
#include "platform/framework/BaseComponent.h"
#include "platform/framework/EventComponent.h"
#include "platform/framework/EventSubscription.h"
#include "platform/framework/Prefs.h"

namespace hm::test {
namespace {

// Memory sizes are in megabytes. Processes count as 64-bit unless a case says otherwise.
pf::DeviceInfo::Overrides Device(int memory, int graphics, int processors, bool is64 = true) {
  pf::DeviceInfo::Overrides o;
  o.systemMemorySize = memory;
  o.graphicsMemorySize = graphics;
  o.processorCount = processors;
  o.is64BitProcess = is64;
  return o;
}

class QualityTest : public ServicesFixture {
 protected:
  QualityTest() {
    PlayerHooksInstaller::Install();
    pf::Prefs::DeleteAll();
    // Weak enough to give PERFORMANCE, so tests that keep this device start from level 1.
    pf::DeviceInfo::SetOverrides(Device(3000, 512, 2));
    // Four engine levels, each with pipeline settings whose renderer has a blur pass.
    std::vector<pf::QualitySettings::Level> engineLevels;
    for (const char* name : {"Low", "Medium", "High", "Ultra"}) {
      auto settings = std::make_shared<pf::ForwardPipelineAsset>(name);
      // One renderer per level, not a shared one, so a change to one level's blur pass can be told
      // from the others.
      auto renderer = std::make_shared<pf::RendererData>(name);
      renderer->rendererFeatures.push_back(std::make_unique<pf::KawaseBlurFeature>());
      settings->rendererDataList().push_back(renderer);
      engineLevels.push_back({name, settings});
    }
    pf::QualitySettings::SetLevels(std::move(engineLevels));
    pf::Node* services = pf::Node::Create("Services");
    base = services->AddComponent<pf::BaseComponent>();
    event = services->AddComponent<pf::EventComponent>();
    quality = services->AddComponent<QualityComponent>();
    FillGameEntry();
    heard = pf::EventSubscription(*event, QualityChangedEventArgs::EventId,
                                  pf::EventHandler(this, [this](void*, pf::BaseEventArgs& e) {
                                    // The cast holds because the subscription is for this event's
                                    // id only.
                                    levels.push_back(static_cast<QualityChangedEventArgs&>(e).QualityLevel());
                                  }));
  }
  ~QualityTest() override {
    // The subscription refers to the event component, which lives in the world, so it is released
    // before the world closes. The device overrides, preferences and engine levels are static and
    // are cleared so the next test does not inherit them.
    heard.Reset();
    CloseWorld();
    pf::DeviceInfo::ClearOverrides();
    pf::Prefs::DeleteAll();
    PlayerHooksInstaller::Uninstall();
    pf::QualitySettings::Reset();
  }
  void Drain() { worldPtr->Step(0.02f); }

  pf::BaseComponent* base = nullptr;
  pf::EventComponent* event = nullptr;
  QualityComponent* quality = nullptr;
  pf::EventSubscription heard;
  std::vector<int> levels;
};

TEST_F(QualityTest, DeviceDefaultFollowsMemoryGraphicsAndProcessors) {
  struct Case {
    const char* name;
    pf::DeviceInfo::Overrides device;
    QualityLevel expected;
  };
  // A level needs all its figures at once. From the strong device, graphics memory of 2047 instead
  // of 2048, or four processors instead of eight, gives BALANCED. Two processors or a 32-bit
  // process give PERFORMANCE whatever the memory.
  const Case cases[] = {
      {"strong device", Device(6144, 2048, 8), QualityLevel::HIGH_FIDELITY},
      {"four processors", Device(6144, 2048, 4), QualityLevel::BALANCED},
      {"little graphics memory for high", Device(6144, 2047, 8), QualityLevel::BALANCED},
      {"at the balanced threshold", Device(4000, 1000, 3), QualityLevel::BALANCED},
      {"3500 MB", Device(3500, 2048, 8), QualityLevel::PERFORMANCE},
      {"two processors", Device(8000, 4096, 2), QualityLevel::PERFORMANCE},
      {"32-bit process", Device(16000, 8192, 16, false), QualityLevel::PERFORMANCE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pf::DeviceInfo::SetOverrides(c.device);
    EXPECT_EQ(QualityComponent::GetDeviceDefaultLevel(), c.expected);
  }
}

TEST_F(QualityTest, LevelsMapToRenderIndexAndFrameRate) {
  pf::DeviceInfo::Overrides o;
  // Level 4 is expected to run at this refresh rate; the lower levels keep 30 or 60.
  o.screenRefreshRate = 120;
  pf::DeviceInfo::SetOverrides(o);
  const struct {
    // The render index is the level minus one, so 1 to 4 become 0 to 3. Levels outside that range,
    // here 0 and 7, get the values of level 1.
    int level, index, frameRate;
  } cases[] = {{1, 0, 30}, {2, 1, 30}, {3, 2, 60}, {4, 3, 120}, {0, 0, 30}, {7, 0, 30}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    EXPECT_EQ(QualityComponent::RenderQualityIndexOf(c.level), c.index);
    EXPECT_EQ(QualityComponent::FrameRateOf(c.level), c.frameRate);
  }
}

TEST_F(QualityTest, WithoutALoggedInPlayerNothingChanges) {
  // An id of 0 means that no player is logged in.
  MainPlayer::OnLogin(MainPlayer::Json::parse(R"({"id": 0})"));
  quality->Init();
  EXPECT_FALSE(quality->IsInit());
  EXPECT_EQ(quality->QualityLevel(), QualityLevel::NONE);
  LogCapture log;
  // The int and the enum overload refuse separately, and the two log texts differ, so each is
  // counted once.
  quality->SetQualityLevel(2);
  quality->SetQualityLevel(QualityLevel::BALANCED);
  EXPECT_EQ(log.Count("[QualityComponent.SetQualityType] Can not set quality type,because the player is not login."), 1);
  EXPECT_EQ(log.Count("[QualityComponent.QualityType] Can not set quality type,because the player is not login."), 1);
  Drain();
  EXPECT_TRUE(levels.empty());
  EXPECT_EQ(quality->QualityLevel(), QualityLevel::NONE);
}

TEST_F(QualityTest, InitAppliesTheDeviceDefaultAndSetStoresTheChoice) {
  MainPlayer::OnLogin(MainPlayer::Json::parse(R"({"id": 1234})"));
  quality->Init();
  EXPECT_TRUE(quality->IsInit());
  EXPECT_EQ(quality->QualityLevel(), QualityLevel::PERFORMANCE);
  EXPECT_EQ(base->FrameRate(), 30);
  Drain();
  // Init raises the event too, here for level 1. The list is cleared next so that the later check
  // sees only the changes made by hand.
  EXPECT_EQ(levels, std::vector<int>{1});
  levels.clear();

  EXPECT_EQ(pf::QualitySettings::GetQualityLevel(), 0);
  quality->SetQualityLevel(3);
  EXPECT_EQ(base->FrameRate(), 60);
  // The render quality index of level 3 is the engine's quality level now.
  EXPECT_EQ(pf::QualitySettings::GetQualityLevel(), 2);
  EXPECT_TRUE(pf::QualitySettings::lastApplyExpensiveChanges());
  // The key ends in the player's id, so players on one device keep separate choices.
  EXPECT_EQ(pf::Prefs::GetInt("QualityLevel.1234"), 3);
  // None of these three calls has an effect: 3 is already set, and 0 and 5 lie outside the range.
  // One event is heard, and level and preference stay at 3.
  quality->SetQualityLevel(3);
  quality->SetQualityLevel(0);
  quality->SetQualityLevel(5);
  Drain();
  EXPECT_EQ(levels, std::vector<int>{3});
  EXPECT_EQ(quality->GetQualityLevel(), 3);
  EXPECT_EQ(pf::Prefs::GetInt("QualityLevel.1234"), 3);
}

TEST_F(QualityTest, InitReadsTheStoredLevelOfThePlayerLoggedInThen) {
  pf::Prefs::SetInt("QualityLevel.1234", 2);
  pf::Prefs::SetInt("QualityLevel.99", 9);
  MainPlayer::OnLogin(MainPlayer::Json::parse(R"({"id": 1234})"));
  quality->Init();
  EXPECT_EQ(quality->QualityLevel(), QualityLevel::BALANCED);
  // A strong device makes the fallback HIGH_FIDELITY, which can be confused neither with the first
  // player's BALANCED nor with the fixture's PERFORMANCE. The second Init reads the preferences
  // again for the new player.
  pf::DeviceInfo::SetOverrides(Device(6144, 2048, 8));
  MainPlayer::OnLogin(MainPlayer::Json::parse(R"({"id": 99})"));
  quality->Init();
  // A stored value outside 1 to 4 falls back to the device default.
  EXPECT_EQ(quality->QualityLevel(), QualityLevel::HIGH_FIDELITY);
}

TEST_F(QualityTest, BlurPassEventReachesThePipelineOfTheCurrentLevel) {
  MainPlayer::OnLogin(MainPlayer::Json::parse(R"({"id": 1234})"));
  quality->Init();
  quality->SetQualityLevel(4);
  quality->SetKawaseBlureRenderPassEvent(pf::RenderPassEvent::BeforeRenderingPostProcessing);
  // Level 4 has render index 3, so the change must show in the fourth engine level's renderer.
  pf::RendererData& renderer = *pf::QualitySettings::GetRenderPipelineAssetAt(3)->rendererDataList()[0];
  EXPECT_EQ(static_cast<pf::KawaseBlurFeature&>(*renderer.rendererFeatures[0]).renderPassEvent,
            pf::RenderPassEvent::BeforeRenderingPostProcessing);
  // The renderer has to be marked dirty as well as changed; the flag also shows below that level 1
  // was left alone.
  EXPECT_TRUE(renderer.isDirty());
  // The other levels' renderers are untouched.
  EXPECT_FALSE(pf::QualitySettings::GetRenderPipelineAssetAt(0)->rendererDataList()[0]->isDirty());
}

}  // namespace
}  // namespace hm::test
