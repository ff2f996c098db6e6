// The UI helpers against the running Lua host and configuration tables of the screens.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "foundation/config/GameLanguageConfig.h"
#include "foundation/utility/UT_Helper.h"
#include "link/tests/GameWorld.h"
#include "platform/framework/ServiceRegistry.h"
#include "ui/helper/UIHelper.h"
#include "ui/helper/tests/ConfigTables.h"

namespace hm::test {
namespace {

// Two "role_languages" rows for "zh_CN" (the first wins) and one for "en_US".
std::string LanguageRows() {
  // The row keys 1 to 3 differ from the conf_id values 11 to 13, so an expected 11 proves that the
  // id comes from conf_id. The distinct names show which of the two "zh_CN" rows was chosen.
  return ConfigRows({
      ConfigRow(1, {{"conf_id", 12}, {"name", "English"}, {"display_name", "English"}, {"code", "en_US"}}),
      ConfigRow(2, {{"conf_id", 11}, {"name", "Chinese"}, {"display_name", "Chinese"}, {"code", "zh_CN"}}),
      ConfigRow(3, {{"conf_id", 13}, {"name", "Chinese again"}, {"display_name", "Chinese"}, {"code", "zh_CN"}}),
  });
}

struct UIHelperHostTest : ::testing::Test {
  ScreensWorld w;

  UIHelperHostTest() { UIHelper::InstallGameLanguageHooks(); }
  // The hooks are process-wide, so they are removed before the world they work with is destroyed.
  ~UIHelperHostTest() override { UT_Helper::Set({}); }

  // Needs a booted Lua host. The code is pasted between single quotes, so it must not contain one.
  void UseLanguage(const std::string& code) { w.Lua("LocalizationManager:GetInstance().language = '" + code + "'"); }
};

TEST_F(UIHelperHostTest, LanguageRowOfTheLuaLanguage) {
  ASSERT_NE(w.BootLua(), nullptr);
  UseLanguage("zh_CN");
  // No configuration service yet.
  EXPECT_EQ(UT_Helper::GetGameLanguageConfig(), nullptr);
  // 2 is the id returned when no row can be found, here and for the unknown code "xx" below.
  EXPECT_EQ(UT_Helper::GetGameLanguageConfigID(), 2);

  ConfigTables tables;
  tables.Load(w, w.services, {{"role_languages", LanguageRows()}});
  GameEntry::InitCustomComponents();
  struct Case {
    const char* code;  // nullptr: no Lua host
    const char* row;   // nullptr: none
    int32_t id;
  };
  // The case without a host comes last because it detaches Lua from GameEntry and nothing attaches
  // it again. It falls back to the "en_US" row, unlike an unknown code, which gets no row.
  for (const Case c : {Case{"zh_CN", "Chinese", 11}, Case{"xx", nullptr, 2}, Case{nullptr, "English", 12}}) {
    SCOPED_TRACE(c.code ? c.code : "no Lua host");
    if (c.code) {
      UseLanguage(c.code);
    } else {
      GameEntry::SetLuaComp(nullptr);
    }
    const GameLanguageConfig* row = UT_Helper::GetGameLanguageConfig();
    if (c.row) {
      ASSERT_NE(row, nullptr);
      EXPECT_EQ(row->name, c.row);
    } else {
      EXPECT_EQ(row, nullptr);
    }
    EXPECT_EQ(UT_Helper::GetGameLanguageConfigID(), c.id);
  }
}

TEST_F(UIHelperHostTest, YearTextTakesTheTimeOfDayOnTheTwentyFourHourClock) {
  ASSERT_NE(w.BootLua(), nullptr);
  // The replacement joins the key and its arguments with '|', so the expected text shows each
  // argument and its position without depending on translations.
  w.Lua("LocalizationManager:GetInstance().GetCurLanguageTxt = function(self, key, args) "
        "return key .. '|' .. table.concat(args, '|') end");
  const char* old = std::getenv("TZ");
  // Copied, because the pointer from getenv may become invalid once setenv changes the variable.
  const std::string saved = old ? old : "";
  ::setenv("TZ", "UTC-2", 1);  // POSIX sign: two hours east of UTC
  ::tzset();
  // 11:00:05 UTC is 13:00:05 local time.
  const std::string text = UIHelper::ParseTimeToYear(1'700'046'005);
  // Restored before the check, so later tests see the old zone whatever the result. A variable
  // that was unset is removed again rather than set to an empty string.
  if (old) {
    ::setenv("TZ", saved.c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  ::tzset();
  // 1,700,046,005 is 82,805 seconds, or 23:00:05, after noon UTC of 14 November 2023, hence the
  // 15th. A twelve-hour clock would give 01 instead of 13.
  EXPECT_EQ(text, "login_server_select_title_22|2023|11|15|13:00:05");
}

TEST_F(UIHelperHostTest, AbbreviatedNumbersFollowTheLuaLanguage) {
  ASSERT_NE(w.BootLua(), nullptr);
  struct Case {
    const char* language;  // Lua code for the answer of GetCurLanguageType
    const char* text;
  };
  // Chinese counts in units of ten thousand: 12345 / 10000 gives 1.2. Otherwise the unit is a
  // thousand: 12345 / 1000 gives 12.3K. A nil language is treated like English.
  for (const Case c : {Case{"'zh_CN'", "1.2\u4e07"}, Case{"'en_US'", "12.3K"}, Case{"nil", "12.3K"}}) {
    SCOPED_TRACE(c.language);
    w.Lua(std::string("LocalizationManager:GetInstance().GetCurLanguageType = function() return ") + c.language +
          " end");
    EXPECT_EQ(UIHelper::FormatNumber(12345, NumberFormatType::NFT_ABB), c.text);
  }
}

TEST_F(UIHelperHostTest, ScriptsReachTheHelperThroughTheHost) {
  // Installed before the host starts, so that scripts find CS.UIHelper.
  UIHelper::InstallLuaExport();
  ASSERT_NE(w.BootLua(), nullptr);
  // The inner chunk sets a global and the outer one returns it, which shows that both run in the
  // same Lua state. 61 seconds are 1 minute and 1 second.
  EXPECT_EQ(w.Lua("CS.UIHelper.DoLua(\"probe = CS.UIHelper.Seconds_To_HMS(61)\") return probe"), "01:01");
  pf::LogCapture log;
  // DoLua has to catch the error and log it. If it escaped, w.Lua would record a test failure.
  w.Lua("CS.UIHelper.DoLua(\"error('boom')\")");
  EXPECT_TRUE(log.Contains("[UIHelper.DoLua] "));
  EXPECT_TRUE(log.Contains("boom"));
}

}  // namespace
}  // namespace hm::test
