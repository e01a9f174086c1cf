/*
 * Keeps the check mark and the saved preference in step: Start loads the value, on when none was
 * saved, and each toggle flips it, stores 1 or 0 and updates the mark.
 */
#include "game/race/WarmupManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/PlayerPrefs.h"

void WarmupManager::Start() {
  dailyWarmup = engine::PlayerPrefs::GetInt("DAILYWARMUP", 1) != 0;
  if (checkboxGO) checkboxGO->SetActive(dailyWarmup);
}

void WarmupManager::ToggleCheckbox() {
  dailyWarmup = !dailyWarmup;
  engine::PlayerPrefs::SetInt("DAILYWARMUP", dailyWarmup ? 1 : 0);
  if (checkboxGO) checkboxGO->SetActive(dailyWarmup);
}
