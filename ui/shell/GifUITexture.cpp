/*
 * Decodes a GIF in one go, then publishes its frames one per rendered frame through a coroutine,
 * while Update steps through those published so far. Names, delays and pixels sit in three
 * parallel lists that must change together, since one index reads them all.
 */
#include "ui/shell/GifUITexture.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/GifAnimation.h"
#include "engine/ui/RawImage.h"

void GifUITexture::Awake() {
  if (loadOnStart) LoadGif();
}

void GifUITexture::OnEnable() {
  mCurFrame = 0;
  mTime = 0;
  playing = true;
}

void GifUITexture::LoadGif() { StartCoroutine(Decode()); }

engine::Routine GifUITexture::Decode() {
  const int generation = ++loadGeneration_;
  std::string error;
  auto animation = engine::platform::DecodeGif(gif, &error);
  mFrames.clear();
  mFrameDelay.clear();
  frameImages.clear();
  isLoaded = false;
  if (!animation) {
    engine::Debug::LogError("The GIF of " + gameObject()->name + " does not decode: " + error);
    co_return;
  }
  for (size_t i = 0; i < animation->frames.size(); ++i) {
    // The first frame is published without waiting, so a picture shows at once. Others can clear
    // or reload only during the wait, hence the generation check right after it.
    if (i > 0) {
      co_await engine::WaitForEndOfFrame();
      if (generation != loadGeneration_) co_return;  // cleared or loaded again meanwhile
    }
    auto& frame = animation->frames[i];
    mFrames.push_back(gameObject()->name + "/gif/" + std::to_string(i));
    mFrameDelay.push_back(static_cast<float>(frame.delaySeconds));
    frameImages.push_back(std::move(frame.image));
    if (i == 0) Show(0);
  }
  isLoaded = true;
}

void GifUITexture::Show(int frame) {
  if (!uITexture || frame < 0 || frame >= static_cast<int>(mFrames.size())) return;
  uITexture->texture = mFrames[static_cast<size_t>(frame)];
  const auto& image = frameImages[static_cast<size_t>(frame)];
  uITexture->textureSize = {static_cast<float>(image.width), static_cast<float>(image.height)};
}

void GifUITexture::Update() {
  if (uITexture) uITexture->color = engine::Color::White();
  if (mFrames.empty() || !playing) return;
  mTime += engine::Time::deltaTime();
  if (mTime < mFrameDelay[static_cast<size_t>(mCurFrame)]) return;
  mCurFrame = (mCurFrame + 1) % static_cast<int>(mFrames.size());
  // Time beyond the delay is dropped, so a slow update advances one frame only: 0.25 s against a
  // 0.1 s delay moves one step, not two.
  mTime = 0;
  Show(mCurFrame);
  // Stops on reaching the last frame, which stays visible: of three frames, 0, 1, 2 and then rest.
  if (!isLoop && mCurFrame == static_cast<int>(mFrames.size()) - 1) playing = false;
}

void GifUITexture::GoReverse() {
  std::reverse(mFrames.begin(), mFrames.end());
  std::reverse(mFrameDelay.begin(), mFrameDelay.end());
  std::reverse(frameImages.begin(), frameImages.end());
  // Halved in place, so the reversed run is twice as fast and a further call halves again: 0.2,
  // 0.1, 0.05.
  for (float& d : mFrameDelay) d /= 2;
  mCurFrame = 0;
  mTime = 0;
  playing = true;
  Show(0);
}

void GifUITexture::Clear() {
  playing = false;
  // Makes a Decode still waiting give up instead of adding frames to the emptied lists.
  ++loadGeneration_;
  mFrames.clear();
  mFrameDelay.clear();
  frameImages.clear();
  mCurFrame = 0;
  isLoaded = false;
}
