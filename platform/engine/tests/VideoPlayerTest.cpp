/*
 * Steps a VideoPlayer through a TestWorld with 0.1 s frames and checks when it prepares, loops and
 * stops. The fixture counts the player's two events, and the tests compare those counts with the
 * frames stepped, so each expected number follows from frames times step length. The clip tests at
 * the end work without the fixture, from JSON text and from a prefab.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/assets/ContentStore.h"
#include "platform/assets/PrefabLoader.h"
#include "platform/assets/tests/TempDir.h"
#include "platform/core/Node.h"
#include "platform/engine/EngineTypes.h"
#include "platform/engine/VideoClip.h"
#include "platform/engine/VideoPlayer.h"
#include "platform/testkit/TestWorld.h"

namespace pf {
namespace {

class VideoPlayerTest : public ::testing::Test {
 protected:
  // Members are initialised before this body runs, so world already exists when the node is
  // created.
  VideoPlayerTest() {
    player = Node::Create("Video")->AddComponent<VideoPlayer>();
    player->prepareCompleted.AddListener([this](VideoPlayer* p) {
      EXPECT_EQ(p, player);
      ++prepared;
    });
    player->loopPointReached.AddListener([this](VideoPlayer* p) {
      EXPECT_EQ(p, player);
      ++loops;
    });
  }
  TestWorld world{0.1f};
  VideoPlayer* player = nullptr;
  int prepared = 0;
  int loops = 0;
};

TEST_F(VideoPlayerTest, PreparedNextFrameAndTheLoopPointAfterTheClipLength) {
  player->SetClip(std::make_shared<VideoClip>("Intro", 2.0));
  player->Prepare();
  player->Play();
  EXPECT_FALSE(player->isPrepared());
  // The frame that completes preparation also advances the clip, so 1 + 18 frames give 1.9 s and
  // the 20th reaches 2.0 s.
  world.Step();
  EXPECT_TRUE(player->isPrepared());
  EXPECT_EQ(prepared, 1);
  world.Frames(18);  // 1.9 s
  EXPECT_EQ(loops, 0);
  EXPECT_TRUE(player->isPlaying());
  world.Step();  // 2.0 s
  EXPECT_EQ(loops, 1);
  EXPECT_FALSE(player->isPlaying()) << "a clip that does not loop stops at its end";
  EXPECT_DOUBLE_EQ(player->time(), 2.0);
  world.Frames(20);
  EXPECT_EQ(loops, 1);
  EXPECT_EQ(prepared, 1);
}

TEST_F(VideoPlayerTest, TimeRunsOnTheScaledClock) {
  player->SetClip(std::make_shared<VideoClip>("Intro", 2.0));
  player->Play();  // prepares first
  // Each frame now adds 0.05 s, so 39 frames give 1.95 s and the 40th reaches the clip length.
  world.clock().SetTimeScale(0.5f);
  world.Frames(39);
  EXPECT_EQ(prepared, 1);
  EXPECT_EQ(loops, 0) << "1.95 s of scaled time";
  world.Step();
  EXPECT_EQ(loops, 1);

  player->timeUpdateMode = VideoPlayer::TimeUpdateMode::UnscaledGameTime;
  // Play after the end starts again from zero. The time scale is still 0.5, but unscaled frames
  // count 0.1 s, so 20 frames suffice instead of 40.
  player->Play();
  world.Frames(19);
  EXPECT_EQ(loops, 1);
  world.Step();
  EXPECT_EQ(loops, 2);
}

TEST_F(VideoPlayerTest, ALoopingPlayerStartsAgainAtEveryLoopPoint) {
  player->isLooping = true;
  player->SetClip(std::make_shared<VideoClip>("Loop", 1.0));
  player->Play();
  // 2.5 s of a 1.0 s clip pass two loop points and leave 0.5 s; the tolerance below absorbs
  // rounding in the summed steps.
  world.Frames(25);
  EXPECT_EQ(loops, 2);
  EXPECT_TRUE(player->isPlaying());
  EXPECT_NEAR(player->time(), 0.5, 1e-4);

  player->Pause();
  // These 2 s would pass two more loop points if the pause did not hold.
  world.Frames(20);
  EXPECT_EQ(loops, 2);
  player->Stop();
  EXPECT_FALSE(player->isPrepared());
  EXPECT_EQ(player->time(), 0);
  player->Play();
  world.Step();
  EXPECT_EQ(prepared, 2) << "a stopped player prepares again";
}

TEST_F(VideoPlayerTest, AnotherClipStopsThePlayer) {
  player->SetClip(std::make_shared<VideoClip>("A", 1.0));
  player->Play();
  world.Frames(5);
  player->SetClip(std::make_shared<VideoClip>("B", 1.0));
  EXPECT_FALSE(player->isPlaying());
  EXPECT_FALSE(player->isPrepared());
  // Twice the length of B, so a loop point would show if the new clip had kept playing.
  world.Frames(20);
  EXPECT_EQ(loops, 0);
  player->SetClip(nullptr);
  player->Play();
  player->Prepare();
  world.Step();
  EXPECT_EQ(prepared, 1) << "nothing to prepare without a clip";
}

TEST(VideoClipTest, ClipAssetsNeedAPositiveLength) {
  struct Case {
    const char* json;
    bool loads;
  };
  const Case cases[] = {
      {R"({"length": 2.5})", true},
      {R"({"length": 2, "width": 1280, "height": 720})", true},
      {R"({})", false},
      {R"({"length": 0})", false},
      {R"({"length": -1})", false},
      {R"({"length": "2"})", false},
      {R"({"length": 2, "width": -3})", false},
      {R"([2])", false},
      {"no json", false},
  };
  for (const Case& c : cases) {
    LogCapture log;
    // With exceptions turned off, parse returns a discarded value for "no json", and FromJson has
    // to refuse it like the other bad shapes.
    auto clip = VideoClip::FromJson(nlohmann::json::parse(c.json, nullptr, false), "clip.json");
    EXPECT_EQ(clip != nullptr, c.loads) << c.json;
    EXPECT_EQ(log.Lines().empty(), c.loads) << c.json;
  }
  auto clip = VideoClip::FromJson(nlohmann::json::parse(R"({"length": 2, "width": 1280, "height": 720})"), "intro");
  EXPECT_DOUBLE_EQ(clip->length(), 2.0);
  EXPECT_EQ(clip->width(), 1280);
}

TEST(VideoClipTest, PrefabPlayersLoadTheirClipAndPlayOnAwake) {
  EngineTypes::Register();
  TestWorld world{0.1f};
  ContentStore::Shared().RegisterMemory("Test/Video/Intro.mp4", R"({"length": 1})");
  auto prefab = PrefabLoader::Parse(R"({"name": "Video", "components": [
      {"type": "VideoPlayer", "clip": "Test/Video/Intro.mp4", "isLooping": true, "playbackSpeed": 2,
       "timeUpdateMode": "UnscaledGameTime"}]})",
                                    "video.prefab");
  // Unregistered before the first ASSERT, which can leave the test early, so the entry does not
  // stay behind in the shared store. The template must therefore have its clip by the end of
  // Parse.
  ContentStore::Shared().UnregisterMemory("Test/Video/Intro.mp4");
  ASSERT_NE(prefab, nullptr);
  auto* template_ = prefab->GetComponent<VideoPlayer>();
  ASSERT_NE(template_->clip(), nullptr);
  EXPECT_FALSE(template_->isPlaying()) << "a template does not play";
  auto* player = Instantiate(*prefab)->GetComponent<VideoPlayer>();
  EXPECT_EQ(player->clip(), template_->clip());
  EXPECT_TRUE(player->isLooping);
  EXPECT_EQ(player->timeUpdateMode, VideoPlayer::TimeUpdateMode::UnscaledGameTime);
  EXPECT_TRUE(player->isPlaying()) << "plays on awake";
  int loops = 0;
  player->loopPointReached.AddListener([&](VideoPlayer*) { ++loops; });
  // 5 frames of 0.1 s at speed 2 advance the clip by 1.0 s, exactly its length.
  world.Frames(5);  // 0.5 s at double speed
  EXPECT_EQ(loops, 1);
}

}  // namespace
}  // namespace pf
