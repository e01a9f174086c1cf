/*
 * Tests the order and timing of the events that SkeletonAnimationState sends as animations are
 * set, queued, updated and cleared on numbered tracks. The fixture logs the state's events as
 * text, and each test compares what Take returns after a step. Time moves only through Update, so
 * the step sizes decide exactly when an animation completes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/SkeletonAnimationState.h"

namespace engine::platform {
namespace {

// Every state event as "kind name", in delivery order.
class PlatformSkeletonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto log = [this](const char* kind) {
      return [this, kind](SkeletonTrackEntry& e) { events.push_back(std::string(kind) + " " + e.animationName()); };
    };
    state.start.AddListener(log("start"));
    state.interrupt.AddListener(log("interrupt"));
    state.end.AddListener(log("end"));
    state.complete.AddListener(log("complete"));
    state.dispose.AddListener(log("dispose"));
  }
  // Returns the log and empties it, so each check sees only what happened since the last one.
  // Several tests call it just to discard the events of their setup.
  std::vector<std::string> Take() { return std::exchange(events, {}); }

  // The numbers are lengths in seconds, and the tests' update steps are chosen to match them.
  SkeletonAnimationState state{{{"idle", 1.0}, {"jump", 0.5}, {"win", 2.0}}};
  std::vector<std::string> events;
};

using Events = std::vector<std::string>;

TEST_F(PlatformSkeletonTest, SettingReplacesWithInterruptStartEndDispose) {
  state.SetAnimation(0, "idle", true);
  EXPECT_EQ(Take(), Events{"start idle"});
  state.Update(0.4);
  EXPECT_EQ(Take(), Events{});
  state.SetAnimation(0, "jump", false);
  // The new animation starts before the old one ends, and the old entry is disposed last, so its
  // listeners can still read it.
  EXPECT_EQ(Take(), (Events{"interrupt idle", "start jump", "end idle", "dispose idle"}));
  EXPECT_EQ(state.GetCurrent(0)->animationName(), "jump");
}

TEST_F(PlatformSkeletonTest, LoopsCompleteEachPassAndOneShotsOnce) {
  state.SetAnimation(0, "idle", true);
  state.SetAnimation(1, "jump", false);
  Take();
  // Jump is 0.5 s long and completes here, while idle is halfway through its 1.0 s. The later
  // updates finish idle's first and second passes without completing jump again.
  state.Update(0.5);
  EXPECT_EQ(Take(), Events{"complete jump"});
  state.Update(0.5);
  EXPECT_EQ(Take(), Events{"complete idle"});
  state.Update(1.0);
  EXPECT_EQ(Take(), Events{"complete idle"});
  EXPECT_EQ(state.GetCurrent(1)->animationName(), "jump");  // a finished one-shot holds its track
}

TEST_F(PlatformSkeletonTest, QueuedAnimationTakesOverWhenThePreviousCompletes) {
  state.SetAnimation(0, "jump", false);
  auto* win = state.AddAnimation(0, "win", false);
  ASSERT_NE(win, nullptr);
  Events entryEvents;
  // Listeners on a single entry can be added while it is still queued, and they work alongside the
  // state's own.
  win->start.AddListener([&](SkeletonTrackEntry& e) { entryEvents.push_back("start " + e.animationName()); });
  win->complete.AddListener([&](SkeletonTrackEntry& e) { entryEvents.push_back("complete " + e.animationName()); });
  Take();

  state.Update(0.25);
  EXPECT_EQ(Take(), Events{});
  state.Update(0.5);  // jump ends at 0.5; win gets the other 0.25 s
  EXPECT_EQ(Take(), (Events{"complete jump", "interrupt jump", "start win", "end jump", "dispose jump"}));
  EXPECT_DOUBLE_EQ(state.GetCurrent(0)->trackTime(), 0.25);
  // Win already stands at 0.25, so 1.75 more brings it exactly to its 2.0 s length.
  state.Update(1.75);
  EXPECT_EQ(Take(), Events{"complete win"});
  EXPECT_EQ(entryEvents, (Events{"start win", "complete win"}));
}

TEST_F(PlatformSkeletonTest, EmptyThenNamedRestartsTheAnimationOnTheNextUpdate) {
  // How the skeleton relay component starts its animation.
  state.AddEmptyAnimation(0);
  state.AddAnimation(0, "win", false);
  EXPECT_EQ(Take(), Events{"start <empty>"});
  // The empty animation has no length: it completes at once, and the full 0.1 s goes to win.
  state.Update(0.1);
  EXPECT_EQ(Take(),
            (Events{"complete <empty>", "interrupt <empty>", "start win", "end <empty>", "dispose <empty>"}));
  EXPECT_DOUBLE_EQ(state.GetCurrent(0)->trackTime(), 0.1);
}

TEST_F(PlatformSkeletonTest, ClearingEndsTheCurrentAndDisposesTheQueue) {
  state.SetAnimation(0, "idle", true);
  state.AddAnimation(0, "jump", false);
  state.AddAnimation(0, "win", false, 3.0);
  Take();
  state.ClearTrack(0);
  // Queued entries never started, so they get only a dispose, in queue order, after the current
  // one has ended.
  EXPECT_EQ(Take(), (Events{"end idle", "dispose idle", "dispose jump", "dispose win"}));
  EXPECT_EQ(state.GetCurrent(0), nullptr);
  state.Update(5);
  EXPECT_EQ(Take(), Events{});
}

TEST_F(PlatformSkeletonTest, SettingFromAListenerIsDeliveredAfterPendingEvents) {
  state.complete.AddListener([this](SkeletonTrackEntry& e) {
    // The set call is made while complete is being delivered. Its events wait their turn, and the
    // name check keeps idle's own completions from setting it again.
    if (e.animationName() == "jump") state.SetAnimation(0, "idle", true);
  });
  state.SetAnimation(0, "jump", false);
  Take();
  state.Update(0.5);
  EXPECT_EQ(Take(), (Events{"complete jump", "interrupt jump", "start idle", "end jump", "dispose jump"}));
}

TEST_F(PlatformSkeletonTest, DelayedQueueAndUnknownNames) {
  state.SetAnimation(0, "idle", true);
  state.AddAnimation(0, "jump", false, 0.3);  // 0.3 s after idle started, mid-loop
  Take();
  // A positive delay counts from the start of the previous animation. Idle is cut off 0.3 s into
  // its 1.0 s pass, so no complete event is sent.
  state.Update(0.3);
  EXPECT_EQ(Take(), (Events{"interrupt idle", "start jump", "end idle", "dispose idle"}));

  Log::ClearCapture();
  EXPECT_EQ(state.SetAnimation(0, "dance", false), nullptr);
  EXPECT_TRUE(Log::Contains("Skeleton animation not found: dance"));
  // An unknown name or a negative track gives null, sends no events and leaves the current
  // animation playing.
  EXPECT_EQ(state.AddAnimation(-1, "idle", false), nullptr);
  EXPECT_EQ(Take(), Events{});
  EXPECT_EQ(state.GetCurrent(0)->animationName(), "jump");
}

}  // namespace
}  // namespace engine::platform
