/*
 * Defines the listener's class-wide volume and pause and puts both defaults back through a
 * StaticReset callback.
 */
#include "engine/audio/AudioListener.h"

#include "engine/core/StaticReset.h"

namespace engine {

float AudioListener::volume = 1;
bool AudioListener::pause = false;

namespace {
StaticReset resetListener([] {
  AudioListener::volume = 1;
  AudioListener::pause = false;
});
}  // namespace

}  // namespace engine
