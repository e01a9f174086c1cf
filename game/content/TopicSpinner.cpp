/*
 * Builds a wheel of topics plus the boss, turns it a random number of half sections, and publishes
 * the section it stops on. Start fills wheelItems and sets isSpinning, which here means that a
 * spin is due: Update sees it and starts Spin, and Spin clears it. Section j's icon is turned by
 * -j sections, so a pivot angle of +j sections selects it. The static helpers hold the angle and
 * timing rules.
 */
#include "game/content/TopicSpinner.h"

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/content/APIManager.h"

namespace {
// This name both finds the boss entry in topicSelector and tells ApplyResult that the boss was
// hit, so the entry in topicsAndIcons must be spelled the same.
constexpr const char* kBoss = "boss";

// Whole degrees, halves to the even neighbour.
int RoundHalfEven(double v) { return static_cast<int>(std::nearbyint(v)); }
}  // namespace

// Six sections give 60 degrees. Integer division keeps the result whole, which SectionAt and the
// remainder tests rely on.
float TopicSpinner::TotalAngleFor(int sections) { return sections > 0 ? static_cast<float>(360 / sections) : 0.0f; }

// Before the first stage the wait passed in is returned unchanged. With randVal 100 the limits are
// 20, 50, 70, 80 and 90, so step 60 waits dt and step 95 waits 2.5 dt.
float TopicSpinner::StepInterval(int randVal, int i, float dt, float startInterval) {
  float interval = startInterval;
  // The wheel slows down in stages; each later stage overrides the earlier.
  if (RoundHalfEven(randVal * 0.2) < i) interval = dt * 0.5f;
  // These tests must stay in rising order, because a late step passes several of them and the last
  // one passed decides.
  if (RoundHalfEven(randVal * 0.5) < i) interval = dt;
  if (RoundHalfEven(randVal * 0.7) < i) interval = dt * 1.5f;
  if (RoundHalfEven(randVal * 0.8) < i) interval = dt * 2.0f;
  if (RoundHalfEven(randVal * 0.9) < i) interval = dt * 2.5f;
  return interval;
}

int TopicSpinner::RoundedAngle(float degrees) {
  double a = std::fmod(static_cast<double>(degrees), 360.0);
  if (a < 0) a += 360.0;
  // Rounding can reach 360 again: 359.6 becomes 360 and is returned as 0.
  int r = RoundHalfEven(a);
  return r >= 360 ? r - 360 : r;
}

double TopicSpinner::RoundedAngleExact(double degrees) {
  double a = std::fmod(degrees, 360.0);
  return a < 0 ? a + 360.0 : a;
}

// Adds all the steps at once, where Spin wraps the angle after each. With 17 steps of a 60 degree
// wheel from 0, the angle is 510, which rounds to 150; 150 is not a multiple of 60, so 30 more
// gives 180, section 3.
int TopicSpinner::FinalAngleAfter(int randVal, float totalAngle, float startAngle) {
  float angle = startAngle + static_cast<float>(randVal) * totalAngle * 0.5f;
  int whole = static_cast<int>(totalAngle);
  if (whole > 0 && RoundedAngle(angle) % whole != 0) angle += totalAngle * 0.5f;
  return RoundedAngle(angle);
}

int TopicSpinner::SectionAt(int angle, float totalAngle, int sections) {
  for (int j = 0; j < sections; ++j) {
    // Only an exact match counts: on a 60 degree wheel 180 is section 3, while 150 gives -1.
    if (static_cast<int>(totalAngle) * j == angle) return j;
  }
  return -1;
}

void TopicSpinner::SetTopics() {
  if (auto* api = APIManager::Instance) topics_ = api->GetTopicList();
}

void TopicSpinner::Start() { BuildWheel(); }

void TopicSpinner::BuildWheel() {
  if (built_) return;
  built_ = true;
  // If two entries share a name, the later one wins.
  for (const auto& t : topicsAndIcons) topicSelector[t.name] = t;
  // Returns a copy, so a topic that appears twice on the wheel still gets its own icon object in
  // go. A topic without an entry gets the default picture and sound.
  auto entryFor = [this](const std::string& name) {
    auto it = topicSelector.find(name);
    if (it != topicSelector.end()) return it->second;
    return TopicAndIcon{name, defaultIcon, nullptr, defaultAudio};
  };

  std::vector<std::string> all = APIManager::Instance ? APIManager::Instance->GetTopicList() : std::vector<std::string>{};
  std::vector<std::string> names = all;
  wheelItems.assign(std::max(section, 0), TopicAndIcon{});
  for (int j = 0; j < section; ++j) {
    // A sheet with fewer topics than the wheel has sections repeats its
    // topics rather than leaving a section without one; with no topic at
    // all, every section is the boss.
    if (names.empty()) names = all;
    if (names.empty()) {
      wheelItems[j] = entryFor(kBoss);
      continue;
    }
    int index = engine::Random::Range(0, static_cast<int>(names.size()));
    wheelItems[j] = entryFor(names[index]);
    // Drawn names are removed, so no topic repeats until the list has run out and is refilled.
    names.erase(names.begin() + index);
  }
  // The wheel always has section − 1 topics and the boss.
  if (section > 0) wheelItems[section - 1] = entryFor(kBoss);

  if (wheel) wheel->transform()->SetSiblingIndex(1);
  isSpinning = true;
  totalAngle = TotalAngleFor(section);

  for (int j = 0; j < section; ++j) {
    // Without a wheel or an icon prefab nothing is drawn, but wheelItems is already filled, so a
    // spin still gives a result.
    if (!wheel || !tempIcon.build) break;
    engine::GameObject* icon = world().Instantiate(tempIcon, wheel->transform());
    if (auto* image = icon->GetComponentInChildren<engine::Image>(true); image && !wheelItems[j].icon.empty()) {
      image->sprite = wheelItems[j].icon;
    }
    icon->transform()->Rotate(engine::Vector3(0, 0, -totalAngle * static_cast<float>(j)));
    icon->name = "Section " + std::to_string(j) + " " + wheelItems[j].name;
    wheelItems[j].go = icon;
  }
}

void TopicSpinner::Update() {
  // With clickToSpin a held button starts the due spin; otherwise it starts on the next update.
  if (!isSpinning) return;
  if (!clickToSpin || engine::Input::GetMouseButton(0)) StartCoroutine(Spin());
}

// The pivot turns about z only; its angle is kept as a number so that a turn
// through 180 degrees never reads back as a flip about x and y.
float TopicSpinner::PivotAngle() const { return pivotAngle_; }

void TopicSpinner::TurnPivot(float degrees) {
  pivotAngle_ = static_cast<float>(RoundedAngleExact(pivotAngle_ + degrees));
  if (wheelPivot) wheelPivot->SetLocalEulerAngles(engine::Vector3(0, 0, pivotAngle_));
}

engine::Routine TopicSpinner::Spin() {
  // Cleared before the first wait, or Update would start another spin on each frame of this one.
  isSpinning = false;
  randVal = engine::Random::Range(16, 160);
  // A wait close to zero, kept for about the first fifth of the steps, until StepInterval's first
  // stage replaces it.
  timeInterval = engine::Time::deltaTime() * 0.0001f * 2.0f;
  for (int i = 0; i < randVal; ++i) {
    TurnPivot(totalAngle * 0.5f);
    timeInterval = StepInterval(randVal, i, engine::Time::deltaTime(), timeInterval);
    co_await engine::WaitForSeconds(timeInterval);
  }
  int whole = static_cast<int>(totalAngle);
  // An odd number of half steps ends on a border between sections; one more half step moves the
  // wheel onto a section.
  if (whole > 0 && RoundedAngle(PivotAngle()) % whole != 0) TurnPivot(totalAngle * 0.5f);
  finalAngle = RoundedAngle(PivotAngle());
  engine::Debug::Log(std::to_string(finalAngle));
  ApplyResult();
  // Must follow ApplyResult, which clears the flag when a section is chosen.
  if (clickToSpin) isSpinning = true;
}

void TopicSpinner::ApplyResult() {
  int j = SectionAt(finalAngle, totalAngle, section);
  if (j < 0 || j >= static_cast<int>(wheelItems.size())) return;  // between sections: nothing chosen
  const TopicAndIcon& item = wheelItems[j];
  if (imageButBigger) {
    if (auto* image = imageButBigger->GetComponent<engine::Image>()) {
      image->sprite = item.icon;
      image->preserveAspect = true;
    }
    imageButBigger->SetActive(true);
  }
  lastAudioPlayed = item.audioClip;
  if (auto* source = GetComponent<engine::AudioSource>(); source && !item.audioClip.empty()) {
    source->clip = engine::AudioClip::Create(item.audioClip, 1.0f);
    source->Play();
  }
  engine::Debug::Log("spinner: " + item.name);
  if (winText) winText->text = item.name;
  // The boss leaves the content manager's topic and isTopicPicked untouched and only raises
  // isBoss.
  if (item.name != kBoss) {
    if (auto* api = APIManager::Instance) {
      api->topic = item.name;
      api->isTopicPicked = true;
    }
  } else {
    isBoss = true;
  }
  if (tint) tint->transform()->SetSiblingIndex(1);
  isSpinning = false;
}
