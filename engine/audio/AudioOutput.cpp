#include "engine/audio/AudioOutput.h"

#include "engine/core/StaticReset.h"

namespace engine {

namespace {
std::vector<AudioCall> g_calls;
std::function<void(const AudioCall&)> g_sink;
StaticReset resetOutput([] { g_calls.clear(); });
}  // namespace

void AudioOutput::Record(AudioCall call) {
  if (g_sink) g_sink(call);
  // A long windowed session makes calls for hours; only the recent ones are
  // of use (tests, the inspector), so the oldest half goes when it is full.
  if (g_calls.size() >= 2 * kKeptCalls)
    g_calls.erase(g_calls.begin(), g_calls.begin() + static_cast<std::ptrdiff_t>(g_calls.size() - kKeptCalls));
  g_calls.push_back(std::move(call));
}

const std::vector<AudioCall>& AudioOutput::calls() { return g_calls; }

std::vector<std::string> AudioOutput::PlayedClips() {
  std::vector<std::string> out;
  for (const auto& c : g_calls) {
    if (c.kind == AudioCallKind::Play || c.kind == AudioCallKind::PlayOneShot) out.push_back(c.clip);
  }
  return out;
}

void AudioOutput::Clear() { g_calls.clear(); }

void AudioOutput::SetSink(std::function<void(const AudioCall&)> sink) { g_sink = std::move(sink); }

}  // namespace engine
