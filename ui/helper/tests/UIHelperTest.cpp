/*
 * Checks the UI helper's static operations one by one: icon and text formatting, the once-a-day
 * dialog hint, screen and node utilities, canvas picking and dragging, and the Lua bindings over
 * them. Most text tests are tables of input and expected output, with the case named in the
 * failure message. Tests that need time, nodes, services or input build a world or fixture first,
 * since the helper reads those from global state. Prefs, screen size, service hooks, the default
 * style sheet and the TZ variable outlive a single test, so a test that changes one of them puts
 * it back or clears it at its end.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <ctime>
#include <string>
#include <vector>

#include "foundation/entry/tests/ServicesFixture.h"
#include "foundation/events/GameEvents.h"
#include "foundation/records/Troop.h"
#include "platform/framework/EventComponent.h"
#include "platform/lua/LuaCoreExport.h"
#include "platform/lua/LuaState.h"
#include "platform/canvas/CanvasGroup.h"
#include "platform/canvas/PointerEventData.h"
#include "platform/canvas/RichText.h"
#include "platform/canvas/RichTextStyleSheet.h"
#include "platform/canvas/tests/CanvasFixture.h"
#include "platform/engine/Camera.h"
#include "platform/testkit/LogCapture.h"
#include "platform/canvas/HorizontalLayoutGroup.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/VerticalLayoutGroup.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/testkit/TestWorld.h"
#include "platform/tween/Tween.h"
#include "platform/tween/Tweens.h"
#include "platform/engine/Screen.h"
#include "platform/engine/RenderTexture.h"
#include "platform/framework/BaseComponent.h"
#include "platform/framework/Prefs.h"
#include "platform/framework/UIComponent.h"
#include "platform/framework/UIFormLogic.h"
#include "ui/helper/UIHelper.h"
#include "ui/helper/UIHelperServices.h"
#include "ui/lua/LuaEngineExport.h"
#include "ui/lua/LuaRecord.h"

namespace hm {
namespace {

// Tags 1 to 3 each have their own icon. 4 and the out-of-range tags 0 and -1 share pic_server_03,
// so an unknown state still gets a picture. The separator is a single backslash, escaped here.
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

// A hint is silenced while the stored date is today or later, judged by the world clock. Missing
// or unreadable text, including month 13, counts as not silenced, so bad data shows the dialog
// again rather than hiding it.
TEST(UIHelperDailyHint, StoredDateSilencesUntilTheNextDay) {
  pf::World world;
  // Noon UTC of 2023-11-14: that local date from UTC-11 to UTC+11.
  world.clock().SetWallClockSource([] { return int64_t{1699963200000}; });
  // Prefs are shared by the tests of this process, so they are emptied before the cases as well as
  // after them.
  pf::Prefs::DeleteAll();
  struct Case {
    const char* stored;  // nullptr: nothing stored
    bool silenced;
  };
  // The 2022-12-31 row has a later month and day than the clock's 11-14 but an earlier year, so it
  // would catch a comparison that leaves out the year. The 2023-11-15 row shows that a future date
  // silences too.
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
    // Each case starts without the key, so the value stored by the case before cannot decide this
    // one.
    pf::Prefs::DeleteKey("hint");
    if (c.stored) pf::Prefs::SetString("hint", c.stored);
    EXPECT_EQ(UIHelper::IsDailyHintSilenced("hint"), c.silenced);
  }
  EXPECT_EQ(UIHelper::DailyHintToday(), "2023-11-14 00:00:00");
  // An empty key names no hint and therefore silences nothing.
  EXPECT_FALSE(UIHelper::IsDailyHintSilenced(""));
  pf::Prefs::DeleteAll();
}

TEST(UIHelperDialog, WithoutUIServiceOpensNothing) {
  pf::World world;
  pf::Prefs::DeleteAll();
  bool called = false;
  // Id 0 with a silent callback means that nothing opened and nobody answered. A dialog silenced
  // by its daily hint also returns 0 but does call back with true, so the id alone does not tell
  // the two apart.
  EXPECT_EQ(UIHelper::ShowDialog("k", std::nullopt, [&](bool) { called = true; }, std::nullopt, "", std::nullopt,
                                 ProcessEnableType::ENABLE_BOTH, true, false, ""),
            0);
  EXPECT_FALSE(called);
}


// Sets TZ for the scope of a test.
class ScopedZone {
 public:
  // TZ belongs to the whole process, and tzset makes the C library take up the new value. The
  // object must live until the last date conversion of the test.
  explicit ScopedZone(const char* zone) {
    // A later setenv may invalidate the pointer getenv returns, so the old value is copied into
    // saved_ before TZ is overwritten.
    const char* old = std::getenv("TZ");
    had_ = old != nullptr;
    if (had_) saved_ = old;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  // Puts back the old zone, or removes the variable when there was none, then calls tzset again so
  // that later tests convert with the restored zone.
  ~ScopedZone() {
    if (had_) {
      ::setenv("TZ", saved_.c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }

 private:
  // Tells an unset TZ from one set to the empty string; the C library may treat the two
  // differently.
  bool had_ = false;
  std::string saved_;
};

// The dialog under the daily hint on calendar boundaries, with a UI service that opens it.
class UIHelperDailyDialog : public test::ServicesFixture {};

// The zone is fixed to UTC so that each noon timestamp falls on the date written beside it on any
// machine. Services, dialog group and dialog template must all be in place before the first
// ShowDialog, or the cases that expect an open dialog would get id 0.
TEST_F(UIHelperDailyDialog, SkippedOnTheStoredDayAndOpenedOnTheNext) {
  ScopedZone utc("UTC");
  pf::Node* services = pf::Node::Create("Services");
  // The node stays inactive while its components are added, so it becomes active with both of them
  // present.
  services->SetActive(false);
  auto* base = services->AddComponent<pf::BaseComponent>();
  auto* ui = services->AddComponent<pf::UIComponent>();
  services->SetActive(true);
  ui->AddUIGroup(UIHelper::kDialogGroup);
  // Stands in for the real dialog asset: the loader builds this small node with a form logic
  // whenever the dialog's asset name is asked for.
  base->GetAssetLoader().RegisterTemplate(UIHelper::kDialogAsset, [] {
    pf::Node* n = pf::Node::Create("Dialog");
    n->AddComponent<pf::UIFormLogic>();
    return n;
  });
  FillGameEntry();
  pf::Prefs::DeleteAll();
  struct Case {
    const char* stored;
    int64_t askedNoonUtc;  // milliseconds
    bool opens;
  };
  // The rows cover the leap day itself, the step over a year's end, and the step from 28 to 29
  // February. In the last one 02-28 is stored and the clock says 02-29, so the dialog must open.
  const Case cases[] = {
      {"2024-02-29 00:00:00", 1709208000000, false},  // 2024-02-29
      {"2023-12-31 00:00:00", 1704110400000, true},   // 2024-01-01
      {"2024-02-28 00:00:00", 1709208000000, true},   // 2024-02-29
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // The clock keeps this function after the loop iteration ends, so the time is captured by
    // value and not through c.
    world.clock().SetWallClockSource([t = c.askedNoonUtc] { return t; });
    pf::Prefs::SetString("daily.key", c.stored);
    // A list rather than a flag, so that a callback made twice would fail the comparison too.
    std::vector<bool> heard;
    const int id = UIHelper::ShowDialog("k", std::nullopt, [&](bool ok) { heard.push_back(ok); }, std::nullopt, "",
                                        std::nullopt, ProcessEnableType::ENABLE_BOTH, true, true, "daily.key");
    // An opened dialog has a positive id and no answer yet, as nobody has pressed a button. A
    // silenced one is answered true before ShowDialog returns, as if the player had confirmed.
    if (c.opens) {
      EXPECT_GT(id, 0);
      EXPECT_TRUE(heard.empty());
    } else {
      EXPECT_EQ(id, 0);
      EXPECT_EQ(heard, (std::vector<bool>{true}));
    }
  }
  pf::Prefs::DeleteAll();
}

// Below an hour the text is minutes and seconds; from 3600 on hours are put in front. Hours do not
// roll over into days: 90061 is 25 * 3600 + 60 + 1, hence "25:01:01". Negative durations show as
// zero.
TEST(UIHelperTexts, DurationText) {
  struct Case {
    int64_t seconds;
    const char* text;
  };
  for (const Case c : {Case{0, "00:00"}, Case{59, "00:59"}, Case{3599, "59:59"}, Case{3600, "01:00:00"},
                       Case{90061, "25:01:01"}, Case{216000, "60:00:00"}, Case{-5, "00:00"}}) {
    EXPECT_EQ(UIHelper::Seconds_To_HMS(c.seconds), c.text) << c.seconds;
  }
}

// English counts in thousands from 1000 on, Chinese in ten-thousands from 10000 on. Digits are
// cut, not rounded, and a zero decimal is dropped: 1099 is 1.099 thousand, cut to 1.0 and shown as
// "1K", while 9999 gives "9.9K" and not "10K".
TEST(UIHelperTexts, AbbreviatedNumbersByLanguage) {
  struct Case {
    int64_t value;
    const char* en;
    const char* zh;
  };
  // The last rows show where the languages differ for large values. 9998999 keeps its decimal in
  // English ("9998.9K"), but in Chinese its 999.8999 ten-thousands become a bare 999, although
  // 12.3 keeps its decimal. The exact size at which the Chinese decimal goes is not pinned here.
  const Case cases[] = {
      {999, "999", "999"},
      {1000, "1K", "1000"},
      {1050, "1K", "1050"},
      {1099, "1K", "1099"},
      {1100, "1.1K", "1100"},
      {1300, "1.3K", "1300"},
      {2100, "2.1K", "2100"},
      {9999, "9.9K", "9999"},
      {10000, "10K", "1\u4e07"},
      {12345, "12.3K", "1.2\u4e07"},
      {123456, "123.4K", "12.3\u4e07"},
      {9990000, "9990K", "999\u4e07"},
      {9998999, "9998.9K", "999\u4e07"},
      {9999000, "9999K", "999\u4e07"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(UIHelper::AbbreviateNumber(c.value, "en_US"), c.en);
    // French takes the same form as English, so the thousands form is not tied to "en_US".
    EXPECT_EQ(UIHelper::AbbreviateNumber(c.value, "fr_FR"), c.en);
    EXPECT_EQ(UIHelper::AbbreviateNumber(c.value, "zh_CN"), c.zh);
  }
}

TEST(UIHelperTexts, FormatNumberByType) {
  pf::World world;
  // Without a Lua host the language is "en_US".
  EXPECT_EQ(UIHelper::FormatNumber(1500, NumberFormatType::NFT_ABB), "1.5K");
  EXPECT_EQ(UIHelper::FormatNumber(1234567, NumberFormatType::NFT_TS), "1,234,567");
  EXPECT_EQ(UIHelper::FormatNumber(1234567, NumberFormatType::NFT_NONE), "1234567");
  // A type outside the known ones gives an empty string, not the plain number, so a caller passing
  // a wrong type shows a blank label.
  EXPECT_EQ(UIHelper::FormatNumber(1234567, 3), "");
  EXPECT_EQ(UIHelper::FormatNumber(1234567, -1), "");
}

// The sign stays outside the grouping, so -999 has no comma after the minus. INT64_MIN is included
// because its magnitude does not fit in int64_t: simply negating the value before grouping would
// overflow.
TEST(UIHelperTexts, ThousandsSeparator) {
  struct Case {
    int64_t value;
    const char* text;
  };
  for (const Case c : {Case{0, "0"}, Case{999, "999"}, Case{1000, "1,000"}, Case{1234567, "1,234,567"},
                       Case{-1234, "-1,234"}, Case{-999, "-999"},
                       Case{INT64_MIN, "-9,223,372,036,854,775,808"}}) {
    EXPECT_EQ(UIHelper::ThousandsSeparator(c.value), c.text) << c.value;
  }
}

// Seconds since the epoch are written with English names whatever the machine's locale; the UTC
// zone keeps the hours fixed.
TEST(UIHelperTexts, DateFormatsInTheInvariantCulture) {
  ScopedZone utc("UTC");
  struct Case {
    int64_t seconds;
    const char* format;
    const char* text;
  };
  // A single letter selects a whole preset, and the unknown "q" falls back to the same text as
  // "f". In longer patterns unrecognised letters are copied, so "at" survives although "t" alone
  // is a preset. "hh" is the 12-hour clock: 22 becomes 10, and noon (43200) is "12", not "00".
  const Case cases[] = {
      {0, "f", "Thursday, 01 January 1970 00:00"},
      {0, "yyyy-MM-dd HH:mm", "1970-01-01 00:00"},
      {0, "q", "Thursday, 01 January 1970 00:00"},
      {1700000000, "f", "Tuesday, 14 November 2023 22:13"},
      {1700000000, "g", "11/14/2023 22:13"},
      {1700000000, "d", "11/14/2023"},
      {1700000000, "t", "22:13"},
      {1700000000, "hh:mm:ss", "10:13:20"},
      {1700000000, "HH:mm:ss", "22:13:20"},
      {1700000000, "dd.MM.yyyy at HH", "14.11.2023 at 22"},
      {43200, "hh", "12"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UIHelper::ParseTimeToString(c.seconds, c.format), c.text) << c.seconds << " " << c.format;
  }
}

TEST(UIHelperTexts, DateFollowsTheLocalZone) {
  ScopedZone east("UTC-13");  // POSIX sign: 13 hours east of UTC
  // Second 0 is midnight UTC, so a conversion that ignored the local zone would print 00:00:00
  // here instead of 13:00:00.
  EXPECT_EQ(UIHelper::ParseTimeToString(0, "yyyy-MM-dd HH:mm:ss"), "1970-01-01 13:00:00");
}

// A missing troop or one with status 1 gives sendtroop47 without regard to positions. With status
// 0, equal current and city positions give sendtroop45 and everything else gives sendtroop46.
TEST(UIHelperTexts, TroopLocation) {
  auto troop = [](int status, std::optional<std::vector<int32_t>> cur, std::optional<std::vector<int32_t>> city) {
    Troop t;
    t.status = status;
    t.cur_pos = std::move(cur);
    t.city_pos = std::move(city);
    return t;
  };
  EXPECT_EQ(UIHelper::GetTroopLocation(nullptr), "sendtroop47");
  struct Case {
    Troop troop;
    const char* key;
  };
  // The last row holds two equal positions of one coordinate and still expects sendtroop46:
  // equality counts only when both x and y are there. The rows with (3,5) and (4,4) make sure each
  // coordinate is compared.
  const Case cases[] = {
      {troop(1, std::vector<int32_t>{3, 4}, std::vector<int32_t>{3, 4}), "sendtroop47"},
      {troop(0, std::vector<int32_t>{3, 4}, std::vector<int32_t>{3, 4}), "sendtroop45"},
      {troop(0, std::vector<int32_t>{3, 5}, std::vector<int32_t>{3, 4}), "sendtroop46"},
      {troop(0, std::vector<int32_t>{4, 4}, std::vector<int32_t>{3, 4}), "sendtroop46"},
      {troop(0, std::nullopt, std::vector<int32_t>{3, 4}), "sendtroop46"},
      {troop(0, std::vector<int32_t>{3, 4}, std::nullopt), "sendtroop46"},
      {troop(0, std::vector<int32_t>{3}, std::vector<int32_t>{3}), "sendtroop46"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(UIHelper::GetTroopLocation(&cases[i].troop), cases[i].key) << i;
  }
}

TEST(UIHelperIcons, SpriteNamesByTypeAndQuality) {
  // The two quality functions fall back differently: GetBgQuality(0) gives orange, while
  // GetBgBoradQuality(6) gives grey. Merging them into one lookup would change one of the
  // defaults.
  EXPECT_EQ(UIHelper::GetBgQuality(0), "icon_common_quality_orange_02");
  EXPECT_EQ(UIHelper::GetBgQuality(1), "icon_common_quality_grey_02");
  // "biue" is spelled as the helper returns it; the string is a sprite name, so changing it on one
  // side alone breaks the match.
  EXPECT_EQ(UIHelper::GetBgQuality(3), "icon_common_quality_biue_02");
  EXPECT_EQ(UIHelper::GetBgBoradQuality(1), "icon_common_quality_grey_01");
  EXPECT_EQ(UIHelper::GetBgBoradQuality(5), "icon_common_quality_orange_01");
  EXPECT_EQ(UIHelper::GetBgBoradQuality(6), "icon_common_quality_grey_01");
  struct Case {
    int tid;
    const char* icon;
  };
  // Some types share a picture: 3 and 4 both use mainface_105, 2 and 106 both use mainface_113.
  // The mapping therefore cannot be turned round to find a type from its icon.
  for (const Case c : {Case{2, "mainface_113"}, Case{3, "mainface_105"}, Case{4, "mainface_105"},
                       Case{5, "mainface_106"}, Case{6, "mainface_109"}, Case{7, "mainface_107"},
                       Case{8, "mainface_108"}, Case{101, "mainface_101"}, Case{102, "mainface_104"},
                       Case{103, "mainface_111"}, Case{104, "mainface_110"}, Case{105, "mainface_103"},
                       Case{106, "mainface_113"}}) {
    EXPECT_EQ(UIHelper::GetBuidIcon(c.tid), c.icon) << c.tid;
  }
}

// The screen is twice the reference size, so a left inset of 96 pixels becomes 48 units.
TEST(UIHelperScreen, SafeAreaInsetInReferenceUnits) {
  pf::Screen::Reset();
  pf::Screen::SetResolution(3840, 2160);
  pf::Screen::SetSafeArea(pf::Rect{96, 0, 3744, 2160});
  EXPECT_FLOAT_EQ(UIHelper::GetSafeArexMin(), 48.f);
  pf::Screen::Reset();
  EXPECT_FLOAT_EQ(UIHelper::GetSafeArexMin(), 0.f);
  // A zero second argument yields 0 instead of a division by zero.
  EXPECT_FLOAT_EQ(UIHelper::SafeInsetOf(96.f, 0), 0.f);
}

// Both sides are checked: a zero width and a height of 8193 each give null, not a clamped texture,
// so callers must test the result.
TEST(UIHelperScreen, RenderTextureSides) {
  EXPECT_EQ(UIHelper::CreateRenderTexture(0, 10, 24), nullptr);
  EXPECT_EQ(UIHelper::CreateRenderTexture(10, 8193, 24), nullptr);
  auto texture = UIHelper::CreateRenderTexture(8, 16, 24);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->depth(), 24);
}

TEST(UIHelperScreen, IsLoadingAsksTheHook) {
  // The hooks are global, so the test starts from an empty set; without a hook IsLoading answers
  // false.
  UIHelperServices::Set({});
  EXPECT_FALSE(UIHelper::IsLoading());
  bool visible = false;
  UIHelperServices::Hooks hooks;
  // The hook reads visible by reference, so the later change to true shows that the helper asks
  // again on each call and keeps no copy of the answer.
  hooks.IsLoading = [&] { return visible; };
  UIHelperServices::Set(std::move(hooks));
  EXPECT_FALSE(UIHelper::IsLoading());
  visible = true;
  EXPECT_TRUE(UIHelper::IsLoading());
  // Must run before the test ends: the installed hook refers to the local variable visible.
  UIHelperServices::Set({});
}


TEST(UIHelperNodes, ChangeLayerReachesDirectChildrenOnly) {
  pf::TestWorld world;
  pf::Node* root = pf::Node::Create("root");
  pf::Node* child = pf::Node::Create("child", root);
  pf::Node* grandchild = pf::Node::Create("grandchild", child);
  // The grandchild gets a layer other than the one applied below, so an accidental full descent
  // would be noticed.
  grandchild->SetLayer(3);
  UIHelper::ChangeLayer(root, 5);
  EXPECT_EQ(root->layer(), 5);
  EXPECT_EQ(child->layer(), 5);
  EXPECT_EQ(grandchild->layer(), 3);
  UIHelper::ChangeLayer(nullptr, 5);
}

TEST(UIHelperNodes, ActiveFlagsAndScale) {
  pf::TestWorld world;
  pf::Node* node = pf::Node::Create("n");
  // Hiding by size sets the scale to zero and leaves the node active, unlike SetActive below. Code
  // that checks the active flag does not see such a node as hidden.
  UIHelper::SetActiveSize(node, false);
  EXPECT_TRUE(node->activeSelf());
  EXPECT_EQ(node->transform()->localScale(), (pf::Vec3{0, 0, 0}));
  UIHelper::SetActive(node, false);
  EXPECT_FALSE(UIHelper::GetActive(node));
  EXPECT_FALSE(UIHelper::GetActive(nullptr));
  node->transform()->SetLocalPosition(pf::Vec3{1, 2, 3});
  // Besides moving the node back to the origin, this undoes the zero scale left by SetActiveSize.
  UIHelper::ResetTransform(node->transform());
  EXPECT_EQ(node->transform()->localScale(), (pf::Vec3{1, 1, 1}));
  EXPECT_EQ(node->transform()->localPosition(), (pf::Vec3{0, 0, 0}));
}

// Children come before their parent, so inner layouts can be rebuilt before the outer ones that
// depend on their sizes. The root is left out although it has a layout group, and "plain" is left
// out for having none.
TEST(UIHelperNodes, LayoutControllersInPostOrderWithoutRootOrInactiveBranches) {
  pf::TestWorld world;
  auto rect = [](const char* name, pf::Node* parent) {
    return pf::Node::Create(name, parent)->AddComponent<pf::RectTransform>();
  };
  pf::RectTransform* root = rect("root", nullptr);
  root->node()->AddComponent<pf::VerticalLayoutGroup>();
  pf::RectTransform* outer = rect("outer", root->node());
  outer->node()->AddComponent<pf::VerticalLayoutGroup>();
  pf::RectTransform* inner = rect("inner", outer->node());
  inner->node()->AddComponent<pf::HorizontalLayoutGroup>();
  rect("plain", outer->node());
  pf::RectTransform* hidden = rect("hidden", root->node());
  hidden->node()->AddComponent<pf::VerticalLayoutGroup>();
  pf::RectTransform* underHidden = rect("underHidden", hidden->node());
  underHidden->node()->AddComponent<pf::HorizontalLayoutGroup>();
  // Turning off "hidden" leaves the own flag of "underHidden" on, so the walk must stop at the
  // inactive parent; testing each node's own flag while still descending would collect the child.
  hidden->node()->SetActive(false);
  pf::RectTransform* second = rect("second", root->node());
  second->node()->AddComponent<pf::HorizontalLayoutGroup>();

  std::deque<pf::RectTransform*> queue;
  UIHelper::GetLayoutControl(root->node(), queue);
  EXPECT_EQ(queue, (std::deque<pf::RectTransform*>{inner, outer, second}));
  UIHelper::ForceRebuildLayout(nullptr);
}

// The arguments are start alpha, end alpha, duration and delay. The fade already running must be
// killed, or both would write the same alpha; it is killed without completing so that its
// completion callback does not fire for a fade that was cut short.
TEST(UIHelperNodes, CanvasGroupFadeKillsTheRunningFadeWithoutCompletingIt) {
  pf::TestWorld world(0.05f);
  pf::Node* node = pf::Node::Create("menu");
  pf::CanvasGroup* group = node->AddComponent<pf::CanvasGroup>();
  bool oldCompleted = false;
  bool oldKilled = false;
  pf::Tweens::Fade(group, 0.5f, 2.f)->OnComplete([&] { oldCompleted = true; })->OnKill([&] { oldKilled = true; });
  // Four steps of 0.05 s put the old fade 0.2 s into its 2 s, so it is still running when the new
  // one starts.
  world.Frames(4);
  UIHelper::CanvasGroupFade(node, 0, 1, 0.5f, 0.2f);
  EXPECT_TRUE(oldKilled);
  EXPECT_FALSE(oldCompleted);
  // The existing group is reused; a second one on the node would split the alpha between two
  // components.
  EXPECT_EQ(node->GetComponents<pf::CanvasGroup>().size(), 1u);
  world.Frames(3);  // 0.15 s: still waiting
  EXPECT_FLOAT_EQ(group->alpha, 0.f);
  // Fifteen frames in all make 0.75 s, past the 0.2 s delay plus 0.5 s fade.
  world.Frames(12);  // 0.75 s
  EXPECT_FLOAT_EQ(group->alpha, 1.f);

  pf::Node* bare = pf::Node::Create("bare");
  // A node without a group gets one, and the start alpha is there before any frame has run.
  UIHelper::CanvasGroupFade(bare, 0.3f, 1, 0.5f, 0);
  ASSERT_NE(bare->GetComponent<pf::CanvasGroup>(), nullptr);
  EXPECT_FLOAT_EQ(bare->GetComponent<pf::CanvasGroup>()->alpha, 0.3f);
}


class UIHelperEvents : public test::ServicesFixture {};

// InitmapMark is called first but heard last: its event waits for the next frame, while the two
// main face events reach their subscribers inside the call. Code that needs the mark event handled
// must let a frame pass.
TEST_F(UIHelperEvents, MainFaceEventsArriveAtOnceAndTheMarkEventQueues) {
  pf::Node* services = pf::Node::Create("Services");
  pf::EventComponent* bus = services->AddComponent<pf::EventComponent>();
  FillGameEntry();
  std::vector<std::string> heard;
  int key = 0;
  bus->Subscribe(TroopUIStateChange::EventId, pf::EventHandler(&key, [&](void*, pf::BaseEventArgs& e) {
                   heard.push_back(static_cast<TroopUIStateChange&>(e).Isshow() ? "face on" : "face off");
                 }));
  bus->Subscribe(HideMainFaceBottom::EventId, pf::EventHandler(&key, [&](void*, pf::BaseEventArgs& e) {
                   heard.push_back(static_cast<HideMainFaceBottom&>(e).Isshow() ? "bottom on" : "bottom off");
                 }));
  bus->Subscribe(InitMarkArgs::EventId,
                 pf::EventHandler(&key, [&](void*, pf::BaseEventArgs&) { heard.push_back("mark"); }));
  UIHelper::InitmapMark();
  UIHelper::ShowOrHideMainFace(true);
  UIHelper::ShowOrHideMainFaceBottom(false);
  EXPECT_EQ(heard, (std::vector<std::string>{"face on", "bottom off"}));
  worldPtr->Frames(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"face on", "bottom off", "mark"}));
}


// Lua receives the same texts as C++ callers. Enumerations cross as plain numbers, and type 2 here
// selects the abbreviated form, so renumbering that enum would change what scripts get.
TEST(UIHelperLua, ScriptsCallTheHelperUnderItsOwnNames) {
  pf::World world;
  pf::LuaState lua;
  pf::LuaCoreExport::Register(lua);
  UIHelper::RegisterLua(lua);
  pf::LuaResult r = lua.DoString(R"(
      return CS.UIHelper.Seconds_To_HMS(90061), CS.UIHelper.FormatNumber(1100, 2),
             CS.UIHelper.ThousandsSeparator(-1234), CS.UIHelper.GetBuidIcon(2),
             CS.UIHelper.GetServerStateIcon(1), CS.UIHelper.IsLoading())",
                                 "t");
  ASSERT_FALSE(r.failed()) << r.error;
  ASSERT_EQ(r.values.size(), 6u);
  EXPECT_EQ(r.values[0].ToString(), "25:01:01");
  EXPECT_EQ(r.values[1].ToString(), "1.1K");
  EXPECT_EQ(r.values[2].ToString(), "-1,234");
  EXPECT_EQ(r.values[3].ToString(), "mainface_113");
  EXPECT_EQ(r.values[4].ToString(), "Login\\pic_server_00");
  EXPECT_FALSE(r.values[5].ToBoolean());
}

TEST(UIHelperNodes, TextStyleFromTheDefaultSheet) {
  pf::TestWorld world;
  pf::RichText* label = pf::Node::Create("label")->AddComponent<pf::RichText>();
  label->SetText("x");
  // Without a default sheet the call changes nothing and the label keeps its normal style.
  UIHelper::SetTextStyle(label, "Title");  // no sheet yet
  EXPECT_EQ(label->textStyle().name, pf::RichTextStyleSheet::kNormal);
  auto sheet = std::make_shared<pf::RichTextStyleSheet>("styles");
  sheet->AddStyle({"Title", "<b>", "</b>"});
  pf::RichTextStyleSheet::SetDefaultStyleSheet(sheet);
  UIHelper::SetTextStyle(label, "Title");
  EXPECT_EQ(label->styledText(), "<b>x</b>");
  // An unknown style name leaves the style set before in place instead of going back to normal.
  UIHelper::SetTextStyle(label, "Missing");
  EXPECT_EQ(label->styledText(), "<b>x</b>");
  UIHelper::SetTextStyle(nullptr, "Title");
  // The default sheet is global; clearing it lets later tests start without one, as this test
  // does.
  pf::RichTextStyleSheet::SetDefaultStyleSheet(nullptr);
}

// T picks the Lua binding used for the object, so pass the pointer type the script is to see.
// lua_setglobal pops the pushed value, which leaves the stack as it was.
template <typename T>
void SetGlobal(pf::LuaState& lua, const char* name, T* object) {
  pf::LuaStack<T*>::Push(lua.L(), object);
  lua_setglobal(lua.L(), name);
}

// The 1920 x 1080 overlay canvas of the canvas tests.
class UIHelperCanvas : public pf::CanvasFixture {
 protected:
  // Keeps the order of the hits, so the tests can check which node lies on top.
  std::vector<std::string> Names(const std::vector<pf::RaycastResult>& hits) {
    std::vector<std::string> out;
    for (const pf::RaycastResult& hit : hits) out.push_back(hit.node->name());
    return out;
  }
};

TEST_F(UIHelperCanvas, RaycastAllAtThePointerTheFirstTouchBeforeTheMouse) {
  ImageBox("back", canvasNode, {100, 100, 200, 200});
  ImageBox("front", canvasNode, {150, 150, 200, 200});
  // This point lies in "back" alone, while the touch below lies in both images. The mouse stays
  // here during the touch, so seeing "front" proves that the touch was used.
  pf::Input::MoveMouse({120, 120});
  world.Frames(1);
  EXPECT_EQ(Names(UIHelper::CanvasRaycastAll()), (std::vector<std::string>{"back"}));
  // Finger id 3 shows that the first touch in the list is taken, not the finger numbered 0.
  pf::Input::BeginTouch(3, {185, 185});
  world.Frames(1);
  EXPECT_EQ(Names(UIHelper::CanvasRaycastAll()), (std::vector<std::string>{"front", "back"}));
  pf::Input::EndTouch(3);
  // Lets the ended touch leave the input, so that the mouse position counts again.
  world.Frames(2);
  pf::Input::MoveMouse({1000, 1000});
  world.Frames(1);
  EXPECT_TRUE(UIHelper::CanvasRaycastAll().empty());
  pf::Input::MoveMouse({120, 120});
  world.Frames(1);
  pf::DestroyImmediate(events->node());
  EXPECT_TRUE(UIHelper::CanvasRaycastAll().empty()) << "no event system";
}

// Without a press camera the pointer position is taken as x and y on the root's plane, so z comes
// from the root: (300, 200) becomes (300, 200, 50). The dragged node also takes the root's
// rotation.
TEST_F(UIHelperCanvas, DragFollowsThePointerOnTheRootPlane) {
  pf::RectTransform* root = Box("root", canvasNode, {0, 0, 1920, 1080});
  root->SetPosition(pf::Vec3{0, 0, 50});
  root->SetLocalRotation(pf::Quat::Euler(pf::Vec3{0, 0, 30}));
  pf::RectTransform* drag = Box("drag", canvasNode, {0, 0, 10, 10});
  pf::PointerEventData event;
  event.position = {300, 200};
  UIHelper::UpdateDragPosition(root, drag, event);
  EXPECT_EQ(drag->position(), (pf::Vec3{300, 200, 50}));
  EXPECT_EQ(drag->rotation(), root->localRotation());

  // Through the press camera: the screen centre lies on its axis.
  pf::Screen::SetResolution(1920, 1080);
  pf::Camera* camera = pf::Node::Create("UICamera")->AddComponent<pf::Camera>();
  // From here on the position comes from a ray through this camera. The centre pixel's ray runs
  // along the axis and meets the plane at z = 50, hence (0, 0, 50).
  event.pointerPressRaycast.camera = pf::Ref<pf::Camera>(camera);
  event.position = {960, 540};
  UIHelper::UpdateDragPosition(root, drag, event);
  EXPECT_NEAR(drag->position().x, 0.f, 1e-3f);
  EXPECT_NEAR(drag->position().y, 0.f, 1e-3f);
  EXPECT_NEAR(drag->position().z, 50.f, 1e-3f);

  // A plane behind the camera: nothing moves.
  const pf::Vec3 before = drag->position();
  const pf::Quat turned = drag->rotation();
  root->SetPosition(pf::Vec3{0, 0, -50});
  // The root is turned as well, so copying the rotation before finding that the ray misses the
  // plane would show up below.
  root->SetLocalRotation(pf::Quat::Euler(pf::Vec3{0, 0, 60}));
  UIHelper::UpdateDragPosition(root, drag, event);
  EXPECT_EQ(drag->position(), before);
  EXPECT_EQ(drag->rotation(), turned);
  UIHelper::UpdateDragPosition(nullptr, drag, event);
  UIHelper::UpdateDragPosition(root, nullptr, event);
}

// A script may pass a plain table with a position in place of the pointer event. The full-size
// "root" box is no raycast target, so the single hit is "back"; the hits arrive as a Lua sequence
// counted from 1.
TEST_F(UIHelperCanvas, LuaReachesTheCanvasHelpers) {
  ImageBox("back", canvasNode, {100, 100, 200, 200});
  pf::RectTransform* root = Box("root", canvasNode, {0, 0, 1920, 1080});
  pf::RectTransform* drag = Box("drag", canvasNode, {0, 0, 10, 10});
  pf::Input::MoveMouse({120, 120});
  world.Frames(1);
  pf::LuaState lua;
  pf::LuaCoreExport::Register(lua);
  UIHelper::RegisterLua(lua);
  SetGlobal(lua, "root", root);
  SetGlobal(lua, "drag", drag);
  pf::LuaResult r = lua.DoString(R"(
      local hits = CS.UIHelper.CanvasRaycastAll()
      CS.UIHelper.UpdateDragPosition(root, drag, {position = {x = 30, y = 40}})
      return #hits, hits[1].node.name, hits[1].screenPosition.x)",
                                 "t");
  ASSERT_FALSE(r.failed()) << r.error;
  EXPECT_EQ(r.values.at(0).ToInteger(), 1);
  EXPECT_EQ(r.values.at(1).ToString(), "back");
  EXPECT_EQ(drag->position(), (pf::Vec3{30, 40, 0}));
}

TEST(UIHelperLua, AdaptersTakeTheOperationsArguments) {
  pf::TestWorld world;
  pf::Prefs::DeleteAll();
  pf::LogCapture log;
  pf::LuaState lua;
  pf::LuaCoreExport::Register(lua);
  LuaEngineExport::Register(lua);
  UIHelper::RegisterLua(lua);

  // A dialog silenced by its daily hint answers true at once and opens nothing.
  pf::Prefs::SetString("QuickReturnDaily", UIHelper::DailyHintToday());
  // Arguments left out are passed as nil, and the button type is the number 1. The script returns
  // heard right after the call, so the test also proves that the answer comes before ShowDialog
  // returns.
  pf::LuaResult dialog = lua.DoString(R"(
      local heard
      local id = CS.UIHelper.ShowDialog("k", nil, function(ok) heard = ok end, nil, "common_confirm", nil, 1,
                                        true, true, "QuickReturnDaily")
      return id, heard)",
                                      "t");
  ASSERT_FALSE(dialog.failed()) << dialog.error;
  EXPECT_EQ(dialog.values.at(0).ToInteger(), 0);
  EXPECT_TRUE(dialog.values.at(1).ToBoolean());
  pf::Prefs::DeleteAll();

  // Layout controllers are appended to the sequence given.
  pf::Node* rootNode = pf::Node::Create("root");
  rootNode->AddComponent<pf::RectTransform>();
  pf::Node* inner = pf::Node::Create("inner", rootNode);
  inner->AddComponent<pf::RectTransform>();
  inner->AddComponent<pf::VerticalLayoutGroup>();
  SetGlobal(lua, "root", rootNode);
  // The sequence already holds an entry, which must stay at index 1; the helper adds to the
  // caller's own table instead of returning a new one.
  pf::LuaResult layout = lua.DoString(R"(
      local queue = {"first"}
      CS.UIHelper.GetLayoutControl(root, queue)
      return #queue, queue[1], queue[2].gameObject.name)",
                                      "t");
  ASSERT_FALSE(layout.failed()) << layout.error;
  EXPECT_EQ(layout.values.at(0).ToInteger(), 2);
  EXPECT_EQ(layout.values.at(1).ToString(), "first");
  EXPECT_EQ(layout.values.at(2).ToString(), "inner");

  // Render textures, and the asset load without a UI service: the log line, then the failure.
  pf::LuaResult texture = lua.DoString(R"(
      local failed
      CS.UIHelper.LoadAssetAsync("Assets/x.prefab", nil, function(name, status) failed = name .. ":" .. status end, 5)
      return CS.UIHelper.CreateRenderTexture(0, 10, 24) == nil, CS.UIHelper.CreateRenderTexture(8, 16, 24).width, failed)",
                                       "t");
  // A null texture reaches Lua as nil, so scripts can compare it directly. The failure callback
  // has run by the time LoadAssetAsync returns, with the asset name and status 2.
  ASSERT_FALSE(texture.failed()) << texture.error;
  EXPECT_TRUE(texture.values.at(0).ToBoolean());
  EXPECT_EQ(texture.values.at(1).ToInteger(), 8);
  EXPECT_EQ(texture.values.at(2).ToString(), "Assets/x.prefab:2");
  EXPECT_EQ(log.Count("LoadAssetAsync: Assets/x.prefab"), 1u);

  // Troops as record handles or tables.
  Troop idle;
  // Status is left at its default; the sendtroop45 expected below needs it to be 0.
  idle.cur_pos = std::vector<int32_t>{3, 4};
  idle.city_pos = std::vector<int32_t>{3, 4};
  LuaRecord::PushCopy(lua.L(), idle);
  lua_setglobal(lua.L(), "handle");
  pf::LuaResult troops = lua.DoString(R"(
      return CS.UIHelper.GetTroopLocation(nil), CS.UIHelper.GetTroopLocation(handle),
             CS.UIHelper.GetTroopLocation({status = 0, cur_pos = {1, 2}, city_pos = {3, 4}}),
             CS.UIHelper.GetTroopLocation({status = 1}), CS.UIHelper.GetTroopLocation({status = "x"}))",
                                      "t");
  // A table without positions is enough when its status is 1. A status that is not a number gives
  // the same answer as nil, and the script does not fail.
  ASSERT_FALSE(troops.failed()) << troops.error;
  EXPECT_EQ(troops.values.at(0).ToString(), "sendtroop47");
  EXPECT_EQ(troops.values.at(1).ToString(), "sendtroop45");
  EXPECT_EQ(troops.values.at(2).ToString(), "sendtroop46");
  EXPECT_EQ(troops.values.at(3).ToString(), "sendtroop47");
  EXPECT_EQ(troops.values.at(4).ToString(), "sendtroop47");
}

}  // namespace
}  // namespace hm
