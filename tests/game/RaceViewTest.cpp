// What the child sees and hears in a race: the letters to type next in the
// open part of the screen above the typing panel, and
// the race's music and coin sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "common/persistence/PrefsManager.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/AudioSource.h"
#include "engine/graphics/Camera.h"
#include "engine/ui/Text.h"
#include "tests/game/RaceTestSupport.h"

namespace {

// The portrait window, and the typing panel's height in the 1920-unit layout.
constexpr float kAspect = 9.0f / 16.0f;
constexpr float kKeyboardShare = 700.0f / 1920.0f;

class RaceViewTest : public race_test::RaceTest {
 protected:
  // Where a world point appears: x and y from 0 to 1, y from the bottom.
  engine::Vector2 OnScreen(const engine::Vector3& p) const {
    engine::Camera* cam = engine::Camera::main();
    engine::Vector4 clip = cam->projectionMatrix(kAspect) * cam->worldToCameraMatrix() * engine::Vector4(p, 1);
    return {(clip.x / clip.w + 1) / 2, (clip.y / clip.w + 1) / 2};
  }
  // The middle of the sentence's letter i on the track floor: the sentence
  // starts at the floor text and each letter is one step of the bear.
  engine::Vector3 LetterAt(int i) const {
    return gm->floorText->transform()->position() + engine::Vector3(0, 0, (i + 0.5f) * gm->amountToMove);
  }
};

TEST_F(RaceViewTest, TheBearAndTheNextLettersShowAboveTheTypingPanel) {
  StartedRace("the quick brown fox jumps over the lazy dog");
  ASSERT_NE(engine::Camera::main(), nullptr);
  for (int typed : {0, 4, 10}) {
    while (gm->letterIndex < typed) Key(engine::text::At(gm->sentence, static_cast<size_t>(gm->letterIndex)));
    Frames(90);  // the bear and the camera catch up
    SCOPED_TRACE("after " + std::to_string(typed) + " letters");
    const engine::Vector3 bear = gm->user->transform()->position();
    EXPECT_GT(OnScreen(bear).y, kKeyboardShare - 0.02f) << "the bear runs under the typing panel";
    for (int i = typed; i < typed + 8; ++i) {
      const engine::Vector3 letter = LetterAt(i);
      engine::Vector2 s = OnScreen(letter);
      EXPECT_GT(s.y, kKeyboardShare) << "letter " << i << " is under the typing panel";
      EXPECT_LT(s.y, 1.0f) << "letter " << i << " is above the screen";
      EXPECT_GT(s.x, 0.0f);
      EXPECT_LT(s.x, 1.0f);
    }
  }
}

TEST_F(RaceViewTest, TheRaceMusicLoopsAndWonCoinsRing) {
  StartedRace("the cat");
  engine::AudioSource* music = nullptr;
  for (auto* source : engine::AudioSource::all()) {
    if (source->clip && source->clip->name == "music_race") music = source;
  }
  ASSERT_NE(music, nullptr);
  EXPECT_TRUE(music->loop);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_GT(music->volume, 0);

  auto coinsRung = [] {
    auto played = engine::AudioOutput::PlayedClips();
    return std::count(played.begin(), played.end(), "coin");
  };
  const auto before = coinsRung();
  // The coins the race shows after the coin service answered.
  Orvane::Common::PersistentStorage::PrefsManager::AddCoins(25);
  api->UpdateCoins();
  Frames(2);
  EXPECT_EQ(coinsRung(), before + 1);
  api->UpdateCoins();  // the same count again is no new win
  Frames(2);
  EXPECT_EQ(coinsRung(), before + 1);
}

}  // namespace
