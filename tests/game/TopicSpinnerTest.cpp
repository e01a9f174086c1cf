// The topic wheel: its angle arithmetic, how it is filled from the content,
// and one whole spin on the manual clock.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/content/APIManager.h"
#include "game/content/TopicSpinner.h"
#include "tests/game/ContentTestSupport.h"
#include "tests/support/TestWorld.h"
#include "ui/shell/UiKit.h"

namespace {

using content_test::Row;

// The whole degrees of a section are 360 divided by the count with the remainder dropped: 360 / 7
// = 51, leaving 3 degrees over. A count of zero or less gives 0 instead of dividing.
TEST(TopicSpinnerArithmetic, DegreesPerSectionUseIntegerDivision) {
  struct Case {
    int sections;
    float degrees;
  } cases[] = {{6, 60}, {8, 45}, {7, 51}, {1, 360}, {0, 0}, {-3, 0}};
  for (const auto& c : cases) EXPECT_EQ(TopicSpinner::TotalAngleFor(c.sections), c.degrees) << c.sections;
}

// Each step turns the wheel half a section, so an odd count can stop between two. For 17 steps of
// 30 degrees: 510 - 360 = 150, which is no multiple of 60, so another 30 brings it to 180.
TEST(TopicSpinnerArithmetic, SpinsEndOnASectionOrThePartAfterIt) {
  struct Case {
    int randVal;
    float totalAngle;
    int finalAngle;
  } cases[] = {
      {16, 60, 120},   // eight whole sections, 480 degrees
      {17, 60, 180},   // half a section over: pushed on to the next
      {159, 60, 120},  // 4770 degrees (90 past 13 turns), half over → 120
      {24, 60, 0},     // exactly two turns
      {16, 51, 74},    // 408 → 48, off every section, so on by 25.5 → 73.5 → 74
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TopicSpinner::FinalAngleAfter(c.randVal, c.totalAngle), c.finalAngle)
        << c.randVal << " × " << c.totalAngle;
  }
}

// Only an exact multiple of the section angle names a section, and its index must be below the
// count. 357 is 7 × 51, but index 7 does not exist among seven sections, so it gives -1 just as 74
// does.
TEST(TopicSpinnerArithmetic, SectionAtAnAngle) {
  EXPECT_EQ(TopicSpinner::SectionAt(120, 60, 6), 2);
  EXPECT_EQ(TopicSpinner::SectionAt(0, 60, 6), 0);
  EXPECT_EQ(TopicSpinner::SectionAt(300, 60, 6), 5);
  // Seven sections of 51 degrees leave 3 degrees that belong to none.
  EXPECT_EQ(TopicSpinner::SectionAt(74, 51, 7), -1);
  EXPECT_EQ(TopicSpinner::SectionAt(357, 51, 7), -1);
  EXPECT_EQ(TopicSpinner::SectionAt(306, 51, 7), 6);
}

TEST(TopicSpinnerArithmetic, RoundingHalvesGoToEven) {
  EXPECT_EQ(TopicSpinner::RoundedAngle(120.5f), 120);
  EXPECT_EQ(TopicSpinner::RoundedAngle(121.5f), 122);
  EXPECT_EQ(TopicSpinner::RoundedAngle(359.6f), 0);
  EXPECT_EQ(TopicSpinner::RoundedAngle(-60), 300);
  EXPECT_EQ(TopicSpinner::RoundedAngle(720 + 61), 61);
}

TEST(TopicSpinnerArithmetic, TheWheelSlowsDownInStages) {
  const float dt = 1.0f / 60.0f, start = dt * 0.0002f;
  // randVal 100: the stages begin after steps 20, 50, 70, 80 and 90.
  struct Case {
    // The steps come in pairs on either side of a limit: step 20 still has the starting interval,
    // step 21 the next one. A limit therefore belongs to the faster stage before it.
    int step;
    float interval;
  } cases[] = {{0, start},      {20, start},  {21, dt * 0.5f}, {50, dt * 0.5f}, {51, dt},
               {71, dt * 1.5f}, {81, dt * 2}, {90, dt * 2},    {91, dt * 2.5f}, {99, dt * 2.5f}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(TopicSpinner::StepInterval(100, c.step, dt, start), c.interval) << c.step;
  // round(16 × 0.5) = 8 and round(16 × 0.9) = 14.4 → 14; 16 × 0.7 = 11.2 → 11.
  EXPECT_FLOAT_EQ(TopicSpinner::StepInterval(16, 9, dt, start), dt);
  // Step 15 is the last of 16 and lies past the limit of 14, so even the shortest spin reaches the
  // slowest stage.
  EXPECT_FLOAT_EQ(TopicSpinner::StepInterval(16, 15, dt, start), dt * 2.5f);
  // round(25 × 0.2) = 5 exactly; round(45 × 0.5) = round(22.5) = 22, halves
  // going to even, so step 23 is already in the full-frame stage.
  EXPECT_FLOAT_EQ(TopicSpinner::StepInterval(25, 5, dt, start), start);
  EXPECT_FLOAT_EQ(TopicSpinner::StepInterval(45, 23, dt, start), dt);
  // Step 22 equals the limit and stays in the half-frame stage; rounding 22.5 up to 23 would keep
  // step 23 there as well.
  EXPECT_FLOAT_EQ(TopicSpinner::StepInterval(45, 22, dt, start), dt * 0.5f);
}

class TopicSpinnerTest : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    api = content_test::MakeApiManager(*world);
  }

  // Gives every topic a single row. Call it before the wheel is shown, since the wheel draws its
  // topics while setting itself up.
  void LoadTopics(const std::vector<std::string>& topics) {
    std::vector<std::vector<std::string>> lines{content_test::kHeader};
    for (const auto& t : topics) lines.push_back(Row(t, "basics", t + " sentence"));
    ASSERT_TRUE(api->SetUpSentenceData(content_test::Sheet(lines), nullptr));
  }

  // A wheel like the menu's, hidden until shown (so it sets itself up then).
  TopicSpinner* MakeSpinner(int sections) {
    auto* canvas = uikit::MakeCanvas(*world, "Spinner Canvas", 20)->gameObject();
    // Hidden before the component is added, so that every field below is filled in when set-up
    // runs. Callers then activate the object and run a frame.
    canvas->SetActive(false);
    auto* s = canvas->AddComponent<TopicSpinner>();
    s->section = sections;
    s->defaultIcon = "topic_default";
    s->defaultAudio = "spin_default";
    // Only these two have pictures and sounds of their own; any other topic has to fall back to
    // the defaults above.
    s->topicsAndIcons = {{"animals", "topic_animals", nullptr, "spin_animals"},
                         {"boss", "topic_boss", nullptr, "spin_boss"}};
    auto* pivot = uikit::Node(*world, "Wheel Pivot", canvas->transform(), {0, 0}, {900, 900});
    s->wheelPivot = pivot->transform();
    s->wheel = uikit::Node(*world, "Wheel", pivot->transform(), {0, 0}, {900, 900});
    // The builder runs later, whenever the wheel makes an icon, so it captures nothing and asks
    // for the current world. The picture sits 300 above the icon's centre, so turning the icon
    // carries it round the wheel.
    s->tempIcon =
        engine::Prefab{"Icon", [](engine::GameObject& go) {
                         uikit::Picture(*engine::World::current(), "Picture", go.transform(), {0, 300}, {100, 100});
                       }};
    s->imageButBigger = uikit::Picture(*world, "Spin Result", canvas->transform(), {0, -600}, {300, 300})->gameObject();
    // Starts hidden because its appearance is how the spin tests know that the wheel has stopped.
    s->imageButBigger->SetActive(false);
    return s;
  }

  APIManager* api = nullptr;
};

TEST_F(TopicSpinnerTest, SixSectionsShowFiveDrawnTopicsAndTheBoss) {
  // Eight topics for five drawn sections, so a draw without repeats is possible; the sixth section
  // is kept for the boss.
  LoadTopics({"animals", "space", "oceans", "dinosaurs", "weather", "inventions", "geography", "body"});
  auto* s = MakeSpinner(6);
  s->gameObject()->SetActive(true);
  Frames(1);
  ASSERT_EQ(s->wheelItems.size(), 6u);
  EXPECT_EQ(s->totalAngle, 60);
  EXPECT_EQ(s->wheelItems[5].name, "boss");
  EXPECT_EQ(s->wheelItems[5].icon, "topic_boss");
  std::set<std::string> drawn;
  for (int j = 0; j < 5; ++j) drawn.insert(s->wheelItems[j].name);
  EXPECT_EQ(drawn.size(), 5u) << "every section draws a different topic";
  EXPECT_EQ(drawn.count("boss"), 0u);
  // Each section's icon sits under the wheel, turned back by its angle.
  for (int j = 0; j < 6; ++j) {
    ASSERT_NE(s->wheelItems[j].go, nullptr);
    EXPECT_EQ(s->wheelItems[j].go->transform()->parent(), s->wheel->transform());
  }
}

TEST_F(TopicSpinnerTest, ATopicWithoutItsOwnPictureGetsTheDefaults) {
  LoadTopics({"animals", "space", "oceans", "dinosaurs", "weather", "inventions"});
  auto* s = MakeSpinner(6);
  s->gameObject()->SetActive(true);
  Frames(1);
  for (int j = 0; j < 5; ++j) {
    const auto& item = s->wheelItems[j];
    // Five of the six topics are drawn, so "animals" may be missing from the wheel; the branch
    // checks it only where it turns up.
    if (item.name == "animals") {
      EXPECT_EQ(item.icon, "topic_animals");
    } else {
      EXPECT_EQ(item.icon, "topic_default") << item.name;
      EXPECT_EQ(item.audioClip, "spin_default") << item.name;
      // The image belongs to a child that the icon's builder made, so the search goes below the
      // item's own object. This checks the picture shown as well as the item's data.
      auto* picture = item.go->GetComponentInChildren<engine::Image>(true);
      ASSERT_NE(picture, nullptr);
      EXPECT_EQ(picture->sprite, "topic_default");
    }
  }
}

// Two topics cannot fill five sections without repeats, so the draw must allow them once the
// topics run out. The boss keeps the last section.
TEST_F(TopicSpinnerTest, FewerTopicsThanSectionsRepeatTopicsInsteadOfFailing) {
  LoadTopics({"animals", "space"});
  auto* s = MakeSpinner(6);
  s->gameObject()->SetActive(true);
  Frames(1);
  ASSERT_EQ(s->wheelItems.size(), 6u);
  for (int j = 0; j < 5; ++j) EXPECT_TRUE(s->wheelItems[j].name == "animals" || s->wheelItems[j].name == "space");
  EXPECT_EQ(s->wheelItems[5].name, "boss");
}

// LoadTopics is left out on purpose: with no topic to draw, the first five sections become the
// boss too.
TEST_F(TopicSpinnerTest, NoContentAtAllMakesEverySectionTheBoss) {
  auto* s = MakeSpinner(6);
  s->gameObject()->SetActive(true);
  Frames(1);
  for (const auto& item : s->wheelItems) EXPECT_EQ(item.name, "boss");
}

TEST_F(TopicSpinnerTest, ASpinStopsOnTheSectionItsStepsReachAndPicksThatTopic) {
  LoadTopics({"animals", "space", "oceans", "dinosaurs", "weather", "inventions", "geography", "body"});
  for (std::uint64_t seed : {1u, 7u, 42u, 1234u}) {
    engine::Random::InitState(seed);
    // The API manager outlives each wheel, so the last seed's pick must be cleared; otherwise a
    // spin that ends on the boss would still find a topic picked.
    api->isTopicPicked = false;
    api->topic.clear();
    auto* s = MakeSpinner(6);
    s->gameObject()->SetActive(true);
    Frames(1);  // set-up, then the first spin starts by itself
    // The flag reads the other way round from its name: false while a spin runs, true when the
    // wheel is ready for one.
    ASSERT_FALSE(s->isSpinning);
    // Waits for the result picture, at most 1200 frames, so a wheel that never stops fails the
    // next check instead of hanging the test.
    for (int i = 0; i < 60 * 20 && !s->imageButBigger->activeSelf(); ++i) Frames(1);
    ASSERT_TRUE(s->imageButBigger->activeSelf()) << "seed " << seed;
    EXPECT_GE(s->randVal, 16);
    EXPECT_LE(s->randVal, 159);
    EXPECT_EQ(s->finalAngle, TopicSpinner::FinalAngleAfter(s->randVal, 60)) << "seed " << seed;
    EXPECT_EQ(s->finalAngle % 60, 0);
    // Exact, as the angle was just found to be a multiple of 60: 120 gives section 2, and 300
    // gives section 5, the boss, which picks no topic.
    int j = s->finalAngle / 60;
    if (j == 5) {
      EXPECT_TRUE(s->isBoss);
      EXPECT_FALSE(api->isTopicPicked);
    } else {
      EXPECT_FALSE(s->isBoss);
      EXPECT_TRUE(api->isTopicPicked);
      EXPECT_EQ(api->topic, s->wheelItems[j].name);
    }
    EXPECT_EQ(s->lastAudioPlayed, s->wheelItems[j].audioClip);
    EXPECT_FALSE(s->isSpinning) << "without clickToSpin the wheel spins once";
    // The old wheel goes before the next seed builds its own, so two never spin side by side.
    world->Destroy(s->gameObject());
    Frames(1);
  }
}

TEST_F(TopicSpinnerTest, AClickToSpinWheelWaitsForAPressAndMaySpinAgain) {
  LoadTopics({"animals", "space", "oceans", "dinosaurs", "weather", "inventions"});
  engine::Random::InitState(5);
  auto* s = MakeSpinner(6);
  s->clickToSpin = true;
  s->gameObject()->SetActive(true);
  Frames(30);
  EXPECT_TRUE(s->isSpinning) << "no press, no spin";
  // Still zero, so the number of steps is not drawn until the press comes.
  EXPECT_EQ(s->randVal, 0);
  // The press is held through one whole frame so that the wheel's update can see it before the
  // release.
  engine::Input::PressPointer();
  Frames(1);
  engine::Input::ReleasePointer();
  EXPECT_FALSE(s->isSpinning);
  for (int i = 0; i < 60 * 20 && !s->imageButBigger->activeSelf(); ++i) Frames(1);
  EXPECT_TRUE(s->imageButBigger->activeSelf());
  // With clickToSpin the flag returns to true once the result is shown; the wheel that starts by
  // itself leaves it false.
  EXPECT_TRUE(s->isSpinning) << "ready for another spin";
}

}  // namespace
