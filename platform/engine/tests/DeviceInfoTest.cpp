/*
 * Checks how locale names map to languages and what the device queries return, both from the host
 * and with overrides in place. Overrides are static, so the test that sets them also clears them.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/DeviceInfo.h"

namespace pf {
namespace {

TEST(DeviceInfoTest, LocaleNamesGiveTheirSystemLanguage) {
  // Encoding suffix and separator make no difference. For Chinese the region picks the script, and
  // a bare "zh" stays plain Chinese.
  const struct {
    const char* locale;
    SystemLanguage language;
  } cases[] = {
      {"en_US.UTF-8", SystemLanguage::English},  {"de_DE", SystemLanguage::German},
      {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified}, {"zh_TW", SystemLanguage::ChineseTraditional},
      {"zh", SystemLanguage::Chinese},           {"pt-BR", SystemLanguage::Portuguese},
      {"nb_NO", SystemLanguage::Norwegian},      {"C", SystemLanguage::Unknown},
      {"POSIX", SystemLanguage::Unknown},        {"", SystemLanguage::Unknown},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    EXPECT_EQ(DeviceInfo::LanguageOfLocale(c.locale), c.language);
  }
}

TEST(DeviceInfoTest, OverridesReplaceOnlyTheValuesTheyHold) {
  // Read before the overrides are set, to compare with later.
  const int processors = DeviceInfo::ProcessorCount();
  const std::string id = DeviceInfo::DeviceUniqueIdentifier();
  DeviceInfo::Overrides o;
  o.systemMemorySize = 6144;
  o.deviceModel = "Test Phone";
  DeviceInfo::SetOverrides(o);
  EXPECT_EQ(DeviceInfo::SystemMemorySize(), 6144);
  EXPECT_EQ(DeviceInfo::DeviceModel(), "Test Phone");
  // Not set in the overrides, so the host's value must still come through.
  EXPECT_EQ(DeviceInfo::ProcessorCount(), processors);
  DeviceInfo::ClearOverrides();
  EXPECT_NE(DeviceInfo::DeviceModel(), "Test Phone");
  EXPECT_EQ(DeviceInfo::DeviceUniqueIdentifier(), id);
}

TEST(DeviceInfoTest, HostValuesArePlausible) {
  EXPECT_GT(DeviceInfo::SystemMemorySize(), 0);
  EXPECT_GE(DeviceInfo::ProcessorCount(), 1);
  const std::string id = DeviceInfo::DeviceUniqueIdentifier();
  // 32 lowercase hex digits, the length of a 128-bit value.
  EXPECT_EQ(id.size(), 32u);
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
}

}  // namespace
}  // namespace pf
