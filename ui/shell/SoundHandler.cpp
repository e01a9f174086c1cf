/*
 * Sets the volume of the listed audio sources from the player's settings. Changes arrive by two
 * routes, the app controller's volume events and the player manager's PlayerDataReady, and both
 * end in SetVolume, which reads the current values afresh. OnDisable detaches from both, so
 * enabling again starts over.
 */
#include "ui/shell/SoundHandler.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "game/race/PlayerManager.h"
#include "ui/shell/HCUIManager.h"

using Orvane::Common::UI::HCUIManager;

float SoundHandler::Scaled(float volume, float maxVolume) {
  // With a volume of 0.5, a full volume of 0.4 gives 0.2, while 0.15 gives 0.075 and so silence.
  const float v = volume * maxVolume;
  return v < kQuietest ? 0.0f : v;
}

void SoundHandler::OnEnable() {
  auto* hc = HCUIManager::Instance;
  if (!hc) {
    engine::Debug::Log("Sound handler: no app controller, volumes apply when the player's data loads");
    return;
  }
  engine::Debug::Log("Sound handler: listening to the app controller's volumes");
  hc->OnUpdateMusicVolume.AddListener(this, [this](float v) { SetVolume(v); });
  hc->OnUpdateSFXVolume.AddListener(this, [this](float v) { SetVolume(v); });
}

void SoundHandler::OnDisable() {
  if (auto* hc = HCUIManager::Instance) {
    hc->OnUpdateMusicVolume.RemoveListener(this);
    hc->OnUpdateSFXVolume.RemoveListener(this);
  }
  if (auto* pm = PlayerManager::Instance) pm->PlayerDataReady.RemoveListener(this);
  // Attached again when enabled again.
  volumeSetCalled = false;
}

void SoundHandler::Start() { SetVolume(); }

void SoundHandler::Update() {
  // The player manager may appear after this object, so each frame looks for it until the listener
  // is attached; the flag then prevents a second one.
  if (volumeSetCalled) return;
  if (auto* pm = PlayerManager::Instance) {
    pm->PlayerDataReady.AddListener(this, [this] { CallSetVolume(); });
    volumeSetCalled = true;
  }
}

void SoundHandler::CallSetVolume() { SetVolume(); }

void SoundHandler::SetVolume(float) {
  engine::Debug::Log("Set volume running");
  // The stored preferences, full volume by default, serve only while there is no player manager;
  // its values replace them below.
  float music = engine::PlayerPrefs::GetFloat("MUSIC", 1);
  float sfx = engine::PlayerPrefs::GetFloat("SOUND", 1);
  if (auto* pm = PlayerManager::Instance) {
    music = pm->audioData.musicVolume;
    sfx = pm->audioData.sfxVolume;
  }
  for (const auto& entry : musicArray) {
    if (entry.audioSource) entry.audioSource->volume = Scaled(music, entry.maxVolume);
  }
  for (const auto& entry : sfxArray) {
    if (entry.audioSource) entry.audioSource->volume = Scaled(sfx, entry.maxVolume);
  }
}

void SoundHandler::soundon() {
  if (auto* source = gameObject()->GetComponent<engine::AudioSource>()) source->Play();
}

void SoundHandler::soundoff() {
  if (auto* source = gameObject()->GetComponent<engine::AudioSource>()) source->Stop();
}

// The "soundd" preference records that the stop was done, so later calls return at once, even
// after a restart.
void SoundHandler::soundoff_one_time() {
  if (engine::PlayerPrefs::GetInt("soundd", 0) != 0) return;
  soundoff();
  engine::PlayerPrefs::SetInt("soundd", 1);
}
