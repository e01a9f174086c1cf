/*
 * Checks how the game's objects get their looks: the pose of a bear at a given time, the kind of
 * drawing chosen for an object, and the pictures known by name. The pose tests only call a
 * function with a state and times. The GameArtTest cases need a world and settings that point at
 * the source tree's data; they build a real scene or a few objects and ask GameArt about them. The
 * last test gathers picture names from data files, the hub's catalogue and lists kept here, then
 * looks each one up.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/art/BearPose.h"
#include "app/art/GameArt.h"
#include "app/art/SpriteArt.h"
#include "engine/core/GameObject.h"
#include "engine/core/Settings.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/SkinnedMeshRenderer.h"
#include "engine/ui/Image.h"
#include "game/boss/BossScene.h"
#include "game/boss/FireElementalAnimation.h"
#include "game/race/GameManager.h"
#include "game/race/RaceScene.h"
#include "ui/hub/OVGame.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::GameObject;

// ------------------------------------------------------------ poses

TEST(BearPoseTest, RunningSwingsLegsAndArmsAgainstEachOther) {
  // With a cycle of 0.6 s the two poses are taken at 0.15 s and 0.45 s, half a cycle apart, where
  // the legs are far out in opposite directions.
  const float cycle = 0.6f;
  BearPose quarter = BearPose::For("Run", cycle / 4, cycle);
  BearPose threeQuarters = BearPose::For("Run", cycle * 3 / 4, cycle);
  EXPECT_GT(quarter.leftLeg, 30);
  EXPECT_FLOAT_EQ(quarter.rightLeg, -quarter.leftLeg);
  EXPECT_LT(quarter.leftArm, 0) << "an arm swings against its own side's leg";
  EXPECT_LT(threeQuarters.leftLeg, -30) << "the stride has turned half a cycle later";
  // The cycle repeats: a pose a whole cycle later is the same.
  BearPose again = BearPose::For("Run", cycle / 4 + cycle * 3, cycle);
  // The second time is 0.15 s plus three cycles, 1.95 s. The tolerance is there because float
  // arithmetic does not bring that back to exactly 0.15.
  EXPECT_NEAR(again.leftLeg, quarter.leftLeg, 1e-3);
  EXPECT_GE(quarter.lift, 0);
}

TEST(BearPoseTest, EachStateHasItsOwnShape) {
  // Lift is held between two bounds, arms and head only from below. A minimum head tilt of -90
  // leaves the head practically free.
  struct Case {
    const char* state;
    float seconds;
    float minLift, maxLift, minArmsUp, minHeadTilt;
  };
  const Case cases[] = {
      {"Victory", 0.0f, 0.0f, 0.01f, 120, -90},  // on the ground between jumps, arms high
      {"Victory", 0.3f, 0.3f, 0.4f, 120, -90},   // at the top of a jump
      {"Lose", 0.4f, 0.0f, 0.001f, 0, 20},       // head bowed, feet down
      {"Idle", 0.3f, 0.0f, 0.001f, 0, -1},      {"Something Else", 0.3f, 0.0f, 0.001f, 0, -1},  // stands as idle
  };
  for (const Case& c : cases) {
    // Comparing through std::string compares the text; two plain char pointers would compare
    // addresses. Lose runs on a 1.6 s cycle and the others on 1.2 s, so 0.4 s and 0.3 s are each a
    // quarter of the way through.
    BearPose p = BearPose::For(c.state, c.seconds, c.state == std::string("Lose") ? 1.6f : 1.2f);
    EXPECT_GE(p.lift, c.minLift) << c.state << " at " << c.seconds;
    EXPECT_LE(p.lift, c.maxLift) << c.state << " at " << c.seconds;
    EXPECT_GE(p.armsUp, c.minArmsUp) << c.state;
    EXPECT_GE(p.headTilt, c.minHeadTilt) << c.state;
  }
}

// ------------------------------------------------------------ the art book's choice

class GameArtTest : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // The data folder is named from the source directory, so the tests do not depend on the
    // directory they are started in.
    engine::Settings::LoadText(std::string(R"({"assets":{"dataDir":")") + GLYPHDASH_SOURCE_DIR + R"(/assets/data"}})");
  }
  void TearDown() override {
    // The settings are shared by the whole process, so they are cleared here to keep this folder
    // from reaching later tests.
    engine::Settings::Clear();
    WorldTest::TearDown();
  }
  // Reports a missing object by its name before the caller dereferences the pointer. ASSERT_TRUE
  // would not compile here, as it needs a function that returns void.
  GameObject* Named(const std::string& name) {
    GameObject* go = world->Find(name);
    EXPECT_TRUE(go) << name;
    return go;
  }
};

// The scenes' builders name the objects the art draws; a renamed object
// would fall back to a plain box, so the real scenes are checked here.
TEST_F(GameArtTest, KnowsTheRaceScenesObjects) {
  BuildRaceScene(*world);
  auto* gm = world->FindObjectOfType<GameManager>(true);
  ASSERT_TRUE(gm);
  GameObject* body = gm->skinnedMeshRenderer->gameObject();
  EXPECT_EQ(GameArt::KindOf(*body), ArtKind::Bear);
  int accessories = 0;
  for (auto* r : world->FindObjectsOfType<engine::MeshRenderer>(true)) {
    // An accessory sits two levels below the body: body, group, item. The parent is checked first
    // because a renderer on a top-level object has none.
    if (r->transform()->parent() && r->transform()->parent()->parent() == body->transform()) {
      EXPECT_EQ(GameArt::KindOf(*r->gameObject()), ArtKind::BearAccessory) << r->gameObject()->name;
      ++accessories;
    }
  }
  // Without this the loop could match nothing, for instance after a change in the hierarchy, and
  // the test would still pass.
  EXPECT_GT(accessories, 0);
  EXPECT_EQ(GameArt::KindOf(*Named("Track Floor")), ArtKind::TrackFloor);
  EXPECT_EQ(GameArt::KindOf(*Named("Finish Line")), ArtKind::FinishLine);
  EXPECT_EQ(GameArt::KindOf(*Named("Block Marker")), ArtKind::LetterBlock);
  // Prefabs are instantiated before the question, since the copies are what stands in a running
  // race.
  EXPECT_EQ(GameArt::KindOf(*world->Instantiate(gm->floorTilePrefab)), ArtKind::LetterBlock);
  EXPECT_EQ(GameArt::KindOf(*world->Instantiate(gm->wrongTile)), ArtKind::WrongBlock);
  EXPECT_EQ(GameArt::KindOf(*world->Instantiate(gm->podiumPrefab)), ArtKind::Podium);
  GameObject* racer = world->Instantiate(gm->enemyGO);
  auto* racerBody = racer->GetComponentInChildren<engine::SkinnedMeshRenderer>(true);
  ASSERT_TRUE(racerBody);
  EXPECT_EQ(GameArt::KindOf(*racerBody->gameObject()), ArtKind::Bear);
}

// The sentence printed along the floor reads without a lane line through it;
// the lines stay between the racers.
TEST_F(GameArtTest, NoLaneLineRunsThroughTheFloorText) {
  BuildRaceScene(*world);
  GameObject* floor = Named("Track Floor");
  auto band = GameArt::FloorTextBand(*floor);
  ASSERT_TRUE(band.has_value());
  auto lines = GameArt::LaneLines(*floor);
  // This has to stop the test on failure, because the loop below reads lines[k + 1] and relies on
  // there being five.
  ASSERT_EQ(lines.size(), 5u);
  const float racers[] = {-1, 0, 1, 2};
  for (size_t k = 0; k < lines.size(); ++k) {
    // Both comparisons are strict, so a line exactly on the edge of the text band counts as
    // running through it.
    EXPECT_TRUE(lines[k] < band->first || lines[k] > band->second) << "line " << k << " at " << lines[k];
    if (k < 4) {
      EXPECT_LT(lines[k], racers[k]) << "racer " << k << " runs right of line " << k;
      EXPECT_GT(lines[k + 1], racers[k]) << "and left of the next";
    }
  }
}

TEST_F(GameArtTest, KnowsTheBossScenesObjects) {
  BuildBossScene(*world);
  EXPECT_EQ(GameArt::KindOf(*Named("Boss")), ArtKind::FireElemental);
  EXPECT_EQ(GameArt::KindOf(*Named("Arena Floor")), ArtKind::ArenaFloor);
  auto* fire = world->FindObjectOfType<FireElementalAnimation>(true);
  ASSERT_TRUE(fire);
  EXPECT_EQ(GameArt::KindOf(*fire->skull.get()), ArtKind::Skull);
  EXPECT_EQ(GameArt::KindOf(*fire->meteor.get()), ArtKind::Meteor);
  // The item to throw must already be a skull when the scene has just been built, before any
  // attack has run.
  EXPECT_EQ(GameArt::KindOf(*fire->thrownItem), ArtKind::Skull);
}

TEST_F(GameArtTest, OtherObjectsKeepTheirOwnShape) {
  GameObject* cube = world->CreateGameObject("Cube");
  cube->AddComponent<engine::MeshRenderer>();
  EXPECT_EQ(GameArt::KindOf(*cube), ArtKind::Plain);
  // A "Hats" group on something that is not a bear is not worn by one.
  GameObject* hats = world->CreateGameObject("Hats", cube->transform());
  GameObject* hat = world->CreateGameObject("Cap", hats->transform());
  hat->AddComponent<engine::MeshRenderer>();
  EXPECT_EQ(GameArt::KindOf(*hat), ArtKind::Plain);
  GameObject* model = world->CreateGameObject("Model");
  // A skinned mesh alone does not make a bear; this one differs by its mesh name.
  model->AddComponent<engine::SkinnedMeshRenderer>()->mesh = "robot";
  EXPECT_EQ(GameArt::KindOf(*model), ArtKind::Plain);
}

TEST_F(GameArtTest, ABearWearsItsActiveHatAndGlasses) {
  GameObject* body = world->CreateGameObject("Body");
  body->AddComponent<engine::SkinnedMeshRenderer>()->mesh = "bear";
  GameObject* hats = world->CreateGameObject("Hats", body->transform());
  GameObject* glasses = world->CreateGameObject("Glasses", body->transform());
  // The hats start switched off, so the first check meets a group that has items but none worn,
  // not an empty group.
  world->CreateGameObject("Cap", hats->transform())->SetActive(false);
  GameObject* crown = world->CreateGameObject("Crown", hats->transform());
  crown->SetActive(false);
  world->CreateGameObject("Shades", glasses->transform())->SetActive(false);
  EXPECT_EQ(GameArt::Worn(*body, "Hats"), "");
  crown->SetActive(true);
  EXPECT_EQ(GameArt::Worn(*body, "Hats"), "Crown");
  EXPECT_EQ(GameArt::Worn(*body, "Glasses"), "");
  // A hidden group hides what is in it.
  hats->SetActive(false);
  // The crown itself is still switched on here, so looking at the item's own flag would give the
  // wrong answer.
  EXPECT_EQ(GameArt::Worn(*body, "Hats"), "");
}

// The menu's ground scrolls without end, backwards too: every scroll gives
// whole, finite shapes (the scenery's variety counts from below zero there).
TEST_F(GameArtTest, TheMenuGroundDrawsAtEveryScroll) {
  GameObject* ground = world->CreateGameObject("Background");
  auto* renderer = ground->AddComponent<engine::MeshRenderer>();
  auto material = std::make_shared<engine::Material>("Menu Ground");
  material->SetMainTexture("menu_ground");
  renderer->SetSharedMaterial(material);
  // Stops here if the ground is not recognised, since the scroll checks below would then be about
  // some other drawing.
  ASSERT_EQ(GameArt::KindOf(*ground), ArtKind::MenuGround);
  GameArt art;
  // The scrolls cover rest, a fraction, a long way backwards and a long way forwards, where
  // neighbouring floats are already about 0.001 apart.
  for (float scroll : {0.0f, 3.7f, -250.0f, 10000.0f}) {
    material->SetMainTextureOffset({scroll, 0});
    // A new list for each scroll, so the count below cannot include parts from an earlier round.
    std::vector<engine::ArtPart> parts;
    ASSERT_TRUE(art.DrawObject(*ground, parts));
    EXPECT_GT(parts.size(), 20u) << scroll;
    for (const auto& part : parts)
      for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) ASSERT_TRUE(std::isfinite(part.model[c][r])) << scroll;
  }
}

// Every picture the game's data names has a painting: an unknown name would
// show as a blank white box in the window.
TEST(SpriteArtTest, PaintsEveryPictureTheDataNames) {
  // A file that is missing or not valid JSON makes parse throw, which fails the test instead of
  // leaving its names unchecked.
  auto read = [](const char* file) {
    std::ifstream in(std::string(GLYPHDASH_SOURCE_DIR) + "/assets/data/" + file);
    return nlohmann::json::parse(in);
  };
  std::vector<std::string> names{"button",     "coin",          "heart_full",    "heart_half", "heart_empty",
                                 "check_mark", "wheel",         "wheel_pointer", "boss_0",     "boss_1",
                                 "boss_2",     "progress_fill", "level_dot"};
  nlohmann::json race = read("race.json");
  for (const auto& n : race["countdownImages"]) names.push_back(n.get<std::string>());
  for (const auto& n : race["trophies"]) names.push_back(n.get<std::string>());
  // Writing the parsed JSON out again gives text without spaces, so the search below works however
  // the file is laid out and however deep an icon is nested.
  std::string spinner = read("spinner.json").dump();
  // Every "icon" of the spinner's topics.
  for (size_t at = spinner.find("\"icon\":\""); at != std::string::npos; at = spinner.find("\"icon\":\"", at + 1)) {
    // The 8 is the length of the searched text, quotes and colon included. For an icon named star,
    // start lands on the s and the name ends before the next quote.
    size_t start = at + 8;
    names.push_back(spinner.substr(start, spinner.find('"', start) - start));
  }
  // The hub's games: each icon and screenshot, and the hub app's badge.
  for (const auto& game : Orvane::Common::UI::OVGame::Catalogue()) {
    names.push_back(game.icon);
    names.insert(names.end(), game.screenshots.begin(), game.screenshots.end());
  }
  // The week-1 day cards.
  for (const char* quest : {"quest_warmup", "quest_tournament", "quest_questions", "quest_boss", "quest_clean",
                            "quest_speed", "quest_competition"})
    names.push_back(quest);
  // The lists written in this test give 13 and 7 names, 20 together, so more than 20 proves that
  // the data or the catalogue added some.
  ASSERT_GT(names.size(), 20u);
  for (const std::string& name : names) EXPECT_TRUE(SpriteArt::Knows(name)) << name;
  // Shows that Knows can say no; if it accepted every name, the loop above would prove nothing.
  EXPECT_FALSE(SpriteArt::Knows("no-such-picture"));
  EXPECT_FALSE(SpriteArt::Knows(""));
}

}  // namespace
