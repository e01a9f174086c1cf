// Small relay components: skeleton and video events, delayed activation,
// sprite sequences and the background-sound switches around videos.
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/platform/SkeletonGraphic.h"
#include "engine/platform/VideoPlayer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "tests/support/TestWorld.h"
#include "ui/shell/AnimationWithScripting.h"
#include "ui/shell/SkeletonEvents.h"
#include "ui/shell/TimeEnable.h"
#include "ui/shell/VideoEvents.h"
#include "ui/shell/VideoPlayerEvents.h"
#include "ui/shell/soundd.h"
#include "ui/shell/soundenable.h"

using namespace Orvane::Common::UI;

namespace {

class UiRelaysTest : public testing_support::WorldTest {};

TEST_F(UiRelaysTest, SkeletonEventsPlaysItsAnimationAndRelaysStartAndFinish) {
  // Set up inactive, as a scene builds it: components wake when shown.
  auto* go = world->CreateGameObject("Mascot");
  go->SetActive(false);
  // The map gives each animation its length in seconds, which the waits below are measured
  // against.
  go->AddComponent<engine::platform::SkeletonGraphic>(std::map<std::string, double>{{"wave", 1.0}, {"idle", 2.0}});
  auto* relay = go->AddComponent<SkeletonEvents>();
  relay->animationName = "wave";
  int starts = 0, finishes = 0;
  relay->OnStart.AddListener([&] { ++starts; });
  relay->OnFinish.AddListener([&] { ++finishes; });
  go->SetActive(true);
  // Half a second is midway through the one-second "wave": started, not finished. The further
  // second reaches 1.5 s, past its end.
  Seconds(0.5);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(finishes, 0);
  Seconds(1);
  EXPECT_EQ(starts, 1);
  // At least one finish is asked for, not exactly one, while the start count must stay at one.
  EXPECT_GE(finishes, 1);
  // The relay gone, the state's later events must not reach it.
  world->Destroy(relay);
  Frames(1);
  // The graphic outlives its relay, so this raises animation events with the listener gone. No
  // counter is checked afterwards; the half second only has to run through.
  go->GetComponent<engine::platform::SkeletonGraphic>()->AnimationState().SetAnimation(0, "idle", false);
  Seconds(0.5);
}

TEST_F(UiRelaysTest, VideoEventsShowTheScreenOnTheFirstPictureAndRelayTheEnd) {
  auto* go = world->CreateGameObject("Video");
  go->SetActive(false);
  auto* player = go->AddComponent<engine::platform::VideoPlayer>(30, 30.0);
  // A value left from before, so that the check after waking can tell that resetTextureOnAwake
  // replaced it.
  player->targetTexture = "stale";
  auto* relay = go->AddComponent<VideoPlayerEvents>();
  relay->resetTextureOnAwake = true;
  auto* screen = world->CreateGameObject("Screen");
  screen->SetActive(false);
  // Both components listen to the same player: VideoPlayerEvents passes its events on, VideoEvents
  // shows the target object.
  auto* simple = go->AddComponent<VideoEvents>();
  simple->target = screen;
  int ready = 0, started = 0, finished = 0;
  relay->onReady.AddListener([&] { ++ready; });
  relay->onStart.AddListener([&] { ++started; });
  relay->onFinish.AddListener([&] { ++finished; });
  go->SetActive(true);
  Frames(1);
  EXPECT_EQ(player->targetTexture, "");
  EXPECT_FALSE(screen->activeSelf());
  player->Play();
  // No frame runs between Play and these checks, so the start, the first picture and the showing
  // of the screen must all happen inside the call.
  EXPECT_EQ(started, 1);
  EXPECT_GE(ready, 1);
  EXPECT_TRUE(screen->activeSelf());
  Seconds(1.2);
  EXPECT_EQ(finished, 1);
}

TEST_F(UiRelaysTest, TimeEnableSwitchesTheNextObjectAfterItsTime) {
  for (bool enable : {true, false}) {
    auto* next = world->CreateGameObject("Next");
    // The object begins in the opposite state to the one asked for, so both rounds see a real
    // change.
    next->SetActive(!enable);
    auto* timerGo = world->CreateGameObject("Timer");
    timerGo->SetActive(false);
    auto* timer = timerGo->AddComponent<TimeEnable>();
    timer->time = 0.5f;
    timer->SetEnable = enable;
    timer->enableNext = next;
    // The timer wakes only here, with its fields already set. The checks at 0.4 s and 0.6 s lie on
    // either side of its 0.5 s.
    timerGo->SetActive(true);
    Seconds(0.4);
    EXPECT_EQ(next->activeSelf(), !enable);
    Seconds(0.2);
    EXPECT_EQ(next->activeSelf(), enable);
  }
}

TEST_F(UiRelaysTest, ASpriteSequenceEndsOnItsLastSpriteOnceAndLoopsWhenAsked) {
  auto* go = world->CreateGameObject("Stars");
  auto* image = go->AddComponent<engine::Image>();
  auto* anim = go->AddComponent<AnimationWithScripting>();
  anim->image = image;
  anim->sprites = {"star_0", "star_1", "star_2"};
  int finished = 0;
  anim->onFinish.AddListener([&] { ++finished; });
  anim->Play();
  // Play sets the first sprite itself, before any frame has run.
  EXPECT_EQ(image->sprite, "star_0");
  Seconds(1);
  EXPECT_EQ(image->sprite, "star_2");
  EXPECT_EQ(finished, 1);

  anim->isLoop = true;
  anim->Play();
  Seconds(0.1);  // past the first delay and frame
  EXPECT_EQ(image->sprite, "star_1");
  Seconds(0.2);
  EXPECT_EQ(image->sprite, "star_0");  // round again
  // Starting over in a loop does not count as finishing: the one finish is still that of the
  // first, unlooped run.
  EXPECT_EQ(finished, 1);
}

TEST_F(UiRelaysTest, BackgroundSoundStopsForAVideoAndPlaysOnBackOrSkip) {
  auto* music = world->CreateGameObject("Music");
  // The switches below are never handed this source; the tag marks its object as the background
  // sound.
  music->tag = "sound";
  auto* source = music->AddComponent<engine::AudioSource>();
  source->clip = engine::AudioClip::Create("music", 120);
  // A looping source does not run out, so when it is silent below, a switch has stopped it.
  source->loop = true;
  source->Play();
  auto* video = world->CreateGameObject("Video Button");
  video->AddComponent<engine::Button>();
  auto* back = world->CreateGameObject("Back Button");
  back->AddComponent<engine::Button>();
  auto* switcher = world->CreateGameObject("Sound Switch")->AddComponent<soundd>();
  switcher->videobtn = video;
  switcher->backbtn = back;
  // The buttons were assigned after the component was added to an active object, so it needs a
  // frame to hook onto them before the clicks.
  Frames(1);
  video->GetComponent<engine::Button>()->onClick.Invoke();
  EXPECT_FALSE(source->isPlaying());
  back->GetComponent<engine::Button>()->onClick.Invoke();
  EXPECT_TRUE(source->isPlaying());

  // The music is playing again after the back button, so the silence checked next comes from
  // soundenable, which both mutes and stops it.
  world->CreateGameObject("Silence")->AddComponent<soundenable>();
  Frames(2);
  EXPECT_TRUE(source->mute);
  EXPECT_FALSE(source->isPlaying());
}

}  // namespace
