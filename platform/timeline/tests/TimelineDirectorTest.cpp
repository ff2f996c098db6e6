/*
 * Checks directors by running them in a test world with frames of 0.1 seconds and reading back
 * time, state, bindings, history and the number of stops. The fixture builds a node tree that
 * matches the binding paths of the sample timeline, whose length of 1 second makes ten frames one
 * full run. Two tests without the fixture cover JSON that is partly or wholly refused, and a
 * director that comes from a prefab and is then copied.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/assets/AssetType.h"
#include "platform/assets/ContentStore.h"
#include "platform/assets/PrefabLoader.h"
#include "platform/assets/tests/TempDir.h"
#include "platform/core/Node.h"
#include "platform/engine/Animator.h"
#include "platform/engine/EngineTypes.h"
#include "platform/testkit/TestWorld.h"
#include "platform/timeline/TimelineAsset.h"
#include "platform/timeline/TimelineDirector.h"
#include "platform/timeline/TimelineTypes.h"

namespace pf {
namespace {

// Glow has no type and so falls back to Activation, which binds the node itself; Hero binds the
// Animator on its node.
constexpr const char* kAdvance = R"({"duration": 1.0, "outputs": [
    {"streamName": "Hero", "track": "Hero Animation", "type": "Animation", "binding": "Model"},
    {"streamName": "Glow", "track": "Glow Active", "binding": "Fx/Glow"}]})";

// Parses with exceptions on, so a typing error in a test's JSON shows up as a parse error and not
// as a null asset.
std::shared_ptr<TimelineAsset> Asset(const char* json, const char* name = "Advance") {
  return TimelineAsset::FromJson(nlohmann::json::parse(json), name);
}

class TimelineDirectorTest : public ::testing::Test {
 protected:
  TimelineDirectorTest() {
    root = Node::Create("Director");
    animator = Node::Create("Model", root)->AddComponent<Animator>();
    glow = Node::Create("Glow", Node::Create("Fx", root));
    // There is no asset yet, so playOnAwake starts nothing and each test chooses when to play.
    director = root->AddComponent<TimelineDirector>();
    director->stopped.AddListener([this](TimelineDirector* d) {
      EXPECT_EQ(d, director);
      ++stops;
    });
  }
  // Members are built before the constructor body runs, so the world exists when the nodes are
  // created.
  TestWorld world{0.1f};
  Node* root = nullptr;
  Animator* animator = nullptr;
  Node* glow = nullptr;
  TimelineDirector* director = nullptr;
  int stops = 0;
};

TEST_F(TimelineDirectorTest, OutputsAreBoundByStreamNameAndTheirNodePath) {
  director->SetPlayableAsset(Asset(kAdvance));
  EXPECT_EQ(director->GetGenericBinding("Hero"), animator) << "an animation output binds the node's animator";
  EXPECT_EQ(director->GetGenericBinding("Glow"), glow);
  // No output has this stream name.
  EXPECT_EQ(director->GetGenericBinding("None"), nullptr);
  const auto outputs = director->outputs();
  ASSERT_EQ(outputs.size(), 2u);
  EXPECT_EQ(outputs[0].output.streamName, "Hero");
  EXPECT_EQ(outputs[0].output.sourceObject, "Hero Animation");
  EXPECT_EQ(outputs[0].boundObject.Get(), animator);
  EXPECT_EQ(outputs[1].boundObject.Get(), glow);
}

TEST_F(TimelineDirectorTest, PlayedToItsEndOrStoppedEarlyItStopsOnce) {
  director->SetPlayableAsset(Asset(kAdvance));
  director->Play();
  EXPECT_TRUE(director->isPlaying());
  // Nine frames reach about 0.9. The tenth reaches the length of 1, where the default wrap mode
  // None stops and puts the time back to initialTime, exactly 0.
  world.Frames(9);
  EXPECT_EQ(stops, 0);
  EXPECT_NEAR(director->time(), 0.9, 1e-5);
  world.Step();
  EXPECT_EQ(stops, 1);
  EXPECT_FALSE(director->isPlaying());
  EXPECT_FALSE(director->graphValid());
  EXPECT_EQ(director->time(), 0);
  // Further frames must not fire `stopped` again, as Step returns early without a graph.
  world.Frames(10);
  EXPECT_EQ(stops, 1);

  // A second run shows that a stopped director can play again; this one is ended by hand at about
  // 0.3.
  director->Play();
  world.Frames(3);
  director->Stop();
  EXPECT_EQ(stops, 2);
  director->Stop();
  EXPECT_EQ(stops, 2) << "stopping a stopped director does nothing";
  world.Frames(10);
  EXPECT_EQ(stops, 2);
}

TEST_F(TimelineDirectorTest, PlayBuildsTheGraphAndRebindingIsAStepOfItsOwn) {
  director->playOnAwake = false;
  director->SetPlayableAsset(Asset(kAdvance));
  director->Play();
  EXPECT_EQ(director->graphOutputs()[1].boundObject.Get(), glow);

  // No binding path in the timeline names this node, so it can only be found through the generic
  // binding, which wins over "Fx/Glow".
  Node* other = Node::Create("Other", root);
  director->SetGenericBinding("Glow", other);
  EXPECT_EQ(director->outputs()[1].boundObject.Get(), other);
  EXPECT_EQ(director->graphOutputs()[1].boundObject.Get(), glow) << "the graph keeps its binding until rebound";
  director->RebindPlayableGraphOutputs();
  EXPECT_EQ(director->graphOutputs()[1].boundObject.Get(), other);

  // The swap happens while a graph exists, so it is rebuilt at once. The new output has neither
  // track nor binding, hence no source object and a null bound object.
  director->SetPlayableAsset(Asset(R"({"duration": 2, "outputs": [{"streamName": "Markers"}]})", "Markers"));
  EXPECT_TRUE(director->isPlaying()) << "another asset keeps playing";
  ASSERT_EQ(director->graphOutputs().size(), 1u);
  EXPECT_FALSE(director->graphOutputs()[0].output.hasSourceObject());
  EXPECT_EQ(director->graphOutputs()[0].boundObject.Get(), nullptr);
  // Play writes its line before it builds the graph. The second asset adds no "Play", as the state
  // is kept, and setting a generic binding leaves no line.
  EXPECT_EQ(director->history(), (std::vector<std::string>{"SetAsset Advance", "Play", "RebuildGraph",
                                                           "RebindPlayableGraphOutputs", "SetAsset Markers",
                                                           "RebuildGraph"}));
  director->SetPlayableAsset(nullptr);
  EXPECT_EQ(stops, 1) << "a null asset stops";
}

TEST_F(TimelineDirectorTest, WrapModesAtTheEnd) {
  struct Case {
    TimelineDirector::WrapMode mode;
    int frames;
    bool playing;
    double time;
    int stops;
  };
  // All cases reach the end on frame ten. None stops there and ignores the last two frames, Hold
  // is set back to 1.0 on each of them, and Loop restarts near 0 and gains 0.2.
  const Case cases[] = {
      {TimelineDirector::WrapMode::None, 12, false, 0, 1},
      {TimelineDirector::WrapMode::Hold, 12, true, 1.0, 0},
      {TimelineDirector::WrapMode::Loop, 12, true, 0.2, 0},
  };
  for (const Case& c : cases) {
    stops = 0;
    // Ends what the previous case left running, as Hold does before the Loop case, and puts the
    // time back to 0. That can fire `stopped`, so the count is cleared after it.
    director->Stop();
    stops = 0;
    director->wrapMode = c.mode;
    director->Play(Asset(kAdvance));
    world.Frames(c.frames);
    EXPECT_EQ(director->isPlaying(), c.playing) << int(c.mode);
    EXPECT_NEAR(director->time(), c.time, 1e-5) << int(c.mode);
    EXPECT_EQ(stops, c.stops) << int(c.mode);
  }
}

TEST_F(TimelineDirectorTest, TimeRunsOnTheScaledClockAndStopsWithTheDirector) {
  director->Play(Asset(kAdvance));
  // At half speed ten frames add 10 x 0.05 = 0.5. The unscaled clock ignores the scale, so two
  // more frames add 0.2; the paused frames add nothing, and the one after Resume brings 0.8.
  world.clock().SetTimeScale(0.5f);
  world.Frames(10);
  EXPECT_NEAR(director->time(), 0.5, 1e-5);
  director->timeUpdateMode = TimelineDirector::UpdateMode::UnscaledGameTime;
  world.Frames(2);
  EXPECT_NEAR(director->time(), 0.7, 1e-5);
  director->Pause();
  world.Frames(5);
  EXPECT_NEAR(director->time(), 0.7, 1e-5);
  director->Resume();
  world.Step();
  EXPECT_NEAR(director->time(), 0.8, 1e-5);

  director->SetEnabled(false);
  EXPECT_EQ(stops, 1) << "disabling stops";
  // The asset is still set and playOnAwake is true by default, so enabling starts a new run, which
  // gives the destruction below something to stop.
  director->SetEnabled(true);
  EXPECT_TRUE(director->isPlaying()) << "enabling plays on awake";
  Destroy(root);
  world.Step();
  EXPECT_EQ(stops, 2) << "destroying stops";
}

TEST(TimelineAssetTest, AssetsNeedADurationAndKeepTheirGoodOutputs) {
  LogCapture log;
  // Three of the five are refused, with one log line each: the one without a stream name, the
  // unknown type "Sound" and the binding that is a number. A and D remain, so D is at index 1.
  auto asset = Asset(R"({"duration": 3, "outputs": [
      {"streamName": "A", "track": "Anim", "type": "Animation", "binding": ""},
      {"track": "NoStream"},
      {"streamName": "B", "type": "Sound"},
      {"streamName": "C", "binding": 4},
      {"streamName": "D", "type": "Signal"}]})");
  ASSERT_NE(asset, nullptr);
  ASSERT_EQ(asset->outputs().size(), 2u);
  // An empty path is a binding, to the director's own node, and must stay distinct from no
  // binding, which D has.
  EXPECT_EQ(asset->outputs()[0].bindingPath, std::optional<std::string>(""));
  EXPECT_EQ(asset->outputs()[1].type, TimelineTrackType::Signal);
  EXPECT_FALSE(asset->outputs()[1].bindingPath.has_value());
  EXPECT_EQ(log.Lines().size(), 3u);

  // In order: no duration, a negative one, one given as text, outputs that are no list, a document
  // that is no object, and text that is not JSON.
  for (const char* bad : {R"({})", R"({"duration": -1})", R"({"duration": "1"})", R"({"duration": 1, "outputs": {}})",
                          "[1]", "nope"}) {
    EXPECT_EQ(TimelineAsset::FromJson(nlohmann::json::parse(bad, nullptr, false), "bad"), nullptr) << bad;
  }
}

TEST(TimelineAssetTest, PrefabDirectorsLoadTheirTimelineAndCopiesKeepIt) {
  // The prefab names its component types, so they are registered before it is parsed.
  EngineTypes::Register();
  TimelineTypes::Register();
  TestWorld world{0.1f};
  EXPECT_EQ(AssetType::Of<TimelineAsset>().FullName(), "pf.TimelineAsset");
  // Goes into the shared store because the "playableAsset" field loads from there.
  ContentStore::Shared().RegisterMemory("Test/Timeline/Advance.playable", kAdvance);
  auto prefab = PrefabLoader::Parse(R"({"name": "Director", "components": [
      {"type": "TimelineDirector", "playableAsset": "Test/Timeline/Advance.playable", "playOnAwake": false,
       "wrapMode": "Loop", "timeUpdateMode": "UnscaledGameTime"}],
      "children": [{"name": "Model", "components": [{"type": "Animator"}]}]})",
                                    "director.prefab");
  // Gone before the copy is made, so the copy cannot get its timeline by reading the store again.
  ContentStore::Shared().UnregisterMemory("Test/Timeline/Advance.playable");
  ASSERT_NE(prefab, nullptr);
  for (const std::string& l : world.Logs()) EXPECT_EQ(l.find("[PrefabLoader]"), std::string::npos) << l;
  Node* n = Instantiate(*prefab);
  auto* director = n->GetComponent<TimelineDirector>();
  ASSERT_NE(director->playableAsset(), nullptr);
  EXPECT_DOUBLE_EQ(director->duration(), 1.0);
  EXPECT_EQ(director->wrapMode, TimelineDirector::WrapMode::Loop);
  EXPECT_EQ(director->timeUpdateMode, TimelineDirector::UpdateMode::UnscaledGameTime);
  EXPECT_FALSE(director->isPlaying());
  // The binding is kept as a path and resolved from the director's own node, so it finds the
  // Animator below the copy and not the prefab's.
  EXPECT_EQ(director->GetGenericBinding("Hero"), n->Find("Model")->GetComponent<Animator>())
      << "the copy binds its own nodes";
}

}  // namespace
}  // namespace pf
