/*
 * Builds the race scene in code and gives scripts a way to inspect it and type in it. Build loads
 * RaceData, creates the TournamentManager and the GameManager, then makes the track, bears,
 * cameras, sounds and screen, storing what it makes in the GameManager, to which many of the
 * components point back. Prefabs are closures holding their own copies of materials and data,
 * since they can run after Build's locals are gone. The JSON readers and type-sentence look the
 * race up through World::current() at each call rather than keep a pointer to it between calls.
 * RegisterRaceScene has to run before the scene can be loaded by name.
 */
#include "game/race/RaceScene.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <set>
#include <sstream>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/TouchScreenKeyboard.h"
#include "engine/core/World.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshFilter.h"
#include "engine/graphics/Primitive.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/SkinnedMeshRenderer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/script/Inspector.h"
#include "engine/script/ScriptRunner.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "game/content/PopupQA.h"
#include "game/race/CameraFollowMain.h"
#include "game/race/CoinCountUp.h"
#include "game/race/CountdownHandler.h"
#include "game/race/EnemyAI.h"
#include "game/race/RaceSoundCues.h"
#include "game/race/GameManager.h"
#include "game/race/SentencePanel.h"
#include "game/race/LevelBar.h"
#include "game/race/LoadPlayers.h"
#include "game/race/MatchUI.h"
#include "game/race/NameFollow.h"
#include "game/race/PlayerManager.h"
#include "game/race/PlayerName.h"
#include "game/race/Podium.h"
#include "game/race/PodiumBoard.h"
#include "game/race/RaceData.h"
#include "game/race/RaceResults.h"
#include "ui/economy/ShopScreen.h"
#include "game/race/Shaker.h"
#include "game/race/TopicSetter.h"
#include "game/race/TournamentManager.h"
#include "game/race/UIAnimationEvents.h"
#include "ui/keyboard/OnScreenKeyboard.h"
#include "ui/shell/SoundHandler.h"
#include "ui/shell/Chip.h"
#include "ui/shell/UiKit.h"

namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;
using engine::World;
using MaterialPtr = std::shared_ptr<engine::Material>;

// ------------------------------------------------------------ animation data

std::shared_ptr<const engine::AnimatorController> BearController() {
  // The player and the racers share this one controller, so it describes states and conditions,
  // and the run, victory and lose values are set through each bear's own Animator.
  auto c = std::make_shared<engine::AnimatorController>();
  c->name = "Bear";
  // These names are matched as strings by the conditions below and by whoever sets them, so a
  // rename has to be made in both places.
  c->AddBool("run").AddBool("victory").AddBool("lose");
  c->AddState("Idle", 1.0f, true).AddState("Run", 0.6f, true);
  c->AddState("Victory", 1.2f, true).AddState("Lose", 1.6f, true);
  c->AddTransition("Idle", "Run", {engine::AnimatorCondition::BoolIs("run", true)});
  c->AddTransition("Run", "Idle", {engine::AnimatorCondition::BoolIs("run", false)});
  // Victory and Lose can be entered from any state but have no transition back to Idle or Run.
  // Clearing the bool does not bring a bear back to running.
  c->AddAnyStateTransition("Victory", {engine::AnimatorCondition::BoolIs("victory", true)});
  c->AddAnyStateTransition("Lose", {engine::AnimatorCondition::BoolIs("lose", true)});
  return c;
}

// One number a second: the event at the end of each pass calls
// NumberDisplayed, which swaps the picture for the next pass.
std::shared_ptr<const engine::AnimatorController> CountdownController(float seconds) {
  auto c = std::make_shared<engine::AnimatorController>();
  c->name = "Countdown";
  // The state repeats and its event sits exactly at its length, so one pass shows one picture.
  // With 1 second and four pictures the count takes 4 seconds.
  c->AddState("Number", seconds, true);
  c->AddEvent("Number", seconds, "NumberDisplayed");
  return c;
}

std::shared_ptr<const engine::AnimatorController> AnswerController() {
  auto c = std::make_shared<engine::AnimatorController>();
  c->name = "Answer";
  // Played once rather than repeated, so the event at its end marks the moment the note has been
  // shown for its full second. The event name must match the method that receives it.
  c->AddState("Show", 1.0f, false);
  c->AddEvent("Show", 1.0f, "CorrectWrongDisplayed");
  return c;
}

std::shared_ptr<const engine::AnimatorController> WinCameraController() {
  auto c = std::make_shared<engine::AnimatorController>();
  c->name = "WinCamera";
  // One repeating state and no parameters: the movement begins when the Animator on the win camera
  // is enabled, and goes round every 4 seconds.
  c->AddState("Orbit", 4.0f, true);
  return c;
}

// ------------------------------------------------------------ 3-D pieces

using engine::MakeMaterial;
constexpr auto Shape = engine::CreatePrimitive;

// One set of materials for a single build of the scene. The members are shared pointers, so
// copying the struct or one member shares the same material and keeps it alive after the struct
// itself is gone.
struct SceneMaterials {
  MaterialPtr track = MakeMaterial("Track", {0.85f, 0.80f, 0.70f, 1});
  MaterialPtr block = MakeMaterial("Letter Block", {0.35f, 0.75f, 0.35f, 1});
  MaterialPtr wrong = MakeMaterial("Wrong Block", {0.90f, 0.25f, 0.20f, 1});
  MaterialPtr podium = MakeMaterial("Podium", {0.95f, 0.80f, 0.30f, 1});
  MaterialPtr end = MakeMaterial("Finish", {0.15f, 0.15f, 0.15f, 1});
  MaterialPtr accessory = MakeMaterial("Accessory", {0.25f, 0.25f, 0.35f, 1});
  MaterialPtr defaultBody = MakeMaterial("Bear", {0.78f, 0.53f, 0.23f, 1});
};

// Used by both the block prefab and the marker in Build, so the two have the same footprint and
// thickness. Change it here rather than in either place.
constexpr Vector3 kBlockScale{0.45f, 0.1f, 0.45f};
// Degrees the race camera looks above the bear it follows: below it, so
// the bear and the letters at its feet run above the sentence panel and the
// keyboard rather than behind them.
constexpr float kRaceCameraLift = -4.0f;

// The closure copies the shared pointer instead of holding a reference to m, which is a local of
// Build and is destroyed before later blocks are made.
engine::Prefab BlockPrefab(const SceneMaterials& m) {
  return {"Block", [mat = m.block](GameObject& root) {
            root.transform()->SetLocalScale(kBlockScale);
            root.AddComponent<engine::MeshFilter>(engine::PrimitiveType::Cube);
            root.AddComponent<engine::MeshRenderer>()->SetSharedMaterial(mat);
          }};
}

engine::Prefab WrongTilePrefab(const SceneMaterials& m) {
  return {"Wrong Block", [mat = m.wrong](GameObject& root) {
            // Same footprint as a letter block but 0.02 thicker, so when both are centred at the
            // same height its top stands 0.01 above the normal block's.
            root.transform()->SetLocalScale({0.45f, 0.12f, 0.45f});
            root.AddComponent<engine::MeshFilter>(engine::PrimitiveType::Cube);
            root.AddComponent<engine::MeshRenderer>()->SetSharedMaterial(mat);
          }};
}

// Deep enough along the track that a bear who ran a little past its last
// block still lands on it; its top is 1.2 below the centre.
engine::Prefab PodiumPrefab(const SceneMaterials& m) {
  return {"Podium", [mat = m.podium](GameObject& root) {
            root.transform()->SetLocalScale({0.8f, 2.4f, 2.0f});
            root.AddComponent<engine::MeshFilter>(engine::PrimitiveType::Cube);
            root.AddComponent<engine::MeshRenderer>()->SetSharedMaterial(mat);
            // The collider is what a dropped bear comes to rest on; the letter blocks have none
            // because bears run over them kinematically.
            root.AddComponent<engine::BoxCollider>();
            root.AddComponent<Podium>();
          }};
}

// Hangs one hat per name and one pair of glasses per name on the body, all at the same spot and
// all inactive, so a bear starts bare and someone has to switch on the item it wears. Items keep
// the order of the data lists, so groups[0].items[i] is data.hats[i].
std::vector<AccessoryGroup> BuildAccessories(World& w, Transform* body, const RaceData& data, const MaterialPtr& mat) {
  std::vector<AccessoryGroup> groups(2);
  groups[0].type = "Hats";
  groups[1].type = "Glasses";
  GameObject* hats = w.CreateGameObject("Hats", body);
  GameObject* glasses = w.CreateGameObject("Glasses", body);
  for (const auto& name : data.hats) {
    GameObject* item = Shape(w, name, hats->transform(), engine::PrimitiveType::Cylinder, {0, 0.85f, 0},
                             {0.3f, 0.12f, 0.3f}, mat);
    item->SetActive(false);
    groups[0].items.emplace_back(item);
  }
  for (const auto& name : data.glasses) {
    GameObject* item = Shape(w, name, glasses->transform(), engine::PrimitiveType::Cube, {0, 0.6f, 0.22f},
                             {0.3f, 0.08f, 0.04f}, mat);
    item->SetActive(false);
    groups[1].items.emplace_back(item);
  }
  return groups;
}

// What BuildBear hands back so that its caller can wire a bear to the right controller: the
// EnemyAI for a racer, the GameManager for the player. The component pointers refer to objects
// living in the World; this struct does not own them.
struct BearParts {
  engine::Animator* animator = nullptr;
  engine::SkinnedMeshRenderer* renderer = nullptr;
  std::vector<AccessoryGroup> accessories;
  engine::Text* nameText = nullptr;
};

// A bear: a kinematic body that runs along its lane (the physics take over
// only for the podium drop), an animated body with its two accessory groups,
// and a name over its head.
BearParts BuildBear(World& w, GameObject& root, const RaceData& data, const SceneMaterials& m,
                    const std::shared_ptr<const engine::AnimatorController>& controller) {
  BearParts parts;
  auto* body = root.AddComponent<engine::Rigidbody>();
  // Kinematic and without gravity, so the bear stays where its script puts it. The podium drop
  // needs both settings reversed.
  body->isKinematic = true;
  body->useGravity = false;
  auto* box = root.AddComponent<engine::BoxCollider>();
  // Centre 0.35 and height 0.7 make the box reach from 0 to 0.7, so the root's origin is at the
  // bear's feet. Positions given to the root are therefore ground positions.
  box->center = {0, 0.35f, 0};
  box->size = {0.5f, 0.7f, 0.5f};

  // The visible model is a child of the physics root, so animation and accessories stay apart from
  // the body that is moved along the lane.
  GameObject* model = w.CreateGameObject("Body", root.transform());
  parts.animator = model->AddComponent<engine::Animator>(controller);
  parts.renderer = model->AddComponent<engine::SkinnedMeshRenderer>();
  parts.renderer->mesh = "bear";
  parts.renderer->SetSharedMaterial(m.defaultBody);
  parts.accessories = BuildAccessories(w, model->transform(), data, m.accessory);

  GameObject* tag = w.CreateGameObject("Name Tag", root.transform());
  tag->transform()->SetLocalPosition({0, 1.2f, 0});
  // Ensure gives the tag a RectTransform before the Text is added, as the text needs a box to be
  // laid out in even when it is drawn in the world.
  engine::RectTransform::Ensure(tag)->SetSizeDelta({3, 0.6f});
  parts.nameText = tag->AddComponent<engine::Text>();
  parts.nameText->worldSpace = true;
  parts.nameText->fontSize = 36;
  parts.nameText->alignment = engine::TextAnchor::MiddleCenter;
  return parts;
}

engine::Prefab RacerPrefab(const RaceData& data, const SceneMaterials& m,
                           std::shared_ptr<const engine::AnimatorController> controller) {
  // Captures data, m and the controller by value because racers can be instantiated long after
  // Build has returned. Each copy of m still points to the same materials.
  return {"Enemy", [data, m, controller](GameObject& root) {
            World& w = root.world();
            BearParts parts = BuildBear(w, root, data, m, controller);
            // Each racer wakes up on its own time (EnemyAI::EnableAnimator).
            parts.animator->SetEnabled(false);
            auto* ai = root.AddComponent<EnemyAI>();
            ai->bearAnimator = parts.animator;
            ai->bodyRenderer = parts.renderer;
            ai->accessories = parts.accessories;
            auto* follow = parts.nameText->gameObject()->AddComponent<NameFollow>();
            follow->nametag = parts.nameText;
          }};
}

// ------------------------------------------------------------ UI pieces

engine::Prefab ResultLinePrefab() {
  return {"Result Line", [](GameObject& root) {
            World& w = root.world();
            // The three children fit side by side in the 900 width, measured from the centre:
            // picture -415 to -305, name -280 to 240, points 260 to 440. Widening one means moving
            // its neighbours.
            engine::RectTransform::Ensure(&root)->SetSizeDelta({900, 130});
            root.AddComponent<engine::Image>()->color = {1, 1, 1, 0.9f};
            uikit::Picture(w, "Image", root.transform(), {-360, 0}, {110, 110});
            uikit::Label(w, "Player Name", root.transform(), "", {-20, 0}, {520, 110}, 52);
            uikit::Label(w, "Points", root.transform(), "", {350, 0}, {180, 110}, 52);
          }};
}

engine::Prefab JoiningTagPrefab() {
  return {"Player Tag", [](GameObject& root) {
            engine::RectTransform::Ensure(&root)->SetSizeDelta({700, 110});
            root.AddComponent<engine::Image>()->color = {0.9f, 0.95f, 1, 1};
            uikit::Label(root.world(), "Name", root.transform(), "", {0, 0}, {660, 100}, 52);
          }};
}

// Stacks the children of go with a fixed gap. Forced expansion is off in both directions so rows
// keep their own size instead of being spread over the whole box when there are few of them.
engine::VerticalLayoutGroup* Column(GameObject* go, float spacing) {
  auto* column = go->AddComponent<engine::VerticalLayoutGroup>();
  column->spacing = spacing;
  column->childForceExpandHeight = false;
  column->childForceExpandWidth = false;
  return column;
}

// Makes one half-second clip per name, in the order given, so an index into the result matches the
// index into the names. An empty list gives an empty result.
std::vector<std::shared_ptr<engine::AudioClip>> Clips(const std::vector<std::string>& names) {
  std::vector<std::shared_ptr<engine::AudioClip>> out;
  for (const auto& n : names) out.push_back(engine::AudioClip::Create(n, 0.5f));
  return out;
}

// ------------------------------------------------------------ the scene

// The race's music loop, at the player's music volume as the menu's is.
void BuildRaceSounds(World& w, GameManager* gm) {
  // The music source sits on the same object as its handler, and the effects source on a child
  // object, so a sound cue does not cut into the loop.
  GameObject* go = w.CreateGameObject("Race Sound");
  auto* music = go->AddComponent<engine::AudioSource>();
  music->clip = engine::AudioClip::Create("music_race", 32 * 60.0f / 132);  // 32 beats at 132 a minute
  music->loop = true;
  music->playOnAwake = true;
  auto* handler = go->AddComponent<SoundHandler>();
  // Only the music is listed here; the effects source is given to RaceSoundCues instead.
  handler->musicArray.push_back({0.6f, music});
  auto* effects = w.CreateGameObject("Race Sound Effects", go->transform())->AddComponent<engine::AudioSource>();
  effects->playOnAwake = false;
  auto* cues = go->AddComponent<RaceSoundCues>();
  cues->gameManager = gm;
  cues->source = effects;
}

// Creates objects in dependency order: managers first, then whatever takes a pointer to gm. Many
// parts are wired fully and then set inactive, with the handle left in gm so they can be shown
// later. A new part that gm needs should be stored there in the same way.
void Build(World& w) {
  RaceData data = RaceData::Load();
  SceneMaterials m;
  auto bearController = BearController();

  // The tournament's state comes first: the race controller reads it when it starts.
  GameObject* tmGo = w.CreateGameObject("Tournament Manager");
  auto* tm = tmGo->AddComponent<TournamentManager>();
  // Three opponents, which with the player makes four finishers. The result lines and the joining
  // list below have room for that number.
  tm->enemies.resize(3);

  GameObject* gmGo = w.CreateGameObject("Game Manager");
  auto* gm = gmGo->AddComponent<GameManager>();
  gm->amountToMove = data.amountToMove;
  gm->warmUpSentences = data.warmUpSentences;
  gm->racerNames = data.racerNames;
  // The gold skin is kept apart from the list below, so code choosing from skins does not come
  // across it.
  gm->goldSkin = MakeMaterial(data.goldSkin.name, data.goldSkin.color);
  for (const auto& s : data.skins) gm->skins.push_back(MakeMaterial(s.name, s.color));
  gm->floorTilePrefab = BlockPrefab(m);
  gm->wrongTile = WrongTilePrefab(m);
  gm->podiumPrefab = PodiumPrefab(m);
  gm->enemyGO = RacerPrefab(data, m, bearController);

  // ---- track
  GameObject* track = w.CreateGameObject("Track");
  // The floor is centred at -0.2 and 0.2 thick, so its top lies at -0.1. Along the track it covers
  // -5 to 105, and across it -2 to 3.
  Shape(w, "Track Floor", track->transform(), engine::PrimitiveType::Cube, {0.5f, -0.2f, 50}, {5, 0.2f, 110},
        m.track);
  GameObject* floorTextGo = w.CreateGameObject("Floor Text", track->transform());
  // Beside the bear's path rather than under it: the bear runs a little
  // ahead of the letters typed and would stand on the next ones.
  floorTextGo->transform()->SetLocalPosition({0.4f, 0.01f, 0.5f});
  // The 90 degree pitch lays the text flat on the track and the yaw turns its reading direction
  // along it.
  floorTextGo->transform()->SetLocalEulerAngles({90, -90, 0});
  // Pivoted on its left edge, so the first letter starts at the text's
  // position on the track, ahead of the player, and the line runs down it.
  auto* floorRect = engine::RectTransform::Ensure(floorTextGo);
  floorRect->SetSizeDelta({100, 0.8f});
  floorRect->SetPivot({0, 0.5f});
  gm->floorText = floorTextGo->AddComponent<engine::Text>();
  gm->floorText->worldSpace = true;
  // The sentence has to stay on one line: a wrapped line would start again beside the first, and
  // its letters would no longer lie ahead of the bear.
  gm->floorText->enableWordWrapping = false;
  // Big enough for a child to read the letters ahead from the race camera;
  // a letter stays within its half-unit step along the track.
  gm->floorText->fontSize = 0.6f;

  // A block centred at -0.05 and 0.1 thick fills -0.1 to 0, so it rests on the floor and its top
  // is level with the bear's feet. The floor text at 0.01 lies just above that.
  gm->floorTile = Shape(w, "Block Marker", track->transform(), engine::PrimitiveType::Cube, {0, -0.05f, 0},
                        kBlockScale, m.block);
  // Empty parents for blocks made during the race, so they can be found or cleared as a group.
  gm->letterBlocks = w.CreateGameObject("Letter Blocks", track->transform())->transform();
  gm->lastBlocks = w.CreateGameObject("Last Blocks", track->transform())->transform();
  gm->EndBlock = w.CreateGameObject("End Block", track->transform());
  // Parented to the End Block, so moving that one object moves the line too. It spans the same 5
  // units as the floor and its top is at 0.01, slightly above the blocks.
  Shape(w, "Finish Line", gm->EndBlock->transform(), engine::PrimitiveType::Cube, {0.5f, -0.05f, 0},
        {5, 0.12f, 0.3f}, m.end);

  GameObject* spawns = w.CreateGameObject("Spawns");
  // Names count from 1 while gm->spawns counts from 0, so "Spawn 1" is gm->spawns[0]. The order is
  // that of the data.
  for (size_t i = 0; i < data.spawnPoints.size(); ++i) {
    GameObject* spawn = w.CreateGameObject("Spawn " + std::to_string(i + 1), spawns->transform());
    spawn->transform()->SetPosition(data.spawnPoints[i]);
    gm->spawns.push_back(spawn->transform());
  }

  // ---- the player's bear
  GameObject* player = w.CreateGameObject("Player");
  player->transform()->SetPosition(data.playerStart);
  // The same bear as a racer's but without EnemyAI. Its Animator stays enabled, unlike a racer's.
  BearParts parts = BuildBear(w, *player, data, m, bearController);
  parts.nameText->gameObject()->AddComponent<PlayerName>()->text = parts.nameText;
  // Seen from the race camera behind and above, a tag over the head would lie
  // on the very letters to type next; over the bear's back it stays clear.
  parts.nameText->transform()->SetLocalPosition({0, 1.1f, -0.45f});
  // Dressed as the player chose in the shop.
  Orvane::Common::UI::DressBear(w, parts.animator->gameObject(), parts.renderer, /*isShopPreview=*/false);
  // The GameManager drives the player's bear directly through these three handles.
  gm->user = player;
  gm->animatorUser = parts.animator;
  gm->skinnedMeshRenderer = parts.renderer;

  // ---- cameras and light
  GameObject* rig = w.CreateGameObject("Camera Rig");
  rig->transform()->SetPosition(data.cameraPosition);
  // Following is done by the rig, while the tilt and the Shaker belong to the camera below it. A
  // shake can then offset the camera without disturbing the position the rig is following with.
  auto* follow = rig->AddComponent<CameraFollowMain>();
  follow->target = player->transform();
  follow->offset = data.cameraOffset;
  follow->speed = data.cameraSpeed;
  follow->gameManager = gm;
  GameObject* raceCamera = w.CreateGameObject("Race Camera", rig->transform());
  raceCamera->tag = "MainCamera";
  // The rig looks at the bear's feet; the camera itself tilts a little
  // further down, so the bear runs above the sentence panel.
  raceCamera->transform()->SetLocalEulerAngles({-kRaceCameraLift, 0, 0});
  raceCamera->AddComponent<engine::Camera>();
  raceCamera->AddComponent<engine::AudioListener>();
  gm->shaker = raceCamera->AddComponent<Shaker>();
  gm->stageCamera = rig;

  // A child of the End Block, so it stands at the finish wherever that is placed. It sits 4 units
  // beyond the line and 2.2 up, turned by 180 degrees to look back at the arriving bears.
  GameObject* winCamera = w.CreateGameObject("Win Camera", gm->EndBlock->transform());
  winCamera->transform()->SetLocalPosition({0.5f, 2.2f, 4.0f});
  winCamera->transform()->SetLocalEulerAngles({20, 180, 0});
  // A depth of 1 draws it over a camera of lower depth, so showing the finish does not depend on
  // switching the race camera off.
  winCamera->AddComponent<engine::Camera>()->depth = 1;
  winCamera->AddComponent<engine::Animator>(WinCameraController())->SetEnabled(false);
  // Both the object and its Animator start off, so the finish view needs two steps: activating the
  // object shows it, enabling the Animator sets it orbiting.
  winCamera->SetActive(false);
  gm->animatorCamera = winCamera;

  GameObject* light = w.CreateGameObject("Light");
  light->transform()->SetLocalEulerAngles({50, -30, 0});
  light->AddComponent<engine::Light>();

  // ---- screen
  engine::Canvas* canvas = uikit::MakeCanvas(w, "Race UI", 0);
  Transform* ui = canvas->transform();

  // Between the coins at the left and the round at the right: a long topic
  // shrinks to fit rather than run under them.
  auto* caption = uikit::Label(w, "Caption", ui, "", {0, 880}, {560, 90}, 44);
  // The size is chosen between the two limits below: a short topic keeps 44, a long one shrinks,
  // but not under 24, where it would be hard to read.
  caption->enableAutoSizing = true;
  caption->fontSizeMin = 24;
  caption->fontSizeMax = 44;
  uikit::ChipBehind(caption);
  caption->gameObject()->AddComponent<TopicSetter>()->topic = caption;

  auto* round = uikit::Label(w, "Round Counter", ui, "", {420, 780}, {200, 90}, 56);
  uikit::ChipBehind(round);
  round->gameObject()->AddComponent<MatchUI>()->text = round;
  // Starts hidden, as do the coins and the position below, so nothing is shown before there is a
  // value for it.
  round->gameObject()->SetActive(false);
  gm->roundNumberUI = round->gameObject();

  GameObject* coins = uikit::Node(w, "Coins", ui, {-380, 780}, {300, 90});
  uikit::Picture(w, "Coin Icon", coins->transform(), {-110, 0}, {80, 80}, "coin");
  gm->coinsText = uikit::Label(w, "Coins Text", coins->transform(), "0", {40, 0}, {200, 90}, 56);
  uikit::ChipBehind(gm->coinsText);
  coins->SetActive(false);
  gm->coinsGo = coins;

  // At the side, off the middle lane where the sentence runs.
  gm->userPositionText = uikit::Label(w, "Position Text", ui, "1st", {-370, 660}, {300, 130}, 88);
  gm->userPositionText->gameObject()->SetActive(false);
  uikit::ChipBehind(gm->userPositionText);

  // The countdown: "3", "2", "1", "GO".
  auto* countdownImage = uikit::Picture(w, "Countdown", ui, {0, 250}, {420, 420},
                                        data.countdownImages.empty() ? "" : data.countdownImages.front());
  GameObject* countdownGo = countdownImage->gameObject();
  auto* countdownAudio = countdownGo->AddComponent<engine::AudioSource>();
  countdownAudio->playOnAwake = false;
  auto* countdown = countdownGo->AddComponent<CountdownHandler>();
  // The handler gets the full list of pictures, while the Image above already shows the first one,
  // or no picture name at all if the list is empty. The first pass of the animation therefore
  // needs no swap before it.
  countdown->countdown = data.countdownImages;
  countdown->audioClips = Clips(data.countdownSounds);
  countdown->countdownImage = countdownImage;
  countdown->audioData = countdownAudio;
  countdown->gameManager = gm;
  // The Animator goes on the same object as the CountdownHandler so that the NumberDisplayed event
  // finds its receiver.
  countdownGo->AddComponent<engine::Animator>(CountdownController(data.countdownNumberSeconds));
  // Switched off last, when every field is set. Activating the object is what starts the count.
  countdownGo->SetActive(false);
  gm->countdown = countdown;

  // The players-joining popup of a tournament's first race.
  GameObject* joining = uikit::Node(w, "Players Joining", ui, {0, 0}, {1080, 1920});
  engine::RectTransform::Ensure(joining)->Stretch();
  uikit::Panel(w, "Background", joining->transform(), {0.1f, 0.15f, 0.3f, 0.85f}, true);
  uikit::Label(w, "Title", joining->transform(), "Players are joining...", {0, 600}, {1000, 120}, 64);
  GameObject* list = uikit::Node(w, "Player List", joining->transform(), {0, 0}, {760, 700});
  Column(list, 24);
  engine::Prefab joiningTag = JoiningTagPrefab();
  // The player's own row is added here from the same prefab that LoadPlayers receives, so it comes
  // first in the column and looks like the others.
  GameObject* ownTag = w.Instantiate(joiningTag, list->transform());
  if (auto* t = ownTag->GetComponentInChildren<engine::Text>(true)) t->text = "You";
  auto* loadPlayers = list->AddComponent<LoadPlayers>();
  loadPlayers->PlayerTag = joiningTag;
  loadPlayers->gameManager = gm;
  joining->SetActive(false);
  gm->popupUserList = joining;

  // The race results: a line per finisher, the WPM certificate.
  GameObject* results = uikit::Node(w, "Results", ui, {0, 0}, {1080, 1920});
  engine::RectTransform::Ensure(results)->Stretch();
  uikit::Panel(w, "Background", results->transform(), {0.05f, 0.1f, 0.2f, 0.6f}, false);
  GameObject* lines = uikit::Node(w, "Race Results", results->transform(), {0, 250}, {900, 620});
  // Four lines of 130 with three gaps of 20 take 580 of the 620 available. A fifth would need 730
  // and run over the box.
  Column(lines, 20);
  auto* raceResults = lines->AddComponent<RaceResults>();
  raceResults->gameManager = gm;
  raceResults->playerTag = ResultLinePrefab();
  raceResults->trophies = data.trophies;
  // The sound is optional: with an empty name in the data the clip stays unset, so users of
  // poopSound have to allow for that.
  if (!data.poopSound.empty()) raceResults->poopSound = engine::AudioClip::Create(data.poopSound, 0.8f);
  raceResults->audioSource = lines->AddComponent<engine::AudioSource>();
  raceResults->audioSource->playOnAwake = false;
  // Stacked with room between them, "New record!" clear of the level bar's
  // text below.
  uikit::Label(w, "WPM Label", results->transform(), "Words per minute", {0, -160}, {800, 80}, 48);
  gm->wpmCertificateText = uikit::Label(w, "WPM Text", results->transform(), "0", {0, -265}, {600, 130}, 96);
  gm->newRecord = uikit::Label(w, "New Record", results->transform(), "New record!", {0, -375}, {600, 80}, 56)
                      ->gameObject();
  // Hidden on its own besides the whole results page, so opening the page does not by itself
  // announce a record.
  gm->newRecord->SetActive(false);
  uikit::Label(w, "Tap Hint", results->transform(), "Tap or press Enter to go on", {0, -860}, {900, 80}, 44);
  results->SetActive(false);
  gm->raceResults = raceResults;

  // The level bar under the results.
  GameObject* levelBarGo = uikit::Node(w, "Level Bar", ui, {0, -520}, {760, 90});
  // 700 wide and centred, so its left edge is at -350, which is where the fill below starts.
  // Changing this width means changing that start too.
  auto* barBack = uikit::Picture(w, "Bar Background", levelBarGo->transform(), {0, 0}, {700, 62});
  barBack->color = {0.2f, 0.2f, 0.25f, 1};
  // Starts with zero width. With the pivot on its left edge it grows to the right as the width
  // increases: at 350 it reaches the middle, at 700 the end of the background.
  GameObject* fill = uikit::Node(w, "Bar", levelBarGo->transform(), {-350, 0}, {0, LevelBar::kBarHeight});
  auto* fillRect = engine::RectTransform::Ensure(fill);
  fillRect->SetPivot({0, 0.5f});
  fill->AddComponent<engine::Image>()->color = {0.3f, 0.8f, 0.35f, 1};
  auto* levelText = uikit::Label(w, "Level Text", levelBarGo->transform(), "Level 1", {0, 70}, {400, 70}, 44);
  uikit::ChipBehind(levelText);
  auto* levelBar = levelBarGo->AddComponent<LevelBar>();
  levelBar->levelBar = fillRect;
  levelBar->levelTextUI = levelText;
  // The bar belongs to the canvas and not to the results page, so it has to be shown and hidden
  // separately.
  levelBarGo->SetActive(false);
  gm->levelBar = levelBarGo;

  // The question after a tournament race; its right and wrong notes play for
  // a second, then the next race follows.
  PopupQA* question = PopupQA::Create(ui);
  question->gameManager = gm;
  auto answerController = AnswerController();
  for (GameObject* note : {question->correct, question->wrong}) {
    // A popup without one of the notes is accepted; the other still gets its animation.
    if (!note) continue;
    note->AddComponent<engine::Animator>(answerController);
    // Placed beside the Animator so that CorrectWrongDisplayed reaches it, and from there the
    // GameManager can go on.
    note->AddComponent<UIAnimationEvents>()->gameManager = gm;
  }
  gm->popupQuestion = question->gameObject();

  BuildRaceSounds(w, gm);

  // The system keyboard's place on the screen, and a button to bring it back.
  GameObject* fakeKeyboard = uikit::Node(w, "Fake Keyboard", ui, {0, 0}, {0, 700});
  auto* fakeRect = engine::RectTransform::Ensure(fakeKeyboard);
  // Both anchors lie on the bottom edge, from left to right. A width delta of 0 then means the
  // full canvas width, and with the pivot at the bottom the picture fills the lowest 700 units on
  // a screen of any width.
  fakeRect->SetAnchors({0, 0}, {1, 0});
  fakeRect->SetPivot({0.5f, 0});
  fakeRect->SetSizeDelta({0, 700});
  fakeRect->SetAnchoredPosition({0, 0});
  auto* fakeImage = fakeKeyboard->AddComponent<engine::Image>();
  fakeImage->color = {0.82f, 0.84f, 0.88f, 1};
  // The backing picture does not take touches, so it does not block what lies under it.
  fakeImage->raycastTarget = false;
  // The keyboard picture in that place: it lights the letter the race awaits.
  OnScreenKeyboard::Build(fakeKeyboard->transform(), [gm]() -> std::string {
    // No letter is lit before the start, after the win or past the sentence's end. The index is
    // checked before At is called, so an empty sentence is handled too. With "Cat" and index 0 the
    // answer is "c", lower case to match the keys.
    if (!gm->started || gm->hasWon || gm->letterIndex >= static_cast<int>(engine::text::Length(gm->sentence))) return "";
    return engine::text::ToLower(engine::text::At(gm->sentence, static_cast<size_t>(gm->letterIndex)));
  });
  fakeKeyboard->SetActive(false);
  gm->fakeKeyboard = fakeKeyboard;
  // Built after the keyboard because it takes it as an argument.
  SentencePanel::Build(ui->gameObject(), gm, fakeKeyboard);
  PodiumBoard::Build(ui->gameObject(), gm);
  CoinCountUp::Build(ui->gameObject(), gm);

  // Up at the side of the top bar, clear of the racers and the sentence.
  auto* keyboardButton = uikit::MakeButton(w, "Keyboard", ui, "Keyboard", {390, 660}, {260, 110},
                                           [gm] { gm->ShowKeyboard(); });
  keyboardButton->gameObject()->SetActive(false);
  gm->keyboardBtn = keyboardButton->gameObject();
}

// ------------------------------------------------------------ inspector

using Json = engine::Inspector::Json;

// Gives null both when there is no current world and when the world holds no GameManager, so
// callers need one test for either case.
GameManager* CurrentRace() {
  World* w = World::current();
  return w ? w->FindObjectOfType<GameManager>(true) : nullptr;
}

template <class T>
std::string TextOf(const T* component) {
  if (!component) return "";
  auto* t = component->gameObject()->template GetComponent<engine::Text>();
  return t ? t->text : "";
}

// A snapshot of the race for the inspector, or JSON null when no race is loaded. It reads the
// screen texts as well as the state behind them, so a script can compare what the player sees with
// what the game holds.
Json RaceJson() {
  GameManager* gm = CurrentRace();
  if (!gm) return nullptr;
  Json j = Json::object();
  j["sentence"] = gm->sentence;
  j["letterIndex"] = gm->letterIndex;
  Json results = Json::array();
  for (bool b : gm->inputResults) results.push_back(b);
  j["inputResults"] = results;
  j["started"] = gm->started;
  j["promptWin"] = gm->promptWin;
  j["hasWon"] = gm->hasWon;
  j["isTutorial"] = gm->isTutorial;
  j["tournamentSetUp"] = gm->tournamentSetUp;
  j["userPosition"] = gm->userPosition;
  j["positionText"] = gm->userPositionText ? gm->userPositionText->text : "";
  j["winners"] = gm->winnersArray;
  j["timerValue"] = engine::json::ShortestDouble(gm->timerValue);
  j["levelWPM"] = engine::json::ShortestDouble(gm->levelWPM);
  j["rank"] = gm->rank;
  j["floorText"] = gm->floorText ? gm->floorText->text : "";
  // Needs no null test: CurrentRace has just found gm through this same world.
  World* w = World::current();
  auto* match = w->FindObjectOfType<MatchUI>(true);
  j["roundText"] = match && match->text ? match->text->text : "";
  auto* caption = w->FindObjectOfType<TopicSetter>(true);
  j["caption"] = caption && caption->topic ? caption->topic->text : "";
  j["podiumDisplayed"] = gm->podiumDisplayed;
  if (auto* board = w->FindObjectOfType<PodiumBoard>(true); board && board->board) {
    Json lines = Json::array();
    // The number of places decides how many lines are written. Missing names or points become
    // empty strings, so a shorter list does not end the snapshot.
    for (size_t k = 0; k < board->places.size(); ++k) {
      auto textOf = [](const engine::Text* t) { return t ? t->text : std::string(); };
      lines.push_back({{"place", textOf(board->places[k])},
                       {"name", k < board->names.size() ? textOf(board->names[k]) : ""},
                       {"points", k < board->points.size() ? textOf(board->points[k]) : ""}});
    }
    j["podiumBoard"] = {{"shown", board->board->activeInHierarchy()}, {"lines", lines}};
  }
  if (auto* coins = w->FindObjectOfType<CoinCountUp>(true)) {
    Json lines = Json::array();
    for (size_t k = 0; k < coins->reasons.size(); ++k) {
      // Rows that are not on show are skipped, so the list holds what is visible now. Reasons and
      // amounts are read at the same index, which requires them to be filled in pairs.
      if (coins->reasons[k]->gameObject()->activeInHierarchy())
        lines.push_back(coins->reasons[k]->text + " " + coins->amounts[k]->text);
    }
    j["coinsEarned"] = lines;
  }
  j["exited"] = gm->exited;
  auto* kb = engine::TouchScreenKeyboard::instance();
  j["keyboardText"] = kb ? kb->text : "";
  j["wpmText"] = gm->wpmCertificateText ? gm->wpmCertificateText->text : "";
  return j;
}

// The keys are the same with or without a tournament, so a reader can look them up without first
// asking whether one exists.
Json TournamentJson() {
  Json j = Json::object();
  TournamentManager* tm = TournamentManager::Instance;
  if (tm) {
    j["roundNumber"] = tm->roundNumber;
    j["userPoints"] = tm->user.points;
    Json wpm = Json::array();
    for (float v : tm->tournamentWpm) wpm.push_back(engine::json::ShortestDouble(v));
    j["wpm"] = wpm;
    Json enemies = Json::array();
    for (const Enemy& e : tm->enemies) {
      enemies.push_back({{"username", e.username},
                         {"cpm", engine::json::ShortestDouble(e.cpm)},
                         {"wpm", engine::json::ShortestDouble(e.wpm)},
                         {"points", e.points}});
    }
    j["enemies"] = enemies;
  } else {
    // Null rather than 0, so that having no tournament can be told from a tournament with no
    // points yet.
    j["roundNumber"] = nullptr;
    j["userPoints"] = nullptr;
    j["wpm"] = Json::array();
    j["enemies"] = Json::array();
  }
  Json standings = Json::array();
  // The standings are static in GameManager, so they can be read when neither a race nor a
  // TournamentManager is present.
  for (const auto& s : GameManager::finalStandings) standings.push_back({{"username", s.first}, {"points", s.second}});
  j["standings"] = standings;
  return j;
}

// ------------------------------------------------------------ type-sentence

bool ParseIndexList(const std::string& text, std::set<int>& out) {
  // Splits at commas into a set, so order and repeats do not matter: "5,2,2" gives 2 and 5. On
  // failure out may already hold the numbers before the bad one, so it is to be used only after
  // true.
  std::stringstream ss(text);
  std::string item;
  while (std::getline(ss, item, ',')) {
    // Catches a gap such as "1,,3", which would otherwise reach the number parser as empty text.
    if (item.empty()) return false;
    auto v = engine::ScriptRunner::ParseNumber(item);
    // Indexes must be whole and not negative: comparing with the floor rejects "1.5" while "2"
    // passes.
    if (!v || *v < 0 || std::floor(*v) != *v) return false;
    out.insert(static_cast<int>(*v));
  }
  // An empty text gives no items and so counts as invalid, which stops "wrong" from being given
  // without any index.
  return !out.empty();
}

// A static inside the function is created on first use, so the hook can be set from another file's
// start-up code without depending on initialisation order. It is returned by reference so that
// SetTypeSentenceHook can replace it.
TypeSentenceHook& OtherSceneTyping() {
  static TypeSentenceHook hook;
  return hook;
}

// Types the rest of the sentence at a steady rate, with a wrong key before each chosen letter.
// "type-sentence 5 wrong 2,7" types 5 keys a second and misses first at indexes 2 and 7, counted
// from 0. It runs frames itself and returns when the last key is done.
engine::ScriptResult TypeSentence(engine::ScriptRunner& r, const std::vector<engine::ScriptArg>& a) {
  const char* usage = "usage: type-sentence [CPS] [wrong I,J,...]";
  double cps = 10;
  std::set<int> wrong;
  size_t n = 0;
  // n walks over the arguments as they are recognised. The first is taken as a speed unless it is
  // the word "wrong", so both parts can be left out independently.
  if (n < a.size() && a[n].text != "wrong") {
    auto v = engine::ScriptRunner::ParseNumber(a[n].text);
    if (!v || *v <= 0) return engine::ScriptResult::Invalid("CPS must be a positive number; " + std::string(usage));
    cps = *v;
    ++n;
  }
  if (n < a.size()) {
    if (a[n].text != "wrong" || n + 1 >= a.size() || !ParseIndexList(a[n + 1].text, wrong)) {
      return engine::ScriptResult::Invalid(usage);
    }
    n += 2;
  }
  // Anything not consumed is an error, so a stray third argument is reported instead of being
  // ignored.
  if (n != a.size()) return engine::ScriptResult::Invalid(usage);
  // The hook has the first say. An empty result means it does not handle the current scene, and
  // the command goes on with the race; an unset hook is skipped.
  if (auto& other = OtherSceneTyping()) {
    if (auto result = other(r, cps, wrong)) return *result;
  }

  // Wait for the countdown to end (keys before the start are dropped).
  engine::Ref<GameManager> race = CurrentRace();
  const long long limit = r.frames() + static_cast<long long>(60 * engine::ScriptRunner::kFrameRate);
  // The limit counts frames and not real time, so it is the same at any running speed. The race is
  // looked up again while it is missing, which lets the command be given before the scene has
  // loaded.
  while (!(race && race->started) && r.frames() < limit) {
    r.RunFrame();
    if (!race) race = CurrentRace();
  }
  if (!race) return engine::ScriptResult::Fail("type-sentence: no race is running");
  if (!race->started) return engine::ScriptResult::Fail("type-sentence: the race did not start within 60 seconds");

  std::vector<std::string> keys;
  std::vector<std::string> letters = engine::text::CodePoints(race->sentence);
  // Starts at the current letter, so a partly typed sentence is continued. The wrong indexes still
  // count from the start of the sentence, and those already passed or beyond the end have no
  // effect.
  for (size_t i = static_cast<size_t>(race->letterIndex); i < letters.size(); ++i) {
    // The wrong key is added before the right one and takes a time slot of its own. "cat" with
    // wrong 1 becomes c, q, a, t: four keys for three letters.
    if (wrong.count(static_cast<int>(i))) keys.push_back(WrongKeyFor(letters[i]));
    keys.push_back(letters[i]);
  }
  long long start = r.frames();
  long long nextFree = 0;
  for (size_t k = 0; k < keys.size(); ++k) {
    // Due frames are worked out from the start and not from the last key, so rounding does not add
    // up: at 10 keys a second, key 5 is due half a second in. nextFree keeps two keys out of the
    // same frame when the speed is higher than the frame rate.
    long long due = std::max(nextFree, std::llround(static_cast<double>(k) * engine::ScriptRunner::kFrameRate / cps));
    while (r.frames() - start < due) r.RunFrame();
    // Frames have run since the last test and the race may have gone in them, so it is checked
    // again before the key is pressed.
    if (!race) return engine::ScriptResult::Fail("type-sentence: the race ended while typing");
    r.PressCharacter(keys[k]);
    r.RunFrame();
    nextFree = r.frames() - start;
  }
  if (!keys.empty()) r.RunFrame();  // the last key's release
  return engine::ScriptResult::Ok();
}

}  // namespace

// Replaces the hook set before, as there is room for one. Passing an empty hook restores the plain
// race behaviour.
void SetTypeSentenceHook(TypeSentenceHook hook) { OtherSceneTyping() = std::move(hook); }

// Registers the hooks itself, so the inspector and type-sentence also work when the scene is built
// directly and not through RegisterRaceScene.
void BuildRaceScene(engine::World& world) {
  RegisterRaceDebugHooks();
  Build(world);
}

// Reached both when the scene is registered and when it is built, so these names are registered
// more than once with the same functions. Keep it free of effects that must not repeat.
void RegisterRaceDebugHooks() {
  engine::Inspector::Register("race", RaceJson);
  engine::Inspector::Register("tournament", TournamentJson);
  engine::ScriptRunner::RegisterCommand("type-sentence", TypeSentence);
}

// Only makes the scene known; nothing is built until the world loads it. The name is the key for
// that, so code that loads the race must use the same string.
void RegisterRaceScene() {
  RegisterRaceDebugHooks();
  World::RegisterScene("Game_1", BuildRaceScene);
}

// A key that is surely wrong for the expected letter; never "x", which the
// development shortcuts would also take.
std::string WrongKeyFor(const std::string& expected) {
  // Returns the first candidate that differs from the expected letter, ignoring its case: for "a"
  // that is "q", for "Q" it is "z". The same letter always gets the same wrong key, so scripted
  // runs can be repeated.
  for (const char* candidate : {"q", "z", "j", "k"}) {
    if (engine::text::ToLower(expected) != candidate) return candidate;
  }
  return "q";
}
