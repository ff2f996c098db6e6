/*
 * Steps a World by fixed amounts and compares node values, callback logs and weak references with
 * results worked out by hand. The cases cover easing, delay and loops, sequences, killing and
 * completing, clearing from a callback, unscaled time, destroyed targets and look rotations. Most
 * use linear easing, so that the expected value is simply the elapsed share of the way.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/canvas/CanvasGroup.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/World.h"
#include "platform/core/tests/VecExpect.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/Tweens.h"

namespace pf {
namespace {

class TweenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TweenManager::Instance().Clear();
    node = Node::Create("n");
  }
  // Runs while the fixture's world still exists, so no tween is left pointing at this test's
  // objects.
  void TearDown() override { TweenManager::Instance().Clear(); }
  float X() const { return node->transform()->localPosition().x; }
  World world;
  Node* node = nullptr;
};

struct TimedCase {
  const char* name;
  Ease ease;
  float delay;
  int loops;
  Tween::LoopType loopType;
  std::vector<float> xs;  // x after each 0.25 s frame of a 1 s move from 0 to 10
};

class TweenValues : public TweenTest, public ::testing::WithParamInterface<TimedCase> {};

TEST_P(TweenValues, AtFixedTimes) {
  const TimedCase& c = GetParam();
  Tween* t = Tweens::LocalMove(node->transform(), {10, 0, 0}, 1.0f)
                 ->SetEase(c.ease)
                 ->SetDelay(c.delay)
                 ->SetLoops(c.loops, c.loopType);
  Ref<Tween> ref(t);
  for (size_t i = 0; i < c.xs.size(); ++i) {
    world.Step(0.25f);
    EXPECT_NEAR(X(), c.xs[i], 1e-3f) << c.name << " frame " << i + 1;
  }
  // By now the delay and all loops have passed, so the weak reference must read null.
  world.Step(0.25f);
  EXPECT_FALSE(ref) << c.name << ": killed once complete";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TweenValues,
    ::testing::Values(
        TimedCase{"linear", Ease::Linear, 0, 1, Tween::LoopType::Restart, {2.5f, 5, 7.5f, 10}},
        TimedCase{"out_cubic", Ease::OutCubic, 0, 1, Tween::LoopType::Restart, {5.78125f, 8.75f, 9.84375f, 10}},
        TimedCase{"out_sine", Ease::OutSine, 0, 1, Tween::LoopType::Restart, {3.82683f, 7.07107f, 9.23880f, 10}},
        // Overshoots past the end before settling.
        TimedCase{"out_back", Ease::OutBack, 0, 1, Tween::LoopType::Restart, {8.1741f, 10.8770f, 10.6414f, 10}},
        TimedCase{"delayed", Ease::Linear, 0.5f, 1, Tween::LoopType::Restart, {0, 0, 2.5f, 5, 7.5f, 10}},
        TimedCase{"yoyo", Ease::Linear, 0, 2, Tween::LoopType::Yoyo, {2.5f, 5, 7.5f, 10, 7.5f, 5, 2.5f, 0}},
        TimedCase{"restart", Ease::Linear, 0, 2, Tween::LoopType::Restart, {2.5f, 5, 7.5f, 10, 2.5f, 5, 7.5f, 10}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTest, CallbacksRunInOrder) {
  std::vector<std::string> log;
  Tweens::LocalMove(node->transform(), {10, 0, 0}, 0.5f)
      ->SetDelay(0.2f)
      ->OnStart([&] { log.push_back("start"); })
      ->OnUpdate([&] { log.push_back("update"); })
      ->OnComplete([&] { log.push_back("complete"); })
      ->OnKill([&] { log.push_back("kill"); });
  // Still inside the 0.2 s delay, so not even OnStart may have run.
  world.Step(0.1f);
  EXPECT_TRUE(log.empty());
  // These four frames reach 0.9 s, beyond the 0.7 s of delay and play, so the log also shows that
  // nothing runs after the kill.
  world.Run(4, 0.2f);
  EXPECT_EQ(log, (std::vector<std::string>{"start", "update", "update", "update", "complete", "kill"}));
}

TEST_F(TweenTest, StartValuesAreReadWhenTheTweenStarts) {
  Tweens::LocalMove(node->transform(), {10, 0, 0}, 1.0f)->SetEase(Ease::Linear)->SetDelay(0.5f);
  node->transform()->SetLocalPosition({6, 0, 0});  // moved during the delay
  world.Run(2, 0.25f);
  world.Step(0.5f);
  // Half of the way from 6 to 10. A start value read at creation would have given 5.
  EXPECT_NEAR(X(), 8, 1e-4f);
}

TEST_F(TweenTest, SequenceChainsAppendsJoinsIntervalsAndCallbacks) {
  auto* group = node->AddComponent<CanvasGroup>();
  std::vector<std::string> log;
  Sequence* s = Tweens::NewSequence();
  // The moves fill 0 to 1 s and 1 to 2 s. Join starts the fade together with the second move, at 1
  // s, the interval extends the sequence to 2.5 s, and the appended callback sits at that end. The
  // inserted one is placed at 0.5 s without adding length.
  s->Append(Tweens::LocalMove(node->transform(), {10, 0, 0}, 1)->SetEase(Ease::Linear))
      ->Append(Tweens::LocalMove(node->transform(), {-10, 0, 0}, 1)->SetEase(Ease::Linear))
      ->Join(Tweens::Fade(group, 0, 0.5f)->SetEase(Ease::Linear))
      ->AppendInterval(0.5f)
      ->AppendCallback([&] { log.push_back("cue at " + std::to_string(X())); })
      ->InsertCallback(0.5f, [&] { log.push_back("half"); });
  s->OnComplete([&] { log.push_back("done"); });
  EXPECT_FLOAT_EQ(s->duration(), 2.5f);

  world.Step(0.5f);
  EXPECT_NEAR(X(), 5, 1e-4f);
  EXPECT_FLOAT_EQ(group->alpha, 1);
  world.Step(0.75f);  // t = 1.25: the second move starts from 10
  // A quarter of the way from 10 to -10 is 5, the same x as before but from the other move. The
  // fade is halfway through its 0.5 s.
  EXPECT_NEAR(X(), 5, 1e-4f);
  EXPECT_NEAR(group->alpha, 0.5f, 1e-4f);
  world.Step(0.75f);  // t = 2.0
  EXPECT_NEAR(X(), -10, 1e-4f);
  EXPECT_FLOAT_EQ(group->alpha, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"half"}));
  world.Step(0.5f);
  ASSERT_EQ(log.size(), 3u);
  // Only the prefix is compared, because std::to_string adds decimals.
  EXPECT_EQ(log[1].rfind("cue at -10", 0), 0u) << log[1];
  EXPECT_EQ(log[2], "done");
}

TEST_F(TweenTest, SequenceLoopsRestartOrRunBack) {
  Sequence* s = Tweens::NewSequence();
  s->Append(Tweens::LocalMove(node->transform(), {10, 0, 0}, 1)->SetEase(Ease::Linear))
      ->Append(Tweens::LocalMove(node->transform(), {10, 20, 0}, 1)->SetEase(Ease::Linear));
  // One loop lasts 2 s, so the sequence runs forward until 4 s has passed back to the start, then
  // forward again: 0 to 2 s, back until 4 s, forward until 6 s.
  s->SetLoops(3, Tween::LoopType::Yoyo);
  int callbacks = 0;
  world.Step(1.5f);
  EXPECT_EQ(node->transform()->localPosition(), Vec3(10, 10, 0));
  s->AppendCallback([&] { ++callbacks; });  // refused: a sequence changes only before it starts
  world.Step(1.0f);  // t = 2.5: running back in the second loop
  // 2.5 s is 0.5 s into the way back, which mirrors to 1.5 s: the second move is half done, as it
  // was before.
  EXPECT_EQ(node->transform()->localPosition(), Vec3(10, 10, 0));
  world.Step(1.0f);  // t = 3.5
  // Mirrors to 0.5 s, so the first move is half done and y is back at 0.
  EXPECT_EQ(node->transform()->localPosition(), Vec3(5, 0, 0));
  world.Step(1.0f);  // t = 4.5: forward again
  EXPECT_EQ(node->transform()->localPosition(), Vec3(5, 0, 0));
  world.Step(2.0f);
  EXPECT_EQ(node->transform()->localPosition(), Vec3(10, 20, 0));
  EXPECT_EQ(callbacks, 0);

  Sequence* r = Tweens::NewSequence();
  node->transform()->SetLocalPosition({0, 0, 0});
  r->Append(Tweens::LocalMove(node->transform(), {10, 0, 0}, 1)->SetEase(Ease::Linear));
  r->AppendCallback([&] { ++callbacks; });
  r->SetLoops(2);
  world.Step(1.25f);
  // 1.25 s is a quarter into the second loop. Had the start been read again at the loop's
  // beginning, the move would go from 10 to 10 and x would stay there.
  EXPECT_NEAR(X(), 2.5f, 1e-4f);  // restarted from the start value
  world.Step(1.0f);
  // Both loops have ended by 2.25 s, and each one ran the callback once.
  EXPECT_EQ(callbacks, 2);
}

TEST_F(TweenTest, KillStopsWhereItIsAndCompleteJumpsToTheEnd) {
  struct Case {
    const char* name;
    bool complete;
    float x;
    std::vector<std::string> log;
  };
  const Case cases[] = {{"kill", false, 4, {"kill"}}, {"kill_complete", true, 10, {"complete", "kill"}}};
  for (const Case& c : cases) {
    node->transform()->SetLocalPosition({0, 0, 0});
    std::vector<std::string> log;
    Tween* t = Tweens::LocalMove(node->transform(), {10, 0, 0}, 1)
                   ->SetEase(Ease::Linear)
                   ->OnComplete([&] { log.push_back("complete"); })
                   ->OnKill([&] { log.push_back("kill"); });
    Ref<Tween> ref(t);
    // 0.4 s of a 1 s linear move from 0 to 10 leaves x at 4, the value a plain kill must keep.
    world.Run(2, 0.2f);
    t->Kill(c.complete);
    EXPECT_FALSE(ref) << c.name;
    // Enough time for the move to have finished, so a tween that was still running would show in x
    // or in the log.
    world.Run(3, 0.2f);
    EXPECT_NEAR(X(), c.x, 1e-4f) << c.name;
    EXPECT_EQ(log, c.log) << c.name;
  }
}

TEST_F(TweenTest, KillAndCompleteByTargetAndForAll) {
  Node* other = Node::Create("other");
  Tweens::LocalMove(node->transform(), {10, 0, 0}, 1);
  Tweens::Scale(node->transform(), 3.0f, 1);
  Tween* otherMove = Tweens::LocalMove(other->transform(), {10, 0, 0}, 1)->SetEase(Ease::Linear);
  Ref<Tween> otherRef(otherMove);
  Tween* forever = Tweens::LocalRotate(other->transform(), {0, 90, 0}, 1)->SetLoops(-1);
  Ref<Tween> foreverRef(forever);
  world.Step(0.5f);
  // Two because the move and the scale share this transform; the other node's tweens are
  // untouched.
  EXPECT_EQ(Tweens::Kill(node->transform()), 2);
  EXPECT_FALSE(Tweens::IsTweening(node->transform()));
  EXPECT_TRUE(Tweens::IsTweening(other->transform()));

  // Completing all: finite tweens end (an OnComplete may start a new tween, which runs on);
  // infinite ones keep going.
  Ref<Tween> chained;
  otherMove->OnComplete([&] { chained = Tweens::Float(0, 1, 1, [](float) {}); });
  // Only otherMove counts: the endless rotation is skipped, and the tween created by the callback
  // is not in the snapshot being walked.
  EXPECT_EQ(Tweens::CompleteAll(), 1);
  EXPECT_FALSE(otherRef);
  EXPECT_NEAR(other->transform()->localPosition().x, 10, 1e-4f);
  EXPECT_TRUE(foreverRef);
  EXPECT_TRUE(chained);
  // With endless loops there is no end to jump to, so the call has no effect.
  forever->Complete();
  EXPECT_TRUE(foreverRef);
  // The endless rotation and the chained tween.
  EXPECT_EQ(TweenManager::Instance().activeCount(), 2);
  EXPECT_EQ(Tweens::KillAll(), 2);
  EXPECT_EQ(TweenManager::Instance().activeCount(), 0);
}

TEST_F(TweenTest, ClearingFromACallbackStopsEverythingSafely) {
  int updates = 0;
  Ref<Tween> a(Tweens::LocalMove(node->transform(), {10, 0, 0}, 1)->OnUpdate([&] {
    ++updates;
    // Clear is called while the manager is stepping, so the tweens are only dropped and their
    // memory stays until the sweep. The scale tween comes later in the same snapshot and is
    // skipped, and the single update shows that the first one is not stepped again.
    TweenManager::Instance().Clear();
  }));
  Ref<Tween> b(Tweens::Scale(node->transform(), 2.0f, 1));
  world.Run(3, 0.1f);
  EXPECT_EQ(updates, 1);
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
  EXPECT_EQ(TweenManager::Instance().activeCount(), 0);
}

TEST_F(TweenTest, IndependentTweensIgnoreTheTimeScale) {
  auto* img = node->AddComponent<Image>();
  auto* group = node->AddComponent<CanvasGroup>();
  Tweens::FillAmount(img, 0, 1)->SetEase(Ease::Linear);
  Tweens::Fade(group, 0, 1)->SetEase(Ease::Linear)->SetUpdate(true);
  // Scaled frame time is now 0, so the fill stays at 1, while the fade gets 0.5 s of real time and
  // reaches half.
  world.clock().SetTimeScale(0);
  world.Run(2, 0.25f);
  EXPECT_FLOAT_EQ(img->fillAmount(), 1);
  EXPECT_NEAR(group->alpha, 0.5f, 1e-4f);
}

TEST_F(TweenTest, DestroyedTargetKillsItsTweens) {
  auto* rt = Node::Create("ui")->AddComponent<RectTransform>();
  bool completed = false;
  Ref<Tween> anchor(Tweens::AnchorPos(rt, {100, 0}, 1)->OnComplete([&] { completed = true; }));
  Sequence* s = Tweens::NewSequence();
  // The sequence itself has no target; only the scale inside it does. It therefore plays out its 1
  // s after the object is gone.
  s->Append(Tweens::Scale(rt, 2.0f, 1));
  Ref<Tween> seq(s);
  world.Step(0.25f);
  Destroy(rt->node());
  // 1.5 s is longer than either tween would have needed, so a completion callback would have had
  // time to run.
  world.Run(6, 0.25f);
  EXPECT_FALSE(anchor);
  EXPECT_FALSE(seq);  // the sequence ran out harmlessly
  EXPECT_FALSE(completed);
}

TEST_F(TweenTest, LookAtReachesTheLookRotationAtTheEndOnScaledOrRealTime) {
  for (bool realTime : {false, true}) {
    SCOPED_TRACE(realTime ? "real time" : "scaled time");
    // Resets the pose so that both passes turn through the same angle.
    node->transform()->SetPosition({1, 0, 1});
    node->transform()->SetRotation(Quat::identity());
    world.clock().SetTimeScale(realTime ? 0.0f : 1.0f);
    // Behind the node, off to one side.
    const Vec3 target(2, 0, -5);
    const Quat look = Quat::LookRotation(target - Vec3(1, 0, 1));
    Tween* t = Tweens::LookAt(node->transform(), target, 0.2f)->SetUpdate(realTime);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->target(), node->transform());
    world.Step(0.1f);
    // The point lies about 170 degrees from the starting forward. Halfway through, the default
    // OutQuad ease is at 0.75, which leaves roughly 43 degrees: clearly closer, but not there yet.
    EXPECT_GT(Quat::Angle(node->transform()->rotation(), look), 1.0f) << "not before 0.2 s";
    EXPECT_LT(Quat::Angle(node->transform()->rotation(), look), Quat::Angle(Quat::identity(), look));
    world.Step(0.1f);
    EXPECT_LT(Quat::Angle(node->transform()->rotation(), look), 0.01f);
    // Checks the direction itself as well, independently of how the expected quaternion was built.
    ExpectVec(node->transform()->forward(), (target - Vec3(1, 0, 1)).normalized());
  }
  world.clock().SetTimeScale(1.0f);
}

}  // namespace
}  // namespace pf
