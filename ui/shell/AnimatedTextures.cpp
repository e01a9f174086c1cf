/*
 * Plays a GIF by changing the main texture name on the object's material. Start decodes the file
 * into three parallel lists, in which one index means the same frame, and Update steps through
 * them. If the file is missing or does not decode, the lists stay empty and Update does nothing.
 */
#include "ui/shell/AnimatedTextures.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Renderer.h"
#include "engine/platform/GifAnimation.h"
#include "game/content/PackedAssets.h"

void AnimatedTextures::Start() {
  if (Filename.find_first_not_of(" \t\r\n") == std::string::npos) return;
  auto bytes = PackedAssets::Read(Filename);
  if (!bytes) return;
  std::string error;
  auto animation = engine::platform::DecodeGif(*bytes, &error);
  if (!animation) {
    engine::Debug::LogError(Filename + " does not decode: " + error);
    return;
  }
  for (size_t i = 0; i < animation->frames.size(); ++i) {
    mFrames.push_back(Filename + "/" + std::to_string(i));
    mFrameDelay.push_back(static_cast<float>(animation->frames[i].delaySeconds));
    frameImages.push_back(std::move(animation->frames[i].image));
  }
  mCurFrame = 0;
  Show();
}

void AnimatedTextures::Update() {
  if (mFrames.empty()) return;
  mTime += engine::Time::deltaTime();
  if (mTime < mFrameDelay[static_cast<size_t>(mCurFrame)]) return;
  mCurFrame = (mCurFrame + 1) % static_cast<int>(mFrames.size());
  // Time beyond the delay is dropped: with a delay of 0.10 and updates of 0.04, the change comes
  // at 0.12 and the count restarts from 0, not 0.02.
  mTime = 0;
  Show();
}

void AnimatedTextures::Show() {
  auto* renderer = gameObject()->GetComponent<engine::Renderer>();
  if (!renderer || mFrames.empty()) return;
  if (auto material = renderer->material()) material->SetMainTexture(mFrames[static_cast<size_t>(mCurFrame)]);
}
