/*
 * Checks the loading screen: its progress queue and bar, percent text, background size, letter
 * wave, and the picture loaded for the next showing. Make creates the form straight from its
 * prefab, without the UI manager, and tests then call SetProgress, Show and Hide and step frames
 * to let the tweens run. Frames last 0.05 s by default, and the expected positions are worked out
 * from that. Show starts the texts and the wave, while Hide puts the form back to its starting
 * state and asks for another background.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "link/tests/GameWorld.h"
#include "foundation/resource/QueuedResourceComponent.h"
#include "platform/engine/Screen.h"

namespace hm::test {
namespace {

constexpr const char* kLoadingPrefab = "Assets/GameMain/UI/Prefabs/LoadingUIForm.prefab";

struct LoadingTest : ::testing::Test {
  ScreensWorld w;
  LoadingUIForm* form = nullptr;

  // The resolution is global, so a size set by one test would otherwise reach the next.
  ~LoadingTest() override { pf::Screen::Reset(); }

  // Creates a further form on each call and points the fixture at the newest. The step runs Start,
  // so the form is set up before a test uses it.
  LoadingUIForm* Make() {
    auto t = pf::PrefabLoader::Load(kLoadingPrefab);
    if (!t) return nullptr;
    pf::Node* n = pf::Instantiate(*t);
    w.Step();  // Start
    form = n->GetComponent<LoadingUIForm>();
    return form;
  }
  std::string Percent() const { return form->m_kText_LoadingValue->text(); }
  float Fill() const { return form->m_kLoadingProgress->fillAmount(); }
};

TEST_F(LoadingTest, SmallAndBackwardStepsAreDropped) {
  ASSERT_NE(Make(), nullptr);
  // 0.005 is too small a step from 0, 0.305 is too small a step from the queued 0.3, and 0.2 goes
  // backward; only 0.3 is kept.
  for (float p : {0.005f, 0.3f, 0.305f, 0.2f}) form->SetProgress(p);
  EXPECT_EQ(form->ProgressQueue(), std::vector<float>{0.3f});
  form->SetProgress(1.0f);
  EXPECT_EQ(form->ProgressQueue(), (std::vector<float>{0.3f, 1.0f}));
}

TEST_F(LoadingTest, BarEasesToEachTargetInTurnWithItsPercent) {
  ASSERT_NE(Make(), nullptr);
  EXPECT_FALSE(form->Visible());
  EXPECT_EQ(Percent(), "0%");
  form->Show();
  EXPECT_TRUE(form->Visible());
  form->SetProgress(0.3f);
  form->SetProgress(1.0f);
  // 0.3 of the bar takes 0.3 s: halfway there after 0.15 s.
  w.Frames(4);
  EXPECT_GT(Fill(), 0.0f);
  EXPECT_LT(Fill(), 0.3f);
  // Eight frames make 0.4 s, past the 0.3 s of the first target, so the second is now running.
  w.Frames(4);
  EXPECT_EQ(form->CurrIdx(), 1);
  EXPECT_GE(Fill(), 0.3f);
  // The remaining 0.7 of the bar needs 0.7 s and twenty frames give 1 s, so the bar is full.
  w.Frames(20);
  EXPECT_FLOAT_EQ(Fill(), 1.0f);
  EXPECT_EQ(Percent(), "100%");
  // The index equals the queue length once no target is left.
  EXPECT_EQ(form->CurrIdx(), 2);

  form->Hide();
  EXPECT_FALSE(form->Visible());
  EXPECT_TRUE(form->ProgressQueue().empty());
  EXPECT_EQ(form->CurrIdx(), 0);
  EXPECT_FLOAT_EQ(Fill(), 0.0f);
  EXPECT_EQ(Percent(), "0%");
}

TEST(LoadingPercent, RoundsTheClampedFill) {
  struct Case {
    float fill;
    const char* text;
  };
  // 0.456 gives 45.6 and rounds up to 46; 1.7 and -0.2 are clamped to 1 and 0 first.
  for (const Case c : {Case{0.456f, "46%"}, Case{0.0f, "0%"}, Case{0.3f, "30%"}, Case{1.0f, "100%"},
                       Case{1.7f, "100%"}, Case{-0.2f, "0%"}}) {
    SCOPED_TRACE(c.fill);
    EXPECT_EQ(LoadingUIForm::PercentText(c.fill), c.text);
  }
}

TEST_F(LoadingTest, BackgroundKeepsTwoToOneAndCoversTheScreen) {
  struct Case {
    int width, height;
    pf::Vec2 size;
  };
  // Width 2340 gives height 1170, which covers 1080. Width 1920 would give only 960, so the height
  // rules and the width becomes 2160. For 2341 the half is cut down to 1170.
  for (const Case c : {Case{2340, 1080, {2340, 1170}}, Case{1920, 1080, {2160, 1080}}, Case{2341, 1080, {2341, 1170}},
                       Case{2160, 1080, {2160, 1080}}}) {
    SCOPED_TRACE(c.width);
    pf::Screen::SetResolution(c.width, c.height);
    ASSERT_NE(Make(), nullptr);
    auto* rect = dynamic_cast<pf::RectTransform*>(form->m_kLoadingTexture->transform());
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->sizeDelta(), c.size);
  }
}

TEST_F(LoadingTest, ShortWordBlanksTheRestAndTheWaveRestartsAfterItsLastLetter) {
  ASSERT_NE(w.BootLua(), nullptr);
  // Replaces the text of one key and passes the others on to the original function, so the tips
  // still resolve.
  w.Lua("local base = LocalizationManager.GetCurLanguageTxt "
        "function LocalizationManager:GetCurLanguageTxt(key, ...) "
        "if key == 'loading_loading' then return 'Lo' end return base(self, key, ...) end");
  ASSERT_NE(Make(), nullptr);
  ASSERT_EQ(form->m_akGameLoadingList.size(), 10u);
  form->Show();  // the language is in: texts apply at once
  EXPECT_TRUE(form->LanguageApplied());
  EXPECT_EQ(form->GameLoading(), "Lo");
  EXPECT_EQ(form->m_akGameLoadingList[0]->text(), "L");
  EXPECT_EQ(form->m_akGameLoadingList[1]->text(), "o");
  // Unused letter slots hold a space, not an empty string.
  for (size_t i = 2; i < 10; ++i) EXPECT_EQ(form->m_akGameLoadingList[i]->text(), " ");
  EXPECT_NE(form->m_kText_GameTips->text().find("loading_discription_"), std::string::npos);

  pf::Transform* second = form->m_akGameLoadingList[1]->transform();
  pf::Transform* last = form->m_akGameLoadingList[9]->transform();
  const float restY = second->localPosition().y;
  const float lastY = last->localPosition().y;
  EXPECT_EQ(form->WaveCount(), 1);
  // Letter 1 starts after 0.1 s and is up at 0.367 s, back at 0.634 s; then the wave restarts.
  w.Frames(7);  // 0.35 s
  // At 0.35 s the letter is almost at its peak, so a margin of 5 is enough to show that it moved.
  EXPECT_GT(second->localPosition().y, restY + 5);
  w.Frames(7);  // 0.7 s
  EXPECT_EQ(form->WaveCount(), 2);
  EXPECT_EQ(last->localPosition().y, lastY);  // beyond the word: never moves

  form->Hide();
  EXPECT_FALSE(form->LanguageApplied());
  EXPECT_EQ(second->localPosition().y, restY);
  // A full second after Hide the wave count and the letter have not changed, so no tween was left
  // running.
  w.Frames(20);
  EXPECT_EQ(form->WaveCount(), 2);
  EXPECT_EQ(second->localPosition().y, restY);
}

// A PNG header of the given size (signature, IHDR length, type and size).
std::string PngHeader(uint32_t width, uint32_t height) {
  // The length is given because the bytes contain zeros, at which a plain literal would be cut
  // off.
  std::string b("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
  for (uint32_t v : {width, height}) {
    // PNG stores numbers with the high byte first: 640 becomes 00 00 02 80.
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<char>((v >> shift) & 0xFF));
  }
  // Depth, colour type, compression, filter, interlace, then the chunk's CRC (not checked).
  return b + std::string("\x08\x02\0\0\0", 5) + std::string(4, '\0');
}

TEST_F(LoadingTest, HideLoadsOnlyAPictureAsTheNextBackground) {
  struct Case {
    bool picture;
  };
  for (const Case c : {Case{true}, Case{false}}) {
    SCOPED_TRACE(c.picture);
    pf::ContentStore store;
    // The test does not know which of the numbered backgrounds Hide will pick, so all four keys
    // get the same content.
    for (int n = 1; n <= 4; ++n) {
      std::string key = LoadingUIForm::BG_IMAGE_STR;
      key.replace(key.find("{0}"), 3, std::to_string(n));
      store.RegisterMemory(key, c.picture ? PngHeader(640, 320) : std::string("not a picture"));
    }
    pf::Addressables assets{store};
    pf::Node* holder = pf::Node::Create("Resources");
    // Kept inactive until the component has its asset source, so it does not become active without
    // one.
    holder->SetActive(false);
    holder->AddComponent<QueuedResourceComponent>()->SetAddressables(&assets);
    holder->SetActive(true);
    GameEntry::InitBuiltinComponents();  // the resource slot reads this service
    ASSERT_NE(Make(), nullptr);
    const std::string before = form->m_kLoadingTexture->textureName();
    // Hide is what requests the next background; the frames after it let the load finish.
    form->Hide();
    w.Frames(10);
    if (c.picture) {
      EXPECT_NE(form->m_kLoadingTexture->textureName().find("Textures/Loading/BG_Loading"), std::string::npos);
      EXPECT_EQ(form->m_kLoadingTexture->textureSize(), (pf::Vec2{640, 320}));
    } else {
      EXPECT_EQ(form->m_kLoadingTexture->textureName(), before);
    }
    // The component points at the assets object of this loop pass, so it has to go before that
    // object does.
    pf::DestroyImmediate(holder);
  }
}

}  // namespace
}  // namespace hm::test
