/*
 * Turns an XP total into a level and a share of the way to the next one, then animates the bar to
 * it. UpdateBar takes the XP from the player manager, GetLevel keeps its result in newLevelData,
 * AnimateBar sets the starting clock, and FixedUpdate plays a full fill per gained level before
 * the last partial one. Callers set previousXp before UpdateBar, because GetLevel compares the
 * thresholds with it.
 */
#include "game/race/LevelBar.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/race/PlayerManager.h"

void LevelBar::Awake() { BarInit(); }

void LevelBar::Start() { BarInit(); }

void LevelBar::OnDestroy() {
  // Another bar may have registered since, so the entry is cleared only if it still points to this
  // one.
  if (auto* pm = PlayerManager::Instance; pm && pm->levelBar.get() == this) pm->levelBar.reset();
}

// Once per bar, as soon as there is a player manager to register with (a bar
// of the menu scene may wake before the manager that comes with it).
void LevelBar::BarInit() {
  if (levelBarInit) return;
  PlayerManager* pm = PlayerManager::Instance;
  if (!pm) return;
  levelBarInit = true;
  pm->levelBar = this;
  if (pm->playerDataSet) SetText("Level " + std::to_string(pm->userLevel));
}

void LevelBar::SetText(const std::string& text) {
  levelText = text;
  if (auto* t = levelTextUI.get()) t->text = text;
}

void LevelBar::SetWidth(float w) {
  width_ = w;
  if (auto* rect = levelBar.get()) rect->SetSizeDelta({w, kBarHeight});
}

void LevelBar::UpdateBar() {
  BarInit();
  PlayerManager* pm = PlayerManager::Instance;
  if (!pm) return;
  currentXp = pm->playerData.xp;
  LevelData data = GetLevel(currentXp);
  AnimateBar(0, data);
}

void LevelBar::ResetBar() {
  if (auto* pm = PlayerManager::Instance) {
    pm->playerData.xp = 0;
    pm->SavePlayerData();
  }
  SetText("Level 1");
  SetWidth(0);
  levelCalculated = false;
  animationReady = false;
}

LevelBar::LevelData LevelBar::GetLevel(int totalXp) {
  // Later calls return the stored result even for a different total, until the flag is cleared as
  // in ResetBar.
  if (levelCalculated) return newLevelData;
  PlayerManager* pm = PlayerManager::Instance;
  const bool useSavedLevel = pm && pm->useSavedLevel;
  // Every computation counts from level 0: a bar that computes again (after
  // a reset or a new configuration) would otherwise add the levels on top of
  // those it counted before.
  level = 0;
  levelsToIncrease = 0;
  targets.clear();

  lastGoal = 0;
  float s = 0;
  if (totalXp >= 0) {
    // Level n takes n * 10 XP, so the thresholds are 10, 30, 60. With totalXp 35, previousXp 5 and
    // no saved level, the loop ends at level 3 with lastGoal 30 and s 60: 5 / 30 is about 16.7
    // percent, 25 XP are missing, and levelsToIncrease becomes 3 - 1 = 2. A total equal to a
    // threshold already counts as the next level.
    do {
      if (s <= static_cast<float>(previousXp)) oldLevel = useSavedLevel ? pm->userLevel : level;
      lastGoal = static_cast<int>(s);
      levelsToIncrease += 1;
      level += 1;
      s += static_cast<float>(level * 10);
      targets.push_back(s);
    } while (s <= static_cast<float>(totalXp));
  }
  // A negative total (never sent by the service) shows an empty level 0 bar.
  const float span = s - static_cast<float>(lastGoal);
  newLevelData.percentComplete =
      span > 0 ? (static_cast<float>(totalXp) - static_cast<float>(lastGoal)) / span * 100.0f : 0.0f;
  newLevelData.level = level;
  newLevelData.xpNeeded = static_cast<int>(s) - totalXp;

  const int shown = useSavedLevel ? oldLevel : oldLevel + 1;
  levelsToIncrease -= shown;
  SetText("Level " + std::to_string(shown));

  if (pm) pm->useSavedLevel = true;
  levelCalculated = true;
  return newLevelData;
}

void LevelBar::AnimateBar(float /*fromVal*/, const LevelData& /*levelData*/) {
  liveUILevel = oldLevel;
  // The clock starts at the share reached last time: 40 percent with a lerpDuration of 1 gives 0.4
  // s, so a full fill begins at 0.4 of maxBarWidth. It has to be read before oldPercentComplete is
  // overwritten below.
  timeElapsed = newLevelData.oldPercentComplete == 100 ? 100 : newLevelData.oldPercentComplete / 100 * lerpDuration;
  animationReady = true;
  newLevelData.oldPercentComplete = newLevelData.percentComplete;
}

void LevelBar::FixedUpdate() {
  if (!animationReady) return;
  PlayerManager* pm = PlayerManager::Instance;
  const float dt = engine::Time::deltaTime();
  if (levelsToIncrease > 0) {
    SetWidth(std::min(timeElapsed / lerpDuration, 1.0f) * static_cast<float>(maxBarWidth));
    timeElapsed += dt;
    if (timeElapsed >= lerpDuration) {
      SetWidth(0);
      timeElapsed = 0;
      levelsToIncrease -= 1;
      liveUILevel += 1;
      SetText("Level " + std::to_string(liveUILevel));
      if (pm) pm->userLevel = level;
      oldLevel = level;
    }
    return;
  }
  const float target = newLevelData.percentComplete / 100 * static_cast<float>(maxBarWidth);
  SetWidth(std::min(timeElapsed / lerpDuration, 1.0f) * target);
  timeElapsed += dt;
  if (width_ >= target) {
    SetText("Level " + std::to_string(newLevelData.level));
    // Cleared before the event, so a listener that calls UpdateBar starts an animation that is not
    // switched off again here.
    animationReady = false;
    if (pm) {
      pm->userLevel = newLevelData.level;
      pm->OnUserLevelReady.Invoke();
    }
  }
}
