// Tweens: timing, easing, directions, sequences and the count-up.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AlphaTween.h"
#include "engine/animation/ColorTween.h"
#include "engine/animation/NumberTween.h"
#include "engine/animation/PositionTween.h"
#include "engine/animation/RotationTween.h"
#include "engine/animation/ScaleTween.h"
#include "engine/animation/TweenPlayer.h"
#include "engine/animation/TweenSequence.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

class TweenTest : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    go = world->CreateGameObject("Tweened");
  }
  // Adds a new player to the shared object on each call. The test may keep its own pointer to the
  // tween and go on reading it.
  TweenPlayer* Player(std::shared_ptr<Tween> t) { return go->AddComponent<TweenPlayer>(std::move(t)); }
  GameObject* go = nullptr;
};

TEST_F(TweenTest, FinishesOnceOnTheTargetAndPlaysBackToTheStart) {
  auto move = std::make_shared<PositionTween>(go->transform(), Vector3(1, 2, 3), Vector3(11, -2, 3), 1.0f);
  // This curve overshoots on its way, so landing exactly on the target is not a matter of course.
  move->ease = Ease::OutBack;
  int finished = 0;
  move->onFinished.AddListener([&] { ++finished; });
  TweenPlayer* player = Player(move);

  player->PlayForward();
  // One second is 60 frames, so this is halfway.
  Frames(30);
  EXPECT_EQ(finished, 0);
  EXPECT_TRUE(player->isPlaying());
  Frames(30);
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(go->transform()->localPosition(), Vector3(11, -2, 3));
  Frames(60);
  EXPECT_EQ(finished, 1) << "a finished tween stays finished";

  player->PlayBackward();
  Frames(30);
  EXPECT_NE(go->transform()->localPosition(), Vector3(1, 2, 3));
  Frames(30);
  // The finished event is raised at the end of a backward run too, hence 2.
  EXPECT_EQ(finished, 2);
  EXPECT_EQ(go->transform()->localPosition(), Vector3(1, 2, 3));
}

TEST_F(TweenTest, DelayHoldsTheStartAndResetStops) {
  auto grow = std::make_shared<ScaleTween>(go->transform(), Vector3(0), Vector3(2), 0.5f);
  grow->delay = 0.5f;
  TweenPlayer* player = Player(grow);
  // Writes the start value at once, before anything plays.
  player->ResetToBeginning();
  EXPECT_EQ(go->transform()->localScale(), Vector3(0));
  player->PlayForward();
  Frames(29);
  EXPECT_EQ(go->transform()->localScale(), Vector3(0));
  // 29 + 16 = 45 frames are 0.75 s. After the 0.5 s delay, 0.25 s of the 0.5 s tween has run, so
  // the scale is half of 2.
  Frames(16);
  EXPECT_NEAR(go->transform()->localScale().x, 1.0f, 1e-4f);

  player->ResetToBeginning();
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(go->transform()->localScale(), Vector3(0));
  // Long enough for the delay and the tween together, so a reset that failed to stop it would
  // show.
  Frames(60);
  EXPECT_EQ(go->transform()->localScale(), Vector3(0));
}

TEST_F(TweenTest, CountUpWritesWholeNumbersAndLandsExactlyOnItsTotal) {
  std::vector<std::string> texts;
  auto count = std::make_shared<NumberTween>(1234, 98765, 1.3f, [&](double v) {
    texts.push_back(std::to_string(static_cast<long long>(v)));
  });
  count->ease = Ease::OutQuad;
  Player(count)->PlayForward();
  // The count takes 1.3 s, or 78 frames; the rest shows that nothing is written after the total.
  Frames(120);
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.back(), "98765");
  EXPECT_EQ(count->value(), 98765.0);
  // This curve only rises, so a smaller number after a larger one would be a fault in the count.
  for (size_t i = 1; i < texts.size(); ++i) EXPECT_LE(std::stoll(texts[i - 1]), std::stoll(texts[i]));
}

TEST_F(TweenTest, DisabledPlayerHoldsItsTween) {
  // Starts outside the range of 0 to 1, so a setter that was never called would show.
  float alpha = -1;
  auto fade = std::make_shared<AlphaTween>([&](float a) { alpha = a; }, 1.0f, 0.0f, 1.0f);
  TweenPlayer* player = Player(fade);
  player->PlayForward();
  Frames(30);
  EXPECT_NEAR(alpha, 0.5f, 1e-4f);
  player->SetEnabled(false);
  Frames(60);
  EXPECT_NEAR(alpha, 0.5f, 1e-4f);
  // Enabling is enough to go on: the tween keeps its place, and the second half takes the 30
  // frames below.
  player->SetEnabled(true);
  Frames(30);
  EXPECT_EQ(alpha, 0.0f);
}

TEST_F(TweenTest, PlayOnEnableAndPingPongNeverFinish) {
  auto swing = std::make_shared<RotationTween>(go->transform(), Vector3(0, 0, -60), Vector3(0, 0, 60), 1.0f);
  swing->loopType = LoopType::PingPong;
  bool finished = false;
  swing->onFinished.AddListener([&] { finished = true; });
  GameObject* needle = world->CreateGameObject("Needle");
  // The object is inactive while the player is added, so playOnEnable can be set before the player
  // is first enabled.
  needle->SetActive(false);
  auto* player = needle->AddComponent<TweenPlayer>(swing);
  player->playOnEnable = true;
  needle->SetActive(true);
  Frames(90);  // there and halfway back
  // After 1.5 s the swing has gone from -60 to 60 and halfway back, to 0.
  EXPECT_NEAR(swing->currentAngles().z, 0.0f, 1e-3f);
  EXPECT_FALSE(swing->isForward());
  Frames(60);
  // After 2.5 s it has turned again at -60 and is halfway up. The angle is the same as before, so
  // only the direction tells the two apart.
  EXPECT_NEAR(swing->currentAngles().z, 0.0f, 1e-3f);
  EXPECT_TRUE(swing->isForward());
  EXPECT_FALSE(finished);
  EXPECT_TRUE(swing->isPlaying());
}

TEST_F(TweenTest, SequencePlaysItsMembersInTurnBothWays) {
  Color color = Color::Black();
  auto seq = std::make_shared<TweenSequence>();
  seq->Append(std::make_shared<PositionTween>(go->transform(), Vector3(0), Vector3(1, 0, 0), 0.5f));
  // Shares the position with the first member: each must leave its own ends.
  seq->Append(std::make_shared<PositionTween>(go->transform(), Vector3(1, 0, 0), Vector3(1, 5, 0), 0.5f));
  auto tint = std::make_shared<ColorTween>([&](const Color& c) { color = c; }, Color::Black(), Color::White(), 0.5f);
  tint->delay = 0.25f;  // a gap before it
  seq->Append(tint);
  // 0.5 + 0.5 + 0.25 + 0.5: the delay of a member counts towards the length.
  EXPECT_DOUBLE_EQ(seq->length(), 1.75);
  int finished = 0;
  seq->onFinished.AddListener([&] { ++finished; });
  TweenPlayer* player = Player(seq);

  player->ResetToBeginning();
  // The second member starts at x = 1, so its start must not be the one that is left in place
  // here.
  EXPECT_EQ(go->transform()->localPosition(), Vector3(0));
  player->PlayForward();
  Frames(45);  // 0.75 s: in the second member
  EXPECT_NEAR(go->transform()->localPosition().x, 1.0f, 1e-6f);
  EXPECT_NEAR(go->transform()->localPosition().y, 2.5f, 1e-4f);
  EXPECT_EQ(color, Color::Black());
  // 45 + 60 = 105 frames, which is exactly the 1.75 s of the sequence.
  Frames(60);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(go->transform()->localPosition(), Vector3(1, 5, 0));
  EXPECT_EQ(color, Color::White());

  player->PlayBackward();
  Frames(60);  // back to 0.75 s
  EXPECT_NEAR(go->transform()->localPosition().y, 2.5f, 1e-4f);
  // At 0.75 s the run is back before the third member, so the colour must be at its start again.
  EXPECT_EQ(color, Color::Black());
  // Only 45 of these frames are needed to reach the start; the finished event must still come just
  // once.
  Frames(60);
  EXPECT_EQ(finished, 2);
  EXPECT_EQ(go->transform()->localPosition(), Vector3(0));
}

TEST(TweenEasing, EveryCurveStartsAndEndsExactly) {
  const Ease all[] = {Ease::Linear,  Ease::InQuad,    Ease::OutQuad, Ease::InOutQuad, Ease::InCubic,
                      Ease::OutCubic, Ease::InOutCubic, Ease::InSine, Ease::OutSine,   Ease::InOutSine,
                      Ease::InBack,  Ease::OutBack,   Ease::InOutBack, Ease::InBounce, Ease::OutBounce,
                      Ease::InOutBounce};
  for (Ease e : all) {
    // Names the curve by its number when a check in the loop fails.
    SCOPED_TRACE(static_cast<int>(e));
    // Exact comparison on purpose: tweens are expected to land on their ends without a rounding
    // error.
    EXPECT_EQ(Easing::Evaluate(e, 0), 0.0f);
    EXPECT_EQ(Easing::Evaluate(e, 1), 1.0f);
    // Continuous at the ends.
    EXPECT_NEAR(Easing::Evaluate(e, 0.001f), 0.0f, 0.02f);
    EXPECT_NEAR(Easing::Evaluate(e, 0.999f), 1.0f, 0.02f);
  }
  EXPECT_GT(Easing::Evaluate(Ease::OutBack, 0.7f), 1.0f) << "out-back overshoots";
  // The mirror case: this curve first dips below its start.
  EXPECT_LT(Easing::Evaluate(Ease::InBack, 0.2f), 0.0f);
  EXPECT_FLOAT_EQ(Easing::Evaluate(Ease::InOutQuad, 0.5f), 0.5f);
  // 1 - (1 - 0.5)^2 = 0.75, whereas the in-out curve above is symmetrical and passes through 0.5.
  EXPECT_FLOAT_EQ(Easing::Evaluate(Ease::OutQuad, 0.5f), 0.75f);
}

}  // namespace
