/*
 * Mutes and stops the tagged sound on enable, then stops it once more in Start, using the object
 * that OnEnable stored in `sound`.
 */
#include "ui/shell/soundenable.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

void soundenable::OnEnable() {
  sound = world().FindWithTag("sound");
  if (auto* source = sound ? sound->GetComponent<engine::AudioSource>() : nullptr) {
    source->mute = true;
    source->Stop();
  }
}

void soundenable::Start() {
  if (auto* source = sound ? sound->GetComponent<engine::AudioSource>() : nullptr) source->Stop();
}
