/*
 * Tests the sound helpers against real sound groups and a real settings file in the test's own
 * directory. A change has to show in the group and in the stored settings, loading has to work in
 * the other direction, and unknown groups must leave both untouched. The remembered music id is
 * static, so it is shared by every test in the process.
 */
#include <gtest/gtest.h>

#include <string>

#include "link/screens/SoundExtension.h"
#include "link/tests/GameWorld.h"

namespace hm::test {
namespace {

struct SoundTest : ::testing::Test {
  ScreensWorld w;
  SoundTest() {
    w.sound->AddSoundGroup("Music");
    w.sound->AddSoundGroup("UISound");
  }
};

TEST_F(SoundTest, ChangesApplyAndAreStoredAtOnce) {
  SoundExtension::SetVolume(*w.sound, "Music", 0.25f);
  SoundExtension::Mute(*w.sound, "UISound", true);
  EXPECT_FLOAT_EQ(SoundExtension::GetVolume(*w.sound, "Music"), 0.25f);
  EXPECT_TRUE(SoundExtension::IsMuted(*w.sound, "UISound"));
  EXPECT_FALSE(SoundExtension::IsMuted(*w.sound, "Music"));

  // Saved to the settings file: a fresh store reads them back.
  pf::Setting reread(w.dir / "settings.json");
  // A second store on the same file sees what was written to disk, not what the component holds in
  // memory.
  ASSERT_TRUE(reread.Load());
  EXPECT_FLOAT_EQ(reread.GetFloat("Setting.MusicVolume"), 0.25f);
  EXPECT_TRUE(reread.GetBool("Setting.UISoundMuted"));
  // Muting stores the mute flag alone; a volume that was never set gets no key.
  EXPECT_FALSE(reread.HasSetting("Setting.UISoundVolume"));
}

TEST_F(SoundTest, InitAppliesOnlyStoredSettings) {
  w.setting->SetFloat("Setting.MusicVolume", 0.4f);
  w.setting->SetBool("Setting.MusicMuted", true);
  // This group has no stored keys, so its 0.7 must survive. A default written over it would show
  // up below.
  w.sound->GetSoundGroup("UISound")->SetVolume(0.7f);
  SoundExtension::InitSoundSettings(*w.sound);
  EXPECT_FLOAT_EQ(w.sound->GetSoundGroup("Music")->Volume(), 0.4f);
  EXPECT_TRUE(w.sound->GetSoundGroup("Music")->Mute());
  EXPECT_FLOAT_EQ(w.sound->GetSoundGroup("UISound")->Volume(), 0.7f);
  EXPECT_FALSE(w.sound->GetSoundGroup("UISound")->Mute());
}

TEST_F(SoundTest, BadGroupsChangeAndStoreNothing) {
  struct Case {
    const char* group;
    const char* warning;
  };
  for (const Case c : {Case{"", "Sound group is invalid."}, Case{"Ghost", "Sound group 'Ghost' is invalid."}}) {
    SCOPED_TRACE(c.group);
    SoundExtension::Mute(*w.sound, c.group, true);
    SoundExtension::SetVolume(*w.sound, c.group, 0.5f);
    // A group that does not exist reads as muted with volume 0; this is not the effect of the Mute
    // call above.
    EXPECT_TRUE(SoundExtension::IsMuted(*w.sound, c.group));
    EXPECT_FLOAT_EQ(SoundExtension::GetVolume(*w.sound, c.group), 0.0f);
    EXPECT_TRUE(w.LogsContain(c.warning));
  }
  EXPECT_EQ(w.setting->Count(), 0u);
  EXPECT_FALSE(std::filesystem::exists(w.dir / "settings.json"));
}

TEST_F(SoundTest, StopMusicStopsTheRememberedPlayOnce) {
  const int id = w.sound->PlaySound("Assets/Art/Sound/Music/BGM_loading_1.wav", "Music");
  SoundExtension::s_MusicSerialId = id;
  SoundExtension::StopMusic(*w.sound);
  // StopMusic also forgets the id, which keeps the static value from leaking into the next test.
  EXPECT_FALSE(SoundExtension::s_MusicSerialId.has_value());
  ASSERT_EQ(w.sound->Plays().size(), 1u);
  EXPECT_TRUE(w.sound->Plays()[0].Stopped);
  SoundExtension::StopMusic(*w.sound);  // nothing remembered: nothing happens
  EXPECT_FALSE(SoundExtension::PlayMusic(*w.sound, 3).has_value());
}

}  // namespace
}  // namespace hm::test
