#include <gtest/gtest.h>

#include <string>

#include "platform/core/World.h"
#include "platform/framework/Prefs.h"
#include "ui/helper/UIHelper.h"

namespace hm {
namespace {

TEST(UIHelperIcons, ServerStateIconByTag) {
  struct Case {
    int tag;
    const char* icon;
  };
  for (const Case c : {Case{1, "Login\\pic_server_00"}, Case{2, "Login\\pic_server_01"}, Case{3, "Login\\pic_server_02"},
                       Case{4, "Login\\pic_server_03"}, Case{0, "Login\\pic_server_03"}, Case{-1, "Login\\pic_server_03"}}) {
    SCOPED_TRACE(c.tag);
    EXPECT_EQ(UIHelper::GetServerStateIcon(c.tag), c.icon);
  }
}

TEST(UIHelperDailyHint, StoredDateSilencesUntilTheNextDay) {
  pf::World world;
  // Noon UTC of 2023-11-14: that local date from UTC-11 to UTC+11.
  world.clock().SetWallClockSource([] { return int64_t{1699963200000}; });
  pf::Prefs::DeleteAll();
  struct Case {
    const char* stored;  // nullptr: nothing stored
    bool silenced;
  };
  const Case cases[] = {
      {nullptr, false},
      {"2023-11-14 00:00:00", true},
      {"2023-11-13 00:00:00", false},
      {"2023-11-15 00:00:00", true},
      {"2022-12-31 00:00:00", false},
      {"not a date", false},
      {"2023-13-01 00:00:00", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "none");
    pf::Prefs::DeleteKey("hint");
    if (c.stored) pf::Prefs::SetString("hint", c.stored);
    EXPECT_EQ(UIHelper::IsDailyHintSilenced("hint"), c.silenced);
  }
  EXPECT_EQ(UIHelper::DailyHintToday(), "2023-11-14 00:00:00");
  EXPECT_FALSE(UIHelper::IsDailyHintSilenced(""));
  pf::Prefs::DeleteAll();
}

TEST(UIHelperDialog, WithoutUIServiceOpensNothing) {
  pf::World world;
  pf::Prefs::DeleteAll();
  bool called = false;
  EXPECT_EQ(UIHelper::ShowDialog("k", std::nullopt, [&](bool) { called = true; }, std::nullopt, "", std::nullopt,
                                 ProcessEnableType::ENABLE_BOTH, true, false, ""),
            0);
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace hm
