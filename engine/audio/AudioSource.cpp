/*
 * Works out what is sounding by arithmetic on game time, without touching sound data. Play stores
 * a start time and PlayOneShot an end time; isPlaying compares them with the clock when asked, so
 * nothing needs a per-frame step. Pause notes the time and UnPause shifts the stored times by the
 * gap. Calls that take effect go through Record to AudioOutput, while OnEnable and OnDisable
 * maintain the shared list that all() filters.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioOutput.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
// Non-owning pointers: OnDisable takes a source out again.
std::vector<AudioSource*> g_sources;
StaticReset resetSources([] { g_sources.clear(); });
constexpr double kMinPitch = 0.01;
// Game time is a sum of frame steps: a one-second clip started at 1/6 s must
// end in the frame whose clock reads 7/6 s, rounding or not.
constexpr double kEps = 1e-9;
}  // namespace

double AudioSource::now() const { return Time::timeAsDouble(); }

// The sign of pitch is ignored and its size is floored at 0.01, so pitch 0 still gives a finite
// length: a 2-second clip then lasts 200 seconds.
double AudioSource::ClipSeconds(const AudioClip& c) const {
  return std::max(0.0f, c.length) / std::max(kMinPitch, static_cast<double>(std::fabs(pitch)));
}

float AudioSource::effectiveVolume() const {
  if (mute || AudioListener::pause) return 0;
  return std::clamp(volume, 0.0f, 1.0f) * std::clamp(AudioListener::volume, 0.0f, 1.0f);
}

void AudioSource::Record(AudioCallKind kind, const std::shared_ptr<AudioClip>& c, float scale) const {
  AudioCall call;
  call.kind = kind;
  call.object = gameObject()->name;
  call.clip = c ? c->name : std::string();
  call.volume = effectiveVolume() * std::max(0.0f, scale);
  call.loop = loop && call.kind == AudioCallKind::Play;
  call.time = now();
  AudioOutput::Record(std::move(call));
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    Log::Warning("Can not play a disabled audio source ('" + gameObject()->name + "')");
    return;
  }
  if (!clip) return;
  // Held apart from clip, so assigning another clip does not alter what is sounding until the next
  // Play.
  current_ = clip;
  playing_ = true;
  paused_ = false;
  startedAt_ = now();
  Record(AudioCallKind::Play, current_, 1);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
  if (!isActiveAndEnabled()) {
    Log::Warning("Can not play a disabled audio source ('" + gameObject()->name + "')");
    return;
  }
  if (!oneShot) return;
  oneShotEnds_.push_back(now() + ClipSeconds(*oneShot));
  Record(AudioCallKind::PlayOneShot, oneShot, volumeScale);
}

void AudioSource::Stop() {
  // Read before the flags are cleared; a source whose sounds have already run out records no Stop.
  bool was = isPlaying() || paused_;
  playing_ = false;
  paused_ = false;
  oneShotEnds_.clear();
  if (was) Record(AudioCallKind::Stop, current_, 1);
}

void AudioSource::Pause() {
  if (!isPlaying()) return;
  paused_ = true;
  pausedAt_ = now();
  Record(AudioCallKind::Pause, current_, 1);
}

void AudioSource::UnPause() {
  if (!paused_) return;
  paused_ = false;
  // The paused span does not count towards the clip.
  double gap = now() - pausedAt_;
  // Started at 10, paused at 12 and resumed at 15, the start becomes 13, so 2 seconds still count
  // as played.
  startedAt_ += gap;
  for (double& end : oneShotEnds_) end += gap;
  Record(AudioCallKind::UnPause, current_, 1);
}

bool AudioSource::isPlaying() const {
  if (paused_) return false;
  const double t = now();
  // playing_ stays true after a clip runs out; the clock comparison is what ends it.
  if (playing_ && current_ && (loop || t - startedAt_ < ClipSeconds(*current_) - kEps)) return true;
  return std::any_of(oneShotEnds_.begin(), oneShotEnds_.end(), [t](double end) { return t < end - kEps; });
}

float AudioSource::time() const {
  if (!playing_ || !current_) return 0;
  const double rate = std::max(kMinPitch, static_cast<double>(std::fabs(pitch)));
  double elapsed = ((paused_ ? pausedAt_ : now()) - startedAt_) * rate;
  double len = std::max(0.0f, current_->length);
  if (len <= 0) return 0;
  // A looping 2-second clip reads 1 after 5 seconds at pitch 1.
  if (loop) return static_cast<float>(std::fmod(elapsed, len));
  return static_cast<float>(std::min(elapsed, len));
}

std::vector<AudioSource*> AudioSource::all() {
  std::vector<AudioSource*> out;
  for (AudioSource* s : g_sources) {
    if (s->isActiveAndEnabled()) out.push_back(s);
  }
  return out;
}

void AudioSource::OnEnable() {
  if (std::find(g_sources.begin(), g_sources.end(), this) == g_sources.end()) g_sources.push_back(this);
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  Stop();
  std::erase(g_sources, this);
}

}  // namespace engine
