/*
 * Checks the text entries through which an adapter sets animator parameters, each made of a kind,
 * a name and a value split by bars. The animator keeps a history of the calls it receives, and the
 * tests compare that history and the logged lines with the entries given. Most cases apply a
 * config directly; the last one goes through a manager and a rotation.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Animator.h"
#include "ui/adapt/AnimatorAdapt.h"
#include "ui/adapt/tests/AdaptFixture.h"

namespace hm::test {
namespace {

using Lines = std::vector<std::string>;

class AnimatorAdaptTest : public AdaptFixture {
 protected:
  // An animator without a controller (it takes any parameter) and its adapter.
  AnimatorAdapt* Adapter(pf::Animator*& animator) {
    pf::Node* n = pf::Node::Create("Animated");
    animator = n->AddComponent<pf::Animator>();
    return n->AddComponent<AnimatorAdapt>();
  }
};

TEST_F(AnimatorAdaptTest, EntriesApplyInOrderAndBadOnesAreSkipped) {
  pf::Animator* animator = nullptr;
  AnimatorAdapt* adapt = Adapter(animator);
  AnimatorAdaptConfig config;
  // Three of the six entries are good. The others stand between and after them, so a bad entry
  // must not stop those that follow.
  config.animParams = {"Int|speed|3", "vec|x|1", "bool|on|TRUE", "float|f|abc", "trigger|jump", "int|n"};
  config.animName = "Wave";
  adapt->ApplyConfig(config);
  // Parameters are set in entry order and the state is played last, so it starts with the new
  // values in place.
  EXPECT_EQ(animator->history(), (Lines{"SetInteger speed 3", "SetBool on true", "SetTrigger jump", "Play Wave", "Enter Wave"}));
  EXPECT_EQ(animator->GetInteger("speed"), 3);
  EXPECT_TRUE(animator->GetBool("on"));
  EXPECT_TRUE(animator->IsTriggerSet("jump"));
  EXPECT_EQ(animator->currentState(), "Wave");
  EXPECT_EQ(Count("不支持的类型：vec"), 1);
  EXPECT_EQ(Count("[AnimatorAdapt] Entry 'int|n' lacks parts; skipped."), 1);
  EXPECT_EQ(Count("'float|f|abc'"), 0) << "an unparsable value is skipped quietly";
}

TEST_F(AnimatorAdaptTest, EachEntryForm) {
  struct Case {
    const char* entry;
    Lines history;
    const char* logged;  // a part of the one line it logs, or null
  };
  // The order of the checks shows in the logs. An entry needs two parts before its kind is looked
  // at, then the kind must be known, and only then is a missing value reported; hence 'Vector3|v'
  // is unsupported rather than short. The kind is lowercased first. Numbers may have spaces around
  // them but nothing else left over, and 99999999999 does not fit a 32-bit integer.
  const Case cases[] = {
      {"FLOAT|f|-0.5", {"SetFloat f -0.5"}, nullptr},
      {"float|f|1e2", {"SetFloat f 100"}, nullptr},
      {"float|f|0,5", {}, nullptr},
      {"float|f|nan", {}, nullptr},
      {"int|n| 7 ", {"SetInteger n 7"}, nullptr},
      {"int|n|1.5", {}, nullptr},
      {"int|n|99999999999", {}, nullptr},
      {"bool|b|False", {"SetBool b false"}, nullptr},
      {"bool|b|1", {}, nullptr},
      {"Trigger|go|ignored", {"SetTrigger go"}, nullptr},
      {"int|n|4|extra", {"SetInteger n 4"}, nullptr},
      {"speed", {}, "[AnimatorAdapt] Entry 'speed' lacks parts; skipped."},
      {"trigger", {}, "[AnimatorAdapt] Entry 'trigger' lacks parts; skipped."},
      {"bool|b", {}, "[AnimatorAdapt] Entry 'bool|b' lacks parts; skipped."},
      {"Vector3|v", {}, "不支持的类型：vector3"},
      {"", {}, "[AnimatorAdapt] Entry '' lacks parts; skipped."},
  };
  for (const Case& c : cases) {
    pf::Animator* animator = nullptr;
    AnimatorAdapt* adapt = Adapter(animator);
    // The log keeps growing over the cases, so this marks where the lines of the current one
    // begin.
    const size_t before = world.Logs().size();
    AnimatorAdaptConfig config;
    config.animParams = {c.entry};
    adapt->ApplyConfig(config);
    EXPECT_EQ(animator->history(), c.history) << c.entry;
    const Lines logs = world.Logs();
    const Lines added(logs.begin() + static_cast<long>(before), logs.end());
    if (c.logged) {
      ASSERT_EQ(added.size(), 1u) << c.entry;
      EXPECT_NE(added[0].find(c.logged), std::string::npos) << added[0];
    } else {
      EXPECT_TRUE(added.empty()) << c.entry << ": " << (added.empty() ? "" : added[0]);
    }
  }
}

TEST_F(AnimatorAdaptTest, TheOrientationsSetIsAppliedAtRegistrationAndOnRotation) {
  Portrait();
  MakeManager();
  pf::Node* n = Asleep("Animated");
  auto* animator = n->AddComponent<pf::Animator>();
  auto* adapt = n->AddComponent<AnimatorAdapt>();
  adapt->LandscapeConfig = AnimatorAdaptConfig{{"int|columns|3"}, "Wide"};
  adapt->PortraitConfig = AnimatorAdaptConfig{{"int|columns|1"}, ""};
  n->SetActive(true);
  EXPECT_EQ(animator->GetInteger("columns"), 1);
  Landscape();
  world.Step();
  EXPECT_EQ(animator->GetInteger("columns"), 3);
  EXPECT_EQ(animator->currentState(), "Wide");
}

}  // namespace
}  // namespace hm::test
