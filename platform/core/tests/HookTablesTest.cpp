/*
 * Registers a small table of hooks and checks how HookTables reports it, both as a full list and
 * as the names still unfilled. The tests set the flags first and then ask, so the answers must
 * follow the current values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/HookTables.h"

namespace pf {
namespace {

// A table of three entries: one start-up fills, one a later subsystem fills, one that is
// filled later but already set.
bool g_Open = false;
bool g_Camera = false;
bool g_Trial = true;

std::vector<HookTables::Entry> ProbeSample() {
  return {{"Open", g_Open}, {"Camera", g_Camera, "the world camera"}, {"Trial", g_Trial, "trial mode"}};
}

// Runs during initialisation of the globals, so the table is registered before the tests ask for
// it.
const bool kListed = HookTables::Add("SampleHooks", &ProbeSample);

// Searching by name keeps the checks independent of entries from other tables.
bool Contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(HookTablesTest, UnfilledNamesTheUnsetEntriesNotFilledLater) {
  ASSERT_TRUE(kListed);
  struct Case {
    bool open, camera;
    bool openUnfilled;
  } cases[] = {{false, false, true}, {true, false, false}, {false, true, true}};
  for (const Case& c : cases) {
    g_Open = c.open;
    g_Camera = c.camera;
    const std::vector<std::string> unfilled = HookTables::Unfilled();
    EXPECT_EQ(Contains(unfilled, "SampleHooks.Open"), c.openUnfilled) << c.open << c.camera;
    // An entry with a filledLater text is left out of Unfilled even while its flag is false.
    EXPECT_FALSE(Contains(unfilled, "SampleHooks.Camera"));
    EXPECT_FALSE(Contains(unfilled, "SampleHooks.Trial"));
  }
}

TEST(HookTablesTest, ListReportsEachEntryOnceWithItsState) {
  g_Open = true;
  g_Camera = false;
  // Adding the same table again changes nothing.
  HookTables::Add("SampleHooks", &ProbeSample);
  std::vector<HookTables::Hook> sample;
  for (const HookTables::Hook& h : HookTables::List()) {
    // rfind with position 0 matches only at the start, making this a prefix test.
    if (h.name.rfind("SampleHooks.", 0) == 0) sample.push_back(h);
  }
  ASSERT_EQ(sample.size(), 3u);
  EXPECT_EQ(sample[0].name, "SampleHooks.Open");
  EXPECT_TRUE(sample[0].set);
  EXPECT_EQ(sample[1].name, "SampleHooks.Camera");
  EXPECT_FALSE(sample[1].set);
  EXPECT_EQ(sample[1].filledLater, "the world camera");
  EXPECT_TRUE(sample[2].set);
}

}  // namespace
}  // namespace pf
