// Day/night grading: the cycle of ColorLookupData on its volume, the scene's day/night members
// and Lua's way to them, and the sample season scene's volume.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/entry/GameEntry.h"
#include "foundation/time/TimeComponent.h"
#include "link/tests/GameWorld.h"
#include "platform/assets/ContentStore.h"
#include "platform/assets/PrefabLoader.h"
#include "platform/core/Node.h"
#include "platform/engine/EngineTypes.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/Volume.h"
#include "platform/engine/VolumeProfile.h"
#include "platform/lua/LuaState.h"
#include "platform/testkit/LogCapture.h"
#include "worldmap/camera/CameraController.h"
#include "worldmap/scene/ColorLookupData.h"
#include "worldmap/scene/GameScene.h"
#include "worldmap/scene/LuaSceneHelper.h"

namespace hm::test {
namespace {

// 2024-01-01 00:00:00 UTC.
constexpr int64_t kDay = 1704067200;
// Seconds since the epoch on the fixed day. kDay is a whole multiple of 86400, so the time of day
// depends on the arguments alone: At(6, 30) is kDay + 23400.
constexpr int64_t At(int hour, int minute = 0, int second = 0) { return kDay + hour * 3600 + minute * 60 + second; }

std::shared_ptr<pf::Texture> Lut(const char* name) { return pf::Texture2D::Create(4, 1, pf::TextureFormat::RGBA32, name); }

// The icon string also names the entry's texture. With start and end left at 0, grading pulls the
// contribution towards 0, so tests about easing pass their own targets.
ColorData Entry(int duration, const char* icon, float start = 0, float end = 0) {
  ColorData e;
  e.Duration = duration;
  e.texture = Lut(icon);
  e.icon = icon;
  e.StartContribution = start;
  e.EndContribution = end;
  return e;
}

// A volume with a colour-lookup effect (or without) and the grading on its node, started.
struct Grading {
  // StartTime and _datas must be in place before Start(), which looks up the effect and fixes the
  // cycle length. An entry added later does not lengthen the cycle.
  explicit Grading(std::vector<ColorData> entries, int startTime = 6, bool withEffect = true) {
    node = pf::Node::Create("Global Volume");
    volume = node->AddComponent<pf::Volume>();
    auto profile = std::make_shared<pf::VolumeProfile>();
    if (withEffect) profile->Add(std::make_unique<pf::ColorLookup>());
    // Added in both variants, so a profile without the colour lookup still holds one effect.
    profile->Add(std::make_unique<pf::VolumeEffect>("Bloom"));
    volume->sharedProfile = profile;
    data = node->AddComponent<ColorLookupData>();
    data->StartTime = startTime;
    data->_datas = std::move(entries);
    data->Start();
  }
  // For gradings built with the effect and whose volume still exists; the tests that pass
  // withEffect = false do not call it.
  pf::ColorLookup* effect() const { return volume->profile()->Get<pf::ColorLookup>(); }

  // Plain pointers that this struct does not free. A test that destroys the volume or the data
  // must not use the matching pointer afterwards.
  pf::Node* node = nullptr;
  pf::Volume* volume = nullptr;
  ColorLookupData* data = nullptr;
};

// The scene is a singleton that outlives a test, so it is disposed on both sides. The world is a
// member: it exists before the constructor body runs and is still there during the destructor
// body, so both Dispose calls happen with a live world.
class DayNightTest : public ::testing::Test {
 protected:
  DayNightTest() { GameScene::Instance()->Dispose(); }
  ~DayNightTest() override { GameScene::Instance()->Dispose(); }
  GameWorld world{0.02f, pf::StepLimit::Frames(100)};
};

// The seconds since 06:00 are reduced modulo the cycle length, then the entries are walked in
// order. At 07:30 that is 5400 s: entry a takes 3600, leaving 1800 of b's 7200, which is progress
// 0.25.
TEST_F(DayNightTest, TheServerTimePicksTheEntryAndItsProgress) {
  Grading g({Entry(3600, "a"), Entry(7200, "b")});
  EXPECT_EQ(g.data->loopInterval, 10800);
  struct Case {
    int64_t time;
    int index;
    double progress;
    const char* icon;
  };
  const Case cases[] = {
      {At(6, 30), 0, 0.5, "a"},   // 1800 s into the first hour
      {At(7, 30), 1, 0.25, "b"},  // 1800 s into the two hours
      {At(9, 0), 0, 0.0, "a"},    // 10800 s: the cycle has restarted (m = 0)
      {At(7, 0), 0, 1.0, "a"},    // an entry's end belongs to it
  };
  // The cases share one grading and run in order, so a stale result would show: the 09:00 case
  // must move the index back from 1 to 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time - kDay);
    g.data->SetTimeClick(c.time);
    EXPECT_EQ(g.data->TimeClick, c.time);
    EXPECT_EQ(g.data->ColorLookupIndex(), c.index);
    EXPECT_DOUBLE_EQ(g.data->progress(), c.progress);
    EXPECT_EQ(g.data->icon(), c.icon);
    EXPECT_EQ(g.effect()->texture().texture, g.data->_datas[c.index].texture);
  }
}

TEST_F(DayNightTest, TheCycleDayStartsAtStartTimeUtc) {
  // One entry as long as a day makes the loop equal to the cycle day, so progress is simply the
  // cycle seconds over 86400.
  Grading g({Entry(86400, "day")});
  // 05:59 belongs to the cycle day begun at 06:00 the day before.
  EXPECT_EQ(g.data->CycleSeconds(At(5, 59)), 86340);
  EXPECT_EQ(g.data->CycleSeconds(At(6, 0)), 0);
  EXPECT_EQ(g.data->CycleSeconds(At(6, 0, 1)), 1);
  g.data->SetTimeClick(At(5, 59));
  EXPECT_DOUBLE_EQ(g.data->progress(), 86340.0 / 86400.0);
  // A time before the epoch's StartTime still gives a non-negative remainder.
  EXPECT_EQ(g.data->CycleSeconds(-1), 86400 - 1 - 6 * 3600);
}

// Zero cycle seconds is a special case, unlike a zero remainder later in the day: at 09:00 with
// the same durations the cycle restarts at entry a, but at 06:00 exactly only TimeClick moves and
// the last grading stays.
TEST_F(DayNightTest, TheFirstSecondOfTheCycleDayChangesNothing) {
  Grading g({Entry(3600, "a", 0.8f, 0.8f), Entry(7200, "b")});
  // Start and end are both 0.8, so the target does not depend on progress: one call moves 0.2 by a
  // tenth of 0.6, to 0.26.
  g.effect()->SetContribution(0.2f);
  g.data->SetTimeClick(At(6, 30));
  const float eased = g.effect()->contribution().value;
  EXPECT_NEAR(eased, 0.26f, 1e-6);
  g.data->SetTimeClick(At(8, 0));  // entry b, progress 0.5
  const float before = g.effect()->contribution().value;
  g.data->SetTimeClick(At(6, 0));
  EXPECT_EQ(g.data->TimeClick, At(6, 0));
  EXPECT_EQ(g.data->ColorLookupIndex(), 1);
  EXPECT_DOUBLE_EQ(g.data->progress(), 0.5);
  // Compared exactly, because the value must not be touched at all. One more easing step towards
  // b's target of 0 would have lowered it.
  EXPECT_EQ(g.effect()->contribution().value, before);
}

// Each call adds a tenth of the remaining gap, so the steps shrink: from 0.1 towards 0.6 they are
// 0.05, 0.045 and 0.0405. A gap under 0.01 stops the easing, which is why 0.595 stays put.
TEST_F(DayNightTest, TheContributionEasesATenthOfTheWayPerCall) {
  Grading g({Entry(3600, "a", 0.6f, 0.6f)});
  struct Case {
    float from;
    std::vector<float> after;
  };
  const Case cases[] = {
      {0.595f, {0.595f, 0.595f}},            // within 0.01 of its target: untouched
      {0.1f, {0.15f, 0.195f, 0.2355f}},      // 0.5 away: a tenth of the gap per call
      {0.9f, {0.87f}},                       // from above too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    // Resets the shared effect, since the previous case left its own eased value there.
    g.effect()->SetContribution(c.from);
    for (float expected : c.after) {
      // The same time is passed on every round: the easing counts calls, not elapsed seconds.
      g.data->SetTimeClick(At(6, 30));
      EXPECT_NEAR(g.effect()->contribution().value, expected, 1e-5);
    }
  }
}

// An entry without a positive duration takes no part in the cycle but keeps its place in the list,
// so the hour entry is still index 1.
TEST_F(DayNightTest, EntriesWithoutADurationAreSkipped) {
  Grading g({Entry(0, "none"), Entry(3600, "hour")});
  EXPECT_EQ(g.data->loopInterval, 3600);
  // 3600 mod 3600 is 0, which would also fit the zero-length entry; its progress would then be 0 /
  // 0, hence the NaN checks below.
  g.data->SetTimeClick(At(7, 0));
  EXPECT_EQ(g.data->ColorLookupIndex(), 1);
  EXPECT_EQ(g.data->icon(), "hour");
  EXPECT_EQ(g.data->progress(), 0.0);
  EXPECT_FALSE(std::isnan(g.data->colorlookupvalue));
  EXPECT_FALSE(std::isnan(g.effect()->contribution().value));
  EXPECT_EQ(g.data->GetTimeClick(At(6, 30) * 1000), 1);

  // With no usable entry the length is 0, not -5, and there is no cycle to take a remainder by.
  // The icon stays empty and the index query answers 0.
  Grading none({Entry(0, "none"), Entry(-5, "negative")});
  EXPECT_EQ(none.data->loopInterval, 0);
  none.data->SetTimeClick(At(7, 0));
  EXPECT_EQ(none.data->icon(), "");
  EXPECT_EQ(none.data->GetTimeClick(At(7, 0) * 1000), 0);
}

// GetTimeClick answers which entry a given time falls in, without making it current. The icon,
// progress, index and TimeClick set for 06:30 must all survive the queries.
TEST_F(DayNightTest, GetTimeClickReadsMillisecondsAndChangesNoIndicator) {
  Grading g({Entry(3600, "a"), Entry(7200, "b")});
  g.data->SetTimeClick(At(6, 30));
  EXPECT_EQ(g.data->GetTimeClick(At(7, 30) * 1000), 1);
  // Milliseconds are cut down to whole seconds, so the last 999 ms still belong to the same
  // second.
  EXPECT_EQ(g.data->GetTimeClick(At(7, 30) * 1000 + 999), 1);
  EXPECT_EQ(g.data->GetTimeClick(At(6, 0) * 1000), 0);
  EXPECT_EQ(g.data->icon(), "a");
  EXPECT_DOUBLE_EQ(g.data->progress(), 0.5);
  EXPECT_EQ(g.data->ColorLookupIndex(), 0);
  EXPECT_EQ(g.data->TimeClick, At(6, 30));
}

// Without an effect to grade, no entry is chosen either: SetTimeClick leaves the icon empty and
// the progress at 0.
TEST_F(DayNightTest, WithoutTheEffectTheGradingDoesNothing) {
  Grading g({Entry(3600, "a")}, 6, false);
  g.data->SetTimeClick(At(6, 30));
  EXPECT_EQ(g.data->icon(), "");
  EXPECT_EQ(g.data->progress(), 0.0);
  EXPECT_EQ(g.data->GetTimeClick(At(6, 30) * 1000), 0);
  // The volume gone: the effect found at start is not used any more.
  Grading h({Entry(3600, "a")});
  // Destroyed after Start() has already found the effect, so the grading has to check the volume
  // again at each use.
  pf::DestroyImmediate(h.volume);
  EXPECT_EQ(h.data->ColorLookupEffect(), nullptr);
  h.data->SetTimeClick(At(6, 30));
  EXPECT_EQ(h.data->icon(), "");
}

// Were the length summed anew, the loop would be 7200 and 5400 s would fall halfway into b. The
// length taken at Start() keeps it in a.
TEST_F(DayNightTest, TheCycleLengthIsFixedAtStart) {
  Grading g({Entry(3600, "a")});
  g.data->_datas.push_back(Entry(3600, "b"));
  g.data->SetTimeClick(At(7, 30));  // 5400 mod 3600 = 1800: still entry a
  EXPECT_EQ(g.data->ColorLookupIndex(), 0);
  EXPECT_DOUBLE_EQ(g.data->progress(), 0.5);
}

TEST_F(DayNightTest, WithoutSceneObjectsTheSceneAnswersItsDefaults) {
  auto scene = GameScene::Instance();
  scene->FindSceneObjects();
  EXPECT_EQ(scene->_volume.Get(), nullptr);
  EXPECT_EQ(scene->_colorLookupData.Get(), nullptr);
  EXPECT_EQ(scene->GetDayNightIcon(), "icon_zyjt_01");
  EXPECT_EQ(scene->GetDayNightProgress(), 0.0);
  EXPECT_EQ(scene->GetDayNightLookupIndex(At(7, 30) * 1000), 0);
  // Opened after FindSceneObjects, so the count of 2 stands for one message from each setter.
  pf::LogCapture log;
  scene->SetSceneColorLookupTex(0);
  scene->SetSceneColorLookupContribution(0.5f);
  EXPECT_EQ(log.Count("volume is null"), 2);
  scene->UpdateDayNight();  // no lookup data: nothing to grade
}

// The order matters: the time component has to be awake before GameEntry hands it out, and the
// volume must exist before FindSceneObjects searches for it.
TEST_F(DayNightTest, TheSceneFindsTheVolumeAndGradesEveryFrame) {
  auto* time = world.Add<TimeComponent>();
  world.Wake();
  world.Step();
  ASSERT_EQ(GameEntry::TimeComp(), time);
  time->SetServerMillisecondsTime(At(7, 30) * 1000);
  Grading g({Entry(3600, "icon_day", 0.2f, 0.2f), Entry(7200, "icon_night", 0.6f, 0.6f)});
  auto scene = GameScene::Instance();
  scene->FindSceneObjects();
  EXPECT_EQ(scene->_volume.Get(), g.volume);
  EXPECT_EQ(scene->_colorLookupData.Get(), g.data);
  scene->Update();
  EXPECT_EQ(g.data->TimeClick, time->GetServerUnix());
  EXPECT_EQ(scene->GetDayNightIcon(), "icon_night");
  // The tolerance of 0.001 on a 7200 s entry leaves about 7 s for the server clock to move on.
  EXPECT_NEAR(scene->GetDayNightProgress(), 0.25, 1e-3);
  EXPECT_EQ(scene->GetDayNightLookupIndex(At(6, 30) * 1000), 0);
  // One easing step per frame.
  EXPECT_NEAR(g.effect()->contribution().value, 0.06f, 1e-6);
  // From 0 towards 0.6 the first frame gave 0.06; a tenth of the remaining 0.54 makes it 0.114.
  scene->Update();
  EXPECT_NEAR(g.effect()->contribution().value, 0.114f, 1e-6);
  // Lookup data destroyed: the scene falls back to its defaults.
  pf::DestroyImmediate(g.data);
  EXPECT_EQ(scene->GetDayNightIcon(), "icon_zyjt_01");
  // Must run through without touching the destroyed component.
  scene->Update();
}

// The index picks straight from the entry list, whatever the time of day. With three entries, 3 is
// the first index past the end.
TEST_F(DayNightTest, TheTextureSetterTakesAnEntryInRangeAndIgnoresOthers) {
  Grading g({Entry(3600, "a"), Entry(3600, "b"), Entry(3600, "c")});
  auto scene = GameScene::Instance();
  scene->FindSceneObjects();
  // Emptied first, so that a texture seen later can only come from the setter.
  g.effect()->SetTexture(nullptr, false);
  for (int index : {7, -1, 3}) {
    scene->SetSceneColorLookupTex(index);
    EXPECT_EQ(g.effect()->texture().texture, nullptr) << index;
  }
  scene->SetSceneColorLookupTex(2);
  EXPECT_EQ(g.effect()->texture().texture, g.data->_datas[2].texture);
  EXPECT_TRUE(g.effect()->texture().overrideState);
  scene->SetSceneColorLookupContribution(0.75f);
  EXPECT_EQ(g.effect()->contribution().value, 0.75f);
  EXPECT_TRUE(g.effect()->contribution().overrideState);
}

// Here the volume exists and only its override is missing, so the setters stay silent. They also
// add no override of their own: the count stays at 1, the Bloom effect.
TEST_F(DayNightTest, AVolumeWithoutTheOverrideIsLeftAlone) {
  Grading g({Entry(3600, "a")}, 6, false);
  auto scene = GameScene::Instance();
  scene->FindSceneObjects();
  pf::LogCapture log;
  scene->SetSceneColorLookupTex(0);
  scene->SetSceneColorLookupContribution(0.5f);
  EXPECT_EQ(log.Count("volume is null"), 0);
  EXPECT_EQ(g.volume->profile()->count(), 1);
}

TEST_F(DayNightTest, LuaSetsTheOverrideThroughLuaSceneHelper) {
  Grading g({Entry(3600, "a"), Entry(3600, "b"), Entry(3600, "c")});
  GameScene::Instance()->FindSceneObjects();
  pf::LuaState lua;
  // Has to come before the chunk runs, since it provides the CS.LuaSceneHelper table that the
  // chunk calls.
  LuaSceneHelper::Register(lua);
  ASSERT_TRUE(lua.DoString("CS.LuaSceneHelper.SetSceneColorLookupTex(1) "
                           "CS.LuaSceneHelper.SetSceneColorLookupContribution(0.25)",
                           "chunkName")
                  .ok());
  EXPECT_EQ(g.effect()->texture().texture, g.data->_datas[1].texture);
  EXPECT_EQ(g.effect()->contribution().value, 0.25f);
}

// A file that cannot be opened gives an empty string. The JSON parse below runs with exceptions
// off, so this ends in the is_object() assertion instead of a throw.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Builds the volume node from the scene file itself, so editing that scene can break this test.
// The component types must be registered before PrefabLoader turns the JSON into components.
TEST_F(DayNightTest, TheSeasonSceneCarriesTheGradedVolume) {
  pf::EngineTypes::Register();
  CameraController::RegisterType();
  // The content store is shared by the whole process, so its roots are saved and put back. The
  // lambda copies them because this local is gone by the time it runs.
  const std::vector<std::filesystem::path> roots = pf::ContentStore::Shared().Roots();
  pf::ContentStore::Shared().SetRoots({"content"});
  world.AtEnd([roots] { pf::ContentStore::Shared().SetRoots(roots); });
  ColorLookupData::RegisterType();
  const char* path = "content/Assets/GameMain/Scenes/SeasonScene.morva";
  const nlohmann::json doc = nlohmann::json::parse(ReadFile(path), nullptr, false);
  ASSERT_TRUE(doc.is_object() && doc["roots"].is_array());
  const nlohmann::json* holder = nullptr;
  // holder points into doc, which therefore has to stay alive and unchanged until the prefab is
  // built. With several matching roots the last one wins.
  for (const nlohmann::json& root : doc["roots"])
    if (root.value("name", "") == CameraController::kGlobalVolumeNode) holder = &root;
  ASSERT_NE(holder, nullptr);
  std::unique_ptr<pf::Node> templ = pf::PrefabLoader::FromJson(*holder, path);
  ASSERT_NE(templ, nullptr);
  pf::Node* node = pf::Instantiate(*templ);
  auto* data = node->GetComponent<ColorLookupData>();
  auto* volume = node->GetComponent<pf::Volume>();
  ASSERT_NE(data, nullptr);
  ASSERT_NE(volume, nullptr);
  // The own-city look adjusts effect 4 of the same profile.
  EXPECT_GT(volume->profile()->count(), CameraController::kCastleEffect);
  // The step lets the component start, which is when it finds its volume and effect.
  world.Step();
  EXPECT_EQ(data->_volume.Get(), volume);
  ASSERT_NE(data->ColorLookupEffect(), nullptr);
  ASSERT_EQ(data->_datas.size(), 2u);
  for (const ColorData& entry : data->_datas) {
    EXPECT_GT(entry.Duration, 0);
    EXPECT_NE(entry.texture, nullptr);
    EXPECT_FALSE(entry.icon.empty());
  }
  EXPECT_NE(data->_datas[0].texture->name(), data->_datas[1].texture->name());
  // Relies on the scene's own StartTime and durations putting 06:30 inside the first entry.
  data->SetTimeClick(At(6, 30));
  EXPECT_EQ(data->ColorLookupEffect()->texture().texture, data->_datas[0].texture);
  EXPECT_EQ(data->icon(), data->_datas[0].icon);
}

}  // namespace
}  // namespace hm::test
