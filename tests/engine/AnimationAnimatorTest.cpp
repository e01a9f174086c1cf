// The animator: states, transitions and clip events on the manual clock.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/IAnimationEventReceiver.h"
#include "engine/core/Log.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Time.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// The tests build small controllers in code, step time by hand, and check which state is current
// and which clip events reached a listener in which frame. Make puts a Listener and an Animator on
// one new object; the listener records each event and can then run a test's own handler, so a test
// can react to an event the way game code would. A frame lasts 1/60 s, so 60 frames play a clip of
// one second. Where the step size itself matters, tests call Advance on the animator and leave the
// world's clock alone.
struct Heard {
  std::string name;
  unsigned long long frame;
  bool operator==(const Heard&) const = default;
};

// Takes the events it is told to and notes when they came.
class Listener : public MonoBehaviour, public IAnimationEventReceiver {
 public:
  std::vector<Heard> heard;
  std::vector<AnimationEvent> events;
  // Optional. It runs after the event has been recorded, so an event is still in the list when its
  // handler switches the object off.
  std::function<void(const AnimationEvent&)> onEvent;
  bool OnAnimationEvent(const AnimationEvent& e) override {
    heard.push_back({e.functionName, Time::frameCount()});
    events.push_back(e);
    if (onEvent) onEvent(e);
    return true;
  }
  // Leaves out the frame numbers, for tests that care only about order.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& h : heard) out.push_back(h.name);
    return out;
  }
};

// The race countdown: four number clips of one second, each raising
// NumberDisplayed as it ends; the handler hides the countdown after the last.
std::shared_ptr<AnimatorController> CountdownController() {
  auto c = std::make_shared<AnimatorController>();
  c->name = "Countdown";
  const char* states[] = {"Three", "Two", "One", "Go"};
  for (int i = 0; i < 4; ++i) {
    // The clip is named differently from its state, so that a test can tell currentClipName from
    // currentStateName.
    c->AddState(states[i], 1.0f, false, std::string("countdown_") + states[i]);
    // The event sits exactly on the end of the clip, the same moment as the exit move, and has to
    // fire before the state is left.
    c->AddEvent(states[i], 1.0f, "NumberDisplayed");
    // Links each state to the one before it. "Go" gets no way out, so the countdown stops there.
    // "Three" is where it begins, being the first state added.
    if (i > 0) c->AddExitTransition(states[i - 1], states[i]);
  }
  return c;
}

class AnimatorTest : public testing_support::WorldTest {
 protected:
  // The controller is validated first, so a misspelled state or parameter fails here and not as a
  // puzzling result later. A test may call this several times; go and listener then refer to the
  // newest object.
  Animator* Make(std::shared_ptr<AnimatorController> controller) {
    EXPECT_TRUE(controller->Validate().empty());
    go = world->CreateGameObject("Animated");
    listener = go->AddComponent<Listener>();
    return go->AddComponent<Animator>(std::move(controller));
  }
  GameObject* go = nullptr;
  Listener* listener = nullptr;
};

TEST_F(AnimatorTest, CountdownRaisesNumberDisplayedAsEachNumberEnds) {
  Animator* animator = Make(CountdownController());
  int currentCountdown = 0;
  listener->onEvent = [&](const AnimationEvent&) {
    // The events at frames 60, 120 and 180 raise the count to 3. The fourth, at 240, finds it at 3
    // and switches the object off from inside the animator's own callback.
    if (currentCountdown == 3) go->SetActive(false);
    else ++currentCountdown;
  };
  EXPECT_EQ(animator->currentClipName(), "countdown_Three");

  Frames(59);
  EXPECT_TRUE(listener->heard.empty());
  Frames(1);
  EXPECT_EQ(listener->heard, (std::vector<Heard>{{"NumberDisplayed", 60}}));
  EXPECT_EQ(animator->currentStateName(), "Two") << "the next number starts as the last one ends";
  EXPECT_EQ(animator->currentClipName(), "countdown_Two");

  // Runs on to frame 300, a full second past the last number, to show that no fifth event comes.
  Frames(240);
  EXPECT_EQ(listener->heard, (std::vector<Heard>{{"NumberDisplayed", 60},
                                                 {"NumberDisplayed", 120},
                                                 {"NumberDisplayed", 180},
                                                 {"NumberDisplayed", 240}}));
  EXPECT_EQ(currentCountdown, 3);
  EXPECT_FALSE(go->activeSelf());
}

TEST_F(AnimatorTest, EventsPassedInOneLongFrameAllFireInTimeOrder) {
  Animator* animator = Make(CountdownController());
  // Writes into the same list as the listener, which shows two orders at once: eventFired is
  // raised before the receivers are called, and the state is still the one whose clip is ending.
  animator->eventFired.AddListener([&](const AnimationEvent&) {
    listener->heard.push_back({"seen at " + animator->currentStateName(), Time::frameCount()});
  });
  // A single step passes the clip ends at 1.0 and 2.0 s, so two events fire. The remaining 0.5 s
  // is spent in "One", half of its clip.
  world->StepTo(2.5);
  EXPECT_EQ(listener->names(), (std::vector<std::string>{"seen at Three", "NumberDisplayed", "seen at Two",
                                                         "NumberDisplayed"}));
  EXPECT_EQ(animator->currentStateName(), "One");
  EXPECT_NEAR(animator->normalizedTime(), 0.5f, 1e-5f) << "the time left over after each move carries on";
}

TEST_F(AnimatorTest, LoopingClipFiresEachEventOncePerPassWhateverTheFrameRate) {
  struct Case {
    double step;
    int count;
  };
  // Every case adds up to one second, from 60 steps of 1/60 s to a single step of 1 s, so the same
  // five events are due each time.
  const Case cases[] = {{1.0 / 60, 60}, {0.1, 10}, {0.25, 4}, {0.5, 2}, {1.0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE("step " + std::to_string(c.step));
    auto controller = std::make_shared<AnimatorController>();
    controller->AddState("Idle", 0.5f, true);
    controller->AddEvent("Idle", 0.0f, "Begin");
    controller->AddEvent("Idle", 0.25f, "Middle");
    Animator* animator = Make(controller);
    for (int i = 0; i < c.count; ++i) animator->Advance(c.step);
    // Passes at 0, 0.25, 0.5, 0.75 and 1.0 s.
    EXPECT_EQ(listener->names(), (std::vector<std::string>{"Begin", "Middle", "Begin", "Middle", "Begin"}));
    // At 1.2 s the next event, at 1.25 s, is not yet due. The normalized time counts whole passes
    // as well: 1.2 / 0.5 = 2.4.
    animator->Advance(0.2);
    EXPECT_EQ(listener->heard.size(), 5u);
    EXPECT_NEAR(animator->normalizedTime(), 2.4f, 1e-4f);
  }
}

TEST_F(AnimatorTest, TriggerIsConsumedByTheMoveItCauses) {
  auto c = std::make_shared<AnimatorController>();
  c->AddTrigger("Hurt");
  c->AddState("Idle", 1.0f, true);
  c->AddState("Hurt", 0.5f);
  c->AddTransition("Idle", "Hurt", {AnimatorCondition::Trigger("Hurt")});
  c->AddExitTransition("Hurt", "Idle");
  Animator* animator = Make(c);

  animator->SetTrigger("Hurt");
  EXPECT_TRUE(animator->GetBool("Hurt"));
  Frames(1);
  EXPECT_EQ(animator->currentStateName(), "Hurt");
  EXPECT_FALSE(animator->GetBool("Hurt")) << "taking the move uses the trigger up";
  // "Hurt" lasts 0.5 s, which is 30 frames, and then leaves by its exit move.
  Frames(30);
  EXPECT_EQ(animator->currentStateName(), "Idle");
  Frames(60);
  EXPECT_EQ(animator->currentStateName(), "Idle") << "a used trigger fires no second time";

  // Setting and resetting within one frame leaves nothing for the next step to act on.
  animator->SetTrigger("Hurt");
  animator->ResetTrigger("Hurt");
  Frames(1);
  EXPECT_EQ(animator->currentStateName(), "Idle");
}

TEST_F(AnimatorTest, ConditionsPickTheMove) {
  // A fresh controller for each case, so no parameter set in one carries over to the next.
  auto make = [] {
    auto c = std::make_shared<AnimatorController>();
    c->AddBool("run").AddBool("Die").AddFloat("speed").AddInt("pose");
    c->AddState("Idle", 1.0f, true).AddState("Run", 1.0f, true).AddState("Fast", 1.0f, true);
    c->AddState("Slow", 1.0f, true).AddState("Dead", 1.0f).AddState("Pose2", 1.0f);
    c->AddTransition("Idle", "Run", {AnimatorCondition::BoolIs("run", true)});
    c->AddTransition("Idle", "Fast", {AnimatorCondition::FloatGreater("speed", 2)});
    c->AddTransition("Idle", "Slow", {AnimatorCondition::FloatLess("speed", -1)});
    c->AddTransition("Idle", "Pose2", {AnimatorCondition::IntEquals("pose", 2)});
    // This move may start from whatever state is current and is tried before the state's own
    // moves: with "run" and "Die" both true, the result is "Dead", although the move to "Run" was
    // added earlier.
    c->AddAnyStateTransition("Dead", {AnimatorCondition::BoolIs("Die", true)});
    return c;
  };
  struct Case {
    const char* name;
    std::function<void(Animator&)> set;
    const char* expected;
  };
  // The float comparisons are strict, so a speed of exactly 2 does not start "Fast". Setting a
  // parameter that does not exist changes nothing.
  const Case cases[] = {
      {"nothing set", [](Animator&) {}, "Idle"},
      {"bool", [](Animator& a) { a.SetBool("run", true); }, "Run"},
      {"float above", [](Animator& a) { a.SetFloat("speed", 2.5f); }, "Fast"},
      {"float at the threshold", [](Animator& a) { a.SetFloat("speed", 2.0f); }, "Idle"},
      {"float below", [](Animator& a) { a.SetFloat("speed", -3.0f); }, "Slow"},
      {"int", [](Animator& a) { a.SetInteger("pose", 2); }, "Pose2"},
      {"any state first", [](Animator& a) { a.SetBool("run", true); a.SetBool("Die", true); }, "Dead"},
      {"unknown parameter", [](Animator& a) { a.SetBool("fly", true); }, "Idle"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Animator* animator = Make(make());
    c.set(*animator);
    animator->Advance(1.0 / 60);
    EXPECT_EQ(animator->currentStateName(), c.expected);
    animator->Advance(1.0 / 60);
    EXPECT_EQ(animator->currentStateName(), c.expected) << "settled, no move back and forth";
  }
}

TEST_F(AnimatorTest, ExitTimeMoveWaitsForItsConditionAfterTheClipEnds) {
  auto c = std::make_shared<AnimatorController>();
  c->AddBool("done");
  c->AddState("Attack", 1.0f).AddState("Idle", 1.0f, true);
  c->AddExitTransition("Attack", "Idle", 0.75f, {AnimatorCondition::BoolIs("done", true)});
  Animator* animator = Make(c);
  // After 90 frames, or 1.5 s, the exit time of 0.75 is long past, but the move still waits for
  // "done". The normalized time goes on counting beyond 1 although the clip has ended.
  Frames(90);
  EXPECT_EQ(animator->currentStateName(), "Attack");
  EXPECT_NEAR(animator->normalizedTime(), 1.5f, 1e-4f) << "a clip that does not loop holds its end";
  animator->SetBool("done", true);
  Frames(1);
  EXPECT_EQ(animator->currentStateName(), "Idle");

  // With the condition already true, the move comes exactly at the exit time.
  animator->Play("Attack");
  // The exit time of 0.75 s is 45 frames: after 44 the state still holds, and the next frame
  // leaves it.
  Frames(44);
  EXPECT_EQ(animator->currentStateName(), "Attack");
  Frames(1);
  EXPECT_EQ(animator->currentStateName(), "Idle");
}

TEST_F(AnimatorTest, DisabledAnimatorHoldsStillAndDeactivationStartsItOver) {
  auto c = CountdownController();
  // No move uses this parameter. It is there to show when a value survives and when it is reset.
  c->AddBool("run");
  Animator* animator = Make(c);
  Frames(30);
  animator->SetBool("run", true);
  animator->SetEnabled(false);
  Frames(120);
  EXPECT_TRUE(listener->heard.empty());
  EXPECT_EQ(animator->currentStateName(), "Three");
  EXPECT_NEAR(animator->normalizedTime(), 0.5f, 1e-5f);

  animator->SetEnabled(true);
  Frames(30);
  ASSERT_EQ(listener->heard.size(), 1u) << "it carries on where it stopped";
  // 30 frames before the pause, 120 while disabled and 30 after it give frame 180. Only 60 of them
  // counted for the clip.
  EXPECT_EQ(listener->heard[0].frame, 180u);
  EXPECT_TRUE(animator->GetBool("run"));

  // Unlike SetEnabled, switching the whole object off and on drops the state, the time within it
  // and the parameters.
  go->SetActive(false);
  go->SetActive(true);
  EXPECT_EQ(animator->currentStateName(), "Three");
  EXPECT_EQ(animator->normalizedTime(), 0.0f);
  EXPECT_FALSE(animator->GetBool("run")) << "parameters are back to their defaults";
}

TEST_F(AnimatorTest, PlayJumpsToAStateAndItsEventsFollowFromThere) {
  Animator* animator = Make(CountdownController());
  // Starts halfway through the one-second clip, so its end event is due after 30 frames instead of
  // 60.
  animator->Play("Two", 0, 0.5f);
  EXPECT_EQ(animator->currentClipName(), "countdown_Two");
  Frames(29);
  EXPECT_TRUE(listener->heard.empty());
  Frames(1);
  EXPECT_EQ(listener->heard, (std::vector<Heard>{{"NumberDisplayed", 30}}));
  EXPECT_EQ(animator->currentStateName(), "One");

  // An unknown state name is logged, and the current state simply keeps playing.
  animator->Play("Nowhere");
  EXPECT_EQ(animator->currentStateName(), "One");
  EXPECT_TRUE(Log::Contains("cannot play 'Nowhere'", true));
}

TEST_F(AnimatorTest, EventsCarryTheirParametersAndAnUnheardOneIsReported) {
  auto c = std::make_shared<AnimatorController>();
  c->AddState("Throw", 1.0f);
  AnimationEvent release;
  release.time = 0.5f;
  release.functionName = "ReleaseProjectile";
  release.stringParameter = "skull";
  release.intParameter = 1;
  GameObject* skull = world->CreateGameObject("Skull");
  release.objectReferenceParameter = skull;
  c->AddEvent("Throw", release);
  Animator* animator = Make(c);
  Frames(30);
  ASSERT_EQ(listener->events.size(), 1u);
  EXPECT_EQ(listener->events[0].stringParameter, "skull");
  EXPECT_EQ(listener->events[0].intParameter, 1);
  EXPECT_EQ(listener->events[0].objectReferenceParameter.get(), skull);

  // On an object without receivers the event is reported once, not every pass.
  auto loop = std::make_shared<AnimatorController>();
  loop->AddState("Spin", 0.1f, true);
  loop->AddEvent("Spin", 0.05f, "Nobody");
  GameObject* bare = world->CreateGameObject("Bare");
  bare->AddComponent<Animator>(loop);
  // Drops what was logged so far, so that only warnings from the frames below are counted.
  Log::ClearCapture();
  // One second holds ten passes of the 0.1 s clip, so the event comes up ten times for a single
  // warning.
  Frames(60);
  int warnings = 0;
  for (const auto& e : Log::Captured()) {
    if (e.message.find("'Nobody'") != std::string::npos) ++warnings;
  }
  EXPECT_EQ(warnings, 1);
  (void)animator;
}

// Animation events come after every Update of the frame and before LateUpdate.
TEST_F(AnimatorTest, EventsRunBetweenUpdateAndLateUpdate) {
  std::vector<std::string> order;
  class Hooks : public MonoBehaviour {
   public:
    explicit Hooks(std::vector<std::string>& o) : order(o) {}
    // A reference to the test's own list, so that the hooks and the event handler write into one
    // common order.
    std::vector<std::string>& order;
    void Update() override { order.push_back("Update"); }
    void LateUpdate() override { order.push_back("LateUpdate"); }
  };
  auto c = std::make_shared<AnimatorController>();
  c->AddState("Pop", 1.0f);
  // At time 0 the event is due in the very first frame, so one frame is enough to see the whole
  // order.
  c->AddEvent("Pop", 0.0f, "Popped");
  Make(c);
  listener->onEvent = [&](const AnimationEvent&) { order.push_back("event"); };
  // The hooks sit on a different object, created after the animated one. That shows the event
  // waits for the updates of other objects too, not just its own.
  world->CreateGameObject("Later")->AddComponent<Hooks>(order);
  Frames(1);
  EXPECT_EQ(order, (std::vector<std::string>{"Update", "event", "LateUpdate"}));
}

TEST(AnimatorControllerData, ValidateNamesEveryProblem) {
  AnimatorController good = *CountdownController();
  EXPECT_TRUE(good.Validate().empty());

  AnimatorController bad;
  bad.AddBool("run").AddFloat("speed");
  bad.AddState("Idle", 1.0f, true).AddState("Run", -1.0f);
  bad.AddTransition("Idle", "Missing", {AnimatorCondition::BoolIs("run", true)});
  bad.AddTransition("Idle", "Run", {AnimatorCondition::IntEquals("speed", 1)});
  bad.AddTransition("Idle", "Run", {AnimatorCondition::Trigger("jump")});
  bad.AddEvent("Idle", 2.0f, "TooLate");
  bad.SetDefaultState("Walk");
  // The six are: the negative length of "Run", the move to "Missing", an int condition on the
  // float "speed", the undeclared trigger "jump", an event at 2 s in a clip of 1 s, and the
  // default state "Walk", which does not exist.
  EXPECT_EQ(bad.Validate().size(), 6u);
}

}  // namespace
