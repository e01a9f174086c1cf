/*
 * Carries out the engine's audio calls on SDL_mixer channels. Open starts the device and renders
 * the score into chunks, Attach routes calls into Handle, and Chunk supplies the samples, reading
 * a file on first use. The mixer knows channels only by number, so channels_ records which object
 * started each one; an entry may be out of date until it is next looked at or reused. Chunks are
 * kept until the destructor, since a playing channel still reads them.
 */
#include "engine/render/MixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioOutput.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/render/SoundSynth.h"

namespace engine {

namespace {
constexpr int kChannels = 32;
}

std::unique_ptr<MixerAudio> MixerAudio::Open(std::filesystem::path soundFolder, std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = std::string("no audio: ") + SDL_GetError();
    return nullptr;
  }
  // A buffer of 1024 frames at 44100 per second holds about 23 ms of sound.
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    if (error) *error = std::string("no audio device: ") + Mix_GetError();
    // No object exists yet whose destructor would undo the subsystem start, so it is undone here.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  // The result is not checked: without Ogg support the mixer still opens and plays WAV.
  Mix_Init(MIX_INIT_OGG);
  std::unique_ptr<MixerAudio> m(new MixerAudio());
  m->folder_ = std::move(soundFolder);
  // Sized by what the mixer really allocated, so a channel number can serve as an index.
  m->channels_.resize(static_cast<size_t>(Mix_AllocateChannels(kChannels)));
  // Must follow Mix_OpenAudio, because the score is rendered at the rate the device reports.
  m->LoadScore();
  return m;
}

void MixerAudio::LoadScore() {
  auto path = folder_ / "sounds.json";
  std::error_code ec;
  // Having no score is normal and passes without a warning.
  if (!std::filesystem::exists(path, ec)) return;
  auto text = ReadFile(path);
  // The false turns exceptions off; bad JSON comes back as a discarded value instead.
  nlohmann::json score = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
  if (score.is_discarded() || !text) {
    Log::Warning("sound: " + path.string() + " is not JSON; its sounds stay silent");
    return;
  }
  // Played at the device's own rate, so the mixer needs no resampling.
  int rate = 44100, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&rate, &format, &channels);
  std::string error;
  auto clips = SoundSynth::RenderScore(score, rate, &error);
  if (!clips) {
    Log::Warning("sound: " + path.string() + ": " + error + "; its sounds stay silent");
    return;
  }
  for (const auto& [name, samples] : *clips) {
    std::string wav = SoundSynth::Wav(samples, rate);
    // The final 1 lets the mixer close the memory stream. The chunk has its own samples, so wav
    // may go at the end of the turn.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
    if (!chunk) {
      Log::Warning("sound '" + name + "' cannot be made: " + Mix_GetError());
      // Leaving the name out of the map lets Chunk still look for a sound file later.
      continue;
    }
    chunks_[name] = chunk;
  }
}

bool MixerAudio::HasClip(const std::string& clip) const {
  auto it = chunks_.find(clip);
  // A null entry records an earlier lookup that found nothing.
  return it != chunks_.end() && it->second;
}

MixerAudio::~MixerAudio() {
  // The sink holds this object's address, so it goes first; then channels are halted before the
  // chunks they play are freed.
  if (attached_) AudioOutput::SetSink(nullptr);
  Mix_HaltChannel(-1);
  for (auto& entry : chunks_)
    if (entry.second) Mix_FreeChunk(entry.second);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudio::Attach() {
  attached_ = true;
  AudioOutput::SetSink([this](const AudioCall& call) { Handle(call); });
}

Mix_Chunk* MixerAudio::Chunk(const std::string& clip) {
  auto it = chunks_.find(clip);
  // Nulls are returned from here as well, so a missing clip costs one disk search and one log
  // line; a file added later is not noticed.
  if (it != chunks_.end()) return it->second;
  Mix_Chunk* chunk = nullptr;
  // Clip names are the game's own asset names; anything that could leave
  // the sound folder is not a clip.
  bool plain = !clip.empty() && clip.find('/') == std::string::npos && clip.find('\\') == std::string::npos &&
               clip.find("..") == std::string::npos;
  if (plain) {
    for (const char* ext : {".wav", ".ogg"}) {
      auto path = folder_ / (clip + ext);
      std::error_code ec;
      if (!std::filesystem::exists(path, ec)) continue;
      chunk = Mix_LoadWAV(path.string().c_str());
      if (!chunk) Log::Warning("sound " + path.string() + " cannot be read: " + Mix_GetError());
      // The first file that exists decides, .wav before .ogg, even if it could not be read.
      break;
    }
  }
  if (!chunk) Log::Info("sound: no file for clip '" + clip + "'");
  chunks_[clip] = chunk;
  return chunk;
}

// Calls fn for the object's live channels and clears the records of finished ones. A paused
// channel still counts as playing for Mix_Playing, so its record survives for UnPause.
void MixerAudio::ForEachChannelOf(const std::string& object, bool mainOnly, void (*fn)(int)) {
  for (size_t i = 0; i < channels_.size(); ++i) {
    int ch = static_cast<int>(i);
    if (channels_[i].object != object || (mainOnly && !channels_[i].main)) continue;
    if (!Mix_Playing(ch)) {
      channels_[i] = {};
      continue;
    }
    fn(ch);
  }
}

void MixerAudio::Handle(const AudioCall& call) {
  switch (call.kind) {
    case AudioCallKind::Play:
    case AudioCallKind::PlayOneShot: {
      bool main = call.kind == AudioCallKind::Play;
      // A source plays one clip at a time; a new Play replaces the old one.
      if (main) ForEachChannelOf(call.object, true, [](int ch) { Mix_HaltChannel(ch); });
      // Looked up after the halt, so a Play whose clip has no samples still ends the previous
      // sound.
      Mix_Chunk* chunk = Chunk(call.clip);
      if (!chunk) return;
      // The first -1 takes any free channel, the last loops without end. One-shots never loop, and
      // with all channels busy the sound is dropped.
      int ch = Mix_PlayChannel(-1, chunk, main && call.loop ? -1 : 0);
      if (ch < 0 || static_cast<size_t>(ch) >= channels_.size()) return;
      // Set at every start because a channel keeps the volume of its previous sound. A volume of
      // 0.5 gives 64 of 128.
      Mix_Volume(ch, static_cast<int>(std::lround(std::clamp(call.volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
      channels_[static_cast<size_t>(ch)] = {call.object, main};
      break;
    }
    case AudioCallKind::Stop:
      ForEachChannelOf(call.object, false, [](int ch) { Mix_HaltChannel(ch); });
      break;
    case AudioCallKind::Pause:
      ForEachChannelOf(call.object, false, [](int ch) { Mix_Pause(ch); });
      break;
    case AudioCallKind::UnPause:
      ForEachChannelOf(call.object, false, [](int ch) { Mix_Resume(ch); });
      break;
  }
}

int MixerAudio::PlayingFor(const std::string& object) const {
  int n = 0;
  for (size_t i = 0; i < channels_.size(); ++i)
    if (channels_[i].object == object && Mix_Playing(static_cast<int>(i)) && !Mix_Paused(static_cast<int>(i))) ++n;
  return n;
}

}  // namespace engine
