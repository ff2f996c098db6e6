/*
 * Checks that values saved through the static Prefs store survive a reopen and stay apart from a
 * Setting file holding the same key. Prefs::Open chooses the backing file for the calls after it,
 * so the order is open, write, save, reopen, read.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/framework/Prefs.h"
#include "platform/framework/Setting.h"

namespace pf {
namespace {

TEST(PrefsTest, PersistsInItsOwnFileApartFromSettings) {
  auto dir = std::filesystem::temp_directory_path() / ("hm_prefs_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  Prefs::Open(dir / "prefs.json");
  Prefs::DeleteAll();
  Prefs::SetInt("QualityLevel.1", 3);
  Prefs::SetFloat("Setting.SFXVolume", 0.75f);
  Prefs::SetString("CurrentLanguageType", "en_US");
  ASSERT_TRUE(Prefs::Save());

  // This store puts 9 under the key that holds 3 in Prefs, so a mix-up would read 9 below.
  Setting setting(dir / "settings.json");
  setting.SetInt("QualityLevel.1", 9);
  ASSERT_TRUE(setting.Save());

  Prefs::Open(dir / "prefs.json");  // reload from disk
  EXPECT_EQ(Prefs::GetInt("QualityLevel.1"), 3);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("Setting.SFXVolume"), 0.75f);
  EXPECT_EQ(Prefs::GetString("CurrentLanguageType"), "en_US");
  EXPECT_EQ(Prefs::GetString("missing", "dflt"), "dflt");
  Prefs::DeleteKey("CurrentLanguageType");
  EXPECT_FALSE(Prefs::HasKey("CurrentLanguageType"));
  Prefs::Open({});
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace pf
