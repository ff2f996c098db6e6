/*
 * Shows battle markers in the troop world and follows them from their first trigger, through a
 * delayed one for some ties, to their removal at the end time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/entity/TroopStateData.h"
#include "worldmap/troops/TroopStateLogic.h"
#include "worldmap/troops/tests/TroopWorld.h"

namespace hm::test {
namespace {

std::vector<std::string> Triggers(pf::Animator* a) {
  std::vector<std::string> out;
  for (const std::string& line : a->history()) {
    if (line.rfind("SetTrigger ", 0) == 0) out.push_back(line.substr(11));
  }
  return out;
}

// The marker's offset decides how a tie plays. An angle above 0 starts battletie1 at once; 0 or
// below waits 0.7 s, and 0 then still plays battletie1.
TEST(TroopStateLogicTest, MarkerPlaysItsTriggerAndHidesAtItsEndTime) {
  struct Case {
    const char* name;
    int iswin;
    pf::Vec3 offset;  // the side of the cell the marker stands on
    std::vector<std::string> atShow;
    std::vector<std::string> after;  // 0.8 s later
    bool delayed;
  } cases[] = {
      {"tie, negative angle", 3, {-1, 0, 0}, {}, {"battletie2"}, true},
      {"tie, angle 0", 3, {0, 0, 0}, {}, {"battletie1"}, true},
      {"tie, positive angle", 3, {1, 0, 0}, {"battletie1"}, {"battletie1"}, false},
      {"fought battle", 1, {1, 0, 0}, {"battle"}, {"battle"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TroopWorld w;
    // The end lies 2 s ahead on the real-time clock, leaving room for the delayed trigger before
    // the marker goes.
    const float endtime = TroopData::RealtimeSinceStartup() + 2.0f;
    auto data = std::make_shared<TroopStateData>(-900, c.iswin, endtime);
    data->SetPosition({30, 0, 30});
    data->offsetPosition = c.offset;
    EntityExtension::ShowEntity<TroopStateLogic>(w.entity, kMarkerModel, EntityGroup::Heroes, data);
    ASSERT_TRUE(w.StepUntil([&] { return w.entity->HasEntity(-900); }));
    auto* marker = w.entity->GetEntity<TroopStateLogic>(-900);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->transform()->localPosition(), pf::Vec3(30, 0, 30) + c.offset);
    w.Frames(1);
    EXPECT_EQ(Triggers(marker->Animator()), c.atShow);
    if (c.delayed) {
      // With the frame before, this makes 26 frames or 0.52 s, still short of the delay.
      w.Frames(25);  // 0.5 s
      EXPECT_TRUE(Triggers(marker->Animator()).empty()) << "not before 0.7 s";
    }
    // A delayed case is now at 66 frames, 1.32 s; the others are at 41, about 0.8 s. Both are
    // before the end time.
    w.Frames(40);
    EXPECT_EQ(Triggers(marker->Animator()), c.after) << "set once";
    EXPECT_TRUE(w.entity->HasEntity(-900));
    ASSERT_TRUE(w.StepUntil([&] { return !w.entity->HasEntity(-900); }));
    EXPECT_GT(TroopData::RealtimeSinceStartup(), endtime);
    // The marker may outlive its end by a few frames, but by less than 0.1 s.
    EXPECT_LT(TroopData::RealtimeSinceStartup(), endtime + 0.1f);
  }
}

}  // namespace
}  // namespace hm::test
