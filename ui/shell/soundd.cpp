/*
 * Lets three buttons control the audio source of the object tagged "sound": the video button stops
 * it, the back and skip buttons play it. OnEnable looks the object up, and each click fetches its
 * source again.
 */
#include "ui/shell/soundd.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"

namespace {
engine::AudioSource* SourceOf(engine::GameObject* go) { return go ? go->GetComponent<engine::AudioSource>() : nullptr; }
}  // namespace

void soundd::OnEnable() { sound_source = world().FindWithTag("sound"); }

void soundd::Start() {
  auto wire = [this](engine::GameObject* go, void (soundd::*action)()) {
    auto* button = go ? go->GetComponent<engine::Button>() : nullptr;
    // A missing object or one without a button is skipped, so any of the three may be left unset.
    if (button) button->onClick.AddListener(this, [this, action] { (this->*action)(); });
  };
  wire(videobtn, &soundd::soundoff);
  wire(backbtn, &soundd::soundon);
  wire(skipbtn, &soundd::soundon);
}

void soundd::soundon() {
  if (auto* source = SourceOf(sound_source)) source->Play();
}

void soundd::soundoff() {
  if (auto* source = SourceOf(sound_source)) source->Stop();
}
