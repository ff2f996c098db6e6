/*
 * Checks that volume profiles refuse bad parameter writes, load from JSON together with their
 * lookup texture, and are copied once per Volume. The first test works on a profile built in code,
 * the second on one loaded from an in-memory store.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/assets/ContentStore.h"
#include "platform/assets/tests/TempDir.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/Volume.h"
#include "platform/engine/VolumeProfile.h"

namespace pf {
namespace {

// Index 0 holds the ColorLookup; indices 1 to 4 hold effects with the float values 0, 0.1, 0.2 and
// 0.3, which the tests recompute as 0.1f * index.
std::shared_ptr<VolumeProfile> FiveEffects() {
  auto p = std::make_shared<VolumeProfile>();
  p->Add(std::make_unique<ColorLookup>());
  for (const char* t : {"Tonemapping", "Bloom", "Vignette", "ColorAdjustments"}) {
    auto e = std::make_unique<VolumeEffect>(t);
    for (int i = 0; i < 4; ++i) e->parameters().push_back(VolumeParameter{VolumeParameter::Kind::Float, 0.1f * i, nullptr, false});
    p->Add(std::move(e));
  }
  return p;
}

TEST(VolumeTest, IndicesOutsideTheProfileLogAndChangeNothing) {
  auto profile = FiveEffects();
  struct Case {
    const char* name;
    int effect, parameter;
  };
  const Case cases[] = {{"effect 9 of 5", 9, 0}, {"effect -1", -1, 0}, {"parameter 4 of 4", 4, 4},
                        {"the texture parameter", 0, 0}};
  // 7 occurs nowhere in the profile, so a write that lands on any float of effects 1 to 4 shows up
  // in the loop below.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    EXPECT_FALSE(profile->SetFloat(c.effect, c.parameter, 7.0f));
    EXPECT_EQ(log.Lines().size(), 1u);
    for (int e = 1; e < 5; ++e)
      for (int p = 0; p < 4; ++p) EXPECT_FLOAT_EQ(profile->Effect(e)->GetFloat(p), 0.1f * p);
  }
  // The own-city look: third and fourth parameters of the fifth effect.
  EXPECT_TRUE(profile->SetFloat(4, 2, 0.253f));
  EXPECT_TRUE(profile->SetFloat(4, 3, 0.346f));
  EXPECT_FLOAT_EQ(profile->Effect(4)->GetFloat(2), 0.253f);
  EXPECT_TRUE(profile->Effect(4)->parameters()[3].overrideState);
}

TEST(VolumeTest, ProfilesLoadTheirColourLookupAndVolumesCopyThemOnce) {
  ContentStore store;
  store.RegisterMemory("lut.ptex", Texture2D::Create(4, 2)->EncodeRaw());
  store.RegisterMemory("night.profile.json", R"({"effects": [
      {"type": "Bloom", "parameters": [{"value": 1.5, "override": true}]},
      {"type": "ColorLookup", "parameters": [{"texture": "lut.ptex", "override": true}, {"value": 0.25}]}]})");
  std::shared_ptr<VolumeProfile> shared = VolumeProfile::Load("night.profile.json", store);
  ASSERT_NE(shared, nullptr);
  ColorLookup* lookup = nullptr;
  ASSERT_TRUE(shared->TryGet(lookup));
  ASSERT_NE(lookup->texture().texture, nullptr);
  EXPECT_EQ(lookup->texture().texture->width(), 4);
  EXPECT_FLOAT_EQ(lookup->contribution().value, 0.25f);
  EXPECT_FALSE(lookup->contribution().overrideState);
  // The contribution is capped at 1, so 3 is stored as 1.
  lookup->SetContribution(3.0f);
  EXPECT_FLOAT_EQ(lookup->contribution().value, 1.0f);

  Volume a, b;
  a.sharedProfile = shared;
  b.sharedProfile = shared;
  // The first profile() call makes the volume's own copy and later calls return the same one.
  VolumeProfile* own = a.profile();
  EXPECT_EQ(a.profile(), own);
  own->SetFloat(0, 0, 9.0f);
  EXPECT_FLOAT_EQ(shared->Effect(0)->GetFloat(0), 1.5f);
  // b copies only now, after the write of 9 to a's copy, and still gets 1.5 from the shared
  // profile.
  EXPECT_FLOAT_EQ(b.profile()->Effect(0)->GetFloat(0), 1.5f);
  EXPECT_NE(b.profile(), own);

  // Capturing starts here so that only the effect without a type is counted.
  LogCapture log;
  store.RegisterMemory("bad.profile.json", R"({"effects": [{"parameters": []}]})");
  EXPECT_EQ(VolumeProfile::Load("bad.profile.json", store), nullptr);
  EXPECT_EQ(log.Lines().size(), 1u);
}

}  // namespace
}  // namespace pf
