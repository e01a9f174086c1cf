// Routines and tasks that wait across frames on the manual clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/MainLoop.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Task.h"
#include "engine/core/Time.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// Adds nothing of its own; it gives the tests a component to start routines on.
class Host : public MonoBehaviour {};

class Routines : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    go = world->CreateGameObject("Host");
    host = go->AddComponent<Host>();
  }
  GameObject* go = nullptr;
  Host* host = nullptr;
  std::vector<std::string> log;
};

TEST_F(Routines, RunsToFirstWaitAtOnceThenResumesOnTheManualClock) {
  // The log is passed as a parameter, not captured. The lambda object is gone when this statement
  // ends, while the parameters live on in the routine's frame. A capture would dangle at the first
  // resume.
  host->StartCoroutine([](std::vector<std::string>& log) -> Routine {
    log.push_back("start " + std::to_string(Time::frameCount()));
    co_await NextFrame();
    log.push_back("next " + std::to_string(Time::frameCount()));
    co_await WaitForSeconds(1.0);
    log.push_back("second " + std::to_string(Time::frameCount()));
  }(log));
  EXPECT_EQ(log, (std::vector<std::string>{"start 0"}));
  Frames(1);
  EXPECT_EQ(log.back(), "next 1");
  // The one-second wait began in frame 1 and takes 60 frames, so it ends in frame 61. This stops
  // one frame short.
  Frames(59);
  EXPECT_EQ(log.size(), 2u) << "one second has not passed at frame 60";
  Frames(1);
  EXPECT_EQ(log.back(), "second 61");
}

// The condition already holds when the first routine starts, yet it resumes only in frame 1. The
// second starts in frame 1, is held through frame 6 and resumes in frame 7, the first frame after
// the flag is set.
TEST_F(Routines, WaitUntilChecksFromTheNextFrame) {
  bool ready = true;
  int resumedAt = -1;
  host->StartCoroutine([](bool& ready, int& resumedAt) -> Routine {
    co_await WaitUntil([&] { return ready; });
    resumedAt = static_cast<int>(Time::frameCount());
  }(ready, resumedAt));
  EXPECT_EQ(resumedAt, -1) << "a wait never ends in the frame it began";
  Frames(1);
  EXPECT_EQ(resumedAt, 1);

  ready = false;
  resumedAt = -1;
  host->StartCoroutine([](bool& ready, int& resumedAt) -> Routine {
    co_await WaitUntil([&] { return ready; });
    resumedAt = static_cast<int>(Time::frameCount());
  }(ready, resumedAt));
  Frames(5);
  EXPECT_EQ(resumedAt, -1);
  ready = true;
  Frames(1);
  EXPECT_EQ(resumedAt, 7);
}

Routine Inner(std::vector<std::string>& log) {
  log.push_back("inner begins");
  co_await WaitForSeconds(0.5);
  log.push_back("inner ends");
}

TEST_F(Routines, AwaitingAnotherRoutineWaitsForItsEnd) {
  host->StartCoroutine([](std::vector<std::string>& log) -> Routine {
    co_await Inner(log);
    log.push_back("outer goes on at " + std::to_string(Time::frameCount()));
  }(log));
  EXPECT_EQ(log, (std::vector<std::string>{"inner begins"}));
  // Half a second is 30 frames. The outer routine goes on in the same frame in which the inner one
  // ends, with no extra frame between them.
  Seconds(0.5);
  EXPECT_EQ(log, (std::vector<std::string>{"inner begins", "inner ends", "outer goes on at 30"}));
}

TEST_F(Routines, DeactivatingOrDestroyingTheOwnerStopsItsRoutines) {
  int ticks = 0;
  auto counter = [](int& ticks) -> Routine {
    for (;;) {
      ++ticks;
      co_await NextFrame();
    }
  };
  host->StartCoroutine(counter(ticks));
  Frames(3);
  // One tick when the routine starts and one in each of the three frames.
  EXPECT_EQ(ticks, 4);
  go->SetActive(false);
  Frames(3);
  go->SetActive(true);
  Frames(3);
  EXPECT_EQ(ticks, 4) << "a routine does not come back with its owner";

  host->StartCoroutine(counter(ticks));
  EXPECT_EQ(ticks, 5);
  // The object is active again here, so it is the destruction alone that stops the second routine.
  world->Destroy(go);
  Frames(3);
  EXPECT_EQ(ticks, 5);
  EXPECT_EQ(world->routines().Count(), 0u);
}

TEST_F(Routines, StartingOnAnInactiveObjectFailsWithAMessage) {
  go->SetActive(false);
  // The co_return is what makes this empty lambda a coroutine. The handle that comes back tests as
  // false.
  auto c = host->StartCoroutine([]() -> Routine { co_return; }());
  EXPECT_FALSE(c);
  EXPECT_TRUE(Log::Contains("Coroutine couldn't be started", true));
}

TEST_F(Routines, StopCoroutineEndsOnlyThatOneAndItsNestedRoutine) {
  int a = 0, b = 0;
  auto loop = [](int& n) -> Routine {
    for (;;) {
      ++n;
      co_await NextFrame();
    }
  };
  // Takes the loop by reference, so the lambda must outlive the routine, as the local above does.
  auto outer = [](int& n, decltype(loop)& loop) -> Routine { co_await loop(n); };
  Coroutine ca = host->StartCoroutine(outer(a, loop));
  host->StartCoroutine(loop(b));
  Frames(2);
  // Stopping the outer routine has to stop the loop it awaits. That leaves a at 1 + 2 = 3, while b
  // goes on to 1 + 2 + 2 = 5.
  host->StopCoroutine(ca);
  Frames(2);
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 5);
  // A stopped routine counts as done even though it never reached its end.
  EXPECT_TRUE(ca.isDone());
}

TEST_F(Routines, EndOfFrameAndFixedUpdateWaits) {
  std::vector<std::string> order;
  host->StartCoroutine([](std::vector<std::string>& order) -> Routine {
    co_await WaitForEndOfFrame();
    order.push_back("end of frame " + std::to_string(Time::frameCount()));
    co_await WaitForFixedUpdate();
    order.push_back("fixed step at " + std::to_string(Time::frameCount()));
  }(order));
  Frames(1);
  // The second wait starts at the end of frame 1, when only 1/60 s has passed, less than one fixed
  // step.
  EXPECT_EQ(order, (std::vector<std::string>{"end of frame 1"}));
  Frames(1);  // 2/60 s passes the first 0.02 s step
  EXPECT_EQ(order.back(), "fixed step at 2");
}

// Puts a second task between the source and the consumer. The await binds tighter than the plus,
// so 1 is added to the result: 41 becomes 42.
Task<int> Answer(TaskCompletionSource<int>& source) { co_return co_await source.task() + 1; }

TEST_F(Routines, TaskContinuationResumesOnTheMainLoopNotInsideTheCompleter) {
  TaskCompletionSource<int> source;
  std::vector<std::string> order;
  auto consumer = [](TaskCompletionSource<int>& source, std::vector<std::string>& order) -> Task<> {
    int v = co_await Answer(source);
    order.push_back("continued with " + std::to_string(v));
  };
  Task<> done = consumer(source, order);
  EXPECT_FALSE(done.isDone());
  // Setting the result must not run the consumer inside this call. It waits for the next frame,
  // and both nested awaits then finish in that one frame.
  source.SetResult(41);
  order.push_back("completer returned");
  EXPECT_EQ(order, (std::vector<std::string>{"completer returned"}));
  Frames(1);
  EXPECT_EQ(order, (std::vector<std::string>{"completer returned", "continued with 42"}));
  EXPECT_TRUE(done.isDone());
}

TEST_F(Routines, TaskWaitsOnGameTimeAndRoutineCanAwaitATask) {
  auto delayed = []() -> Task<std::string> {
    co_await WaitForSeconds(0.25);
    co_return std::string("late");
  };
  Task<std::string> t = delayed();
  std::string got;
  // The task is taken by value, so the routine's frame keeps a handle of its own while it waits.
  host->StartCoroutine([](Task<std::string> t, std::string& got) -> Routine {
    co_await t;
    got = t.result();
  }(t, got));
  Seconds(0.2);
  EXPECT_TRUE(got.empty());
  // The task needs 0.25 s, or 15 frames. The check above came after 12 frames and this one brings
  // the total to 18.
  Seconds(0.1);
  EXPECT_EQ(got, "late");
}

TEST_F(Routines, SuspendedTasksGoAwayWithTheirWorld) {
  TaskCompletionSource<int> never;
  auto waiter = [](TaskCompletionSource<int> s) -> Task<> { co_await s.task(); };
  // The returned task is dropped at once, yet its frame still counts as alive below. A suspended
  // task therefore doesn't depend on its handle, and the restart has to clear it away.
  waiter(never);
  EXPECT_EQ(TaskFrames::Count(), 1u);
  Restart();
  EXPECT_EQ(TaskFrames::Count(), 0u);
}

}  // namespace
