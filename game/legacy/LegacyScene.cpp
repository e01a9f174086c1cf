/*
 * Builds the whole legacy race in code and registers it as a loadable scene with an inspector
 * view. World objects come first, then the GameManagerLegacy, then the canvas, because the manager
 * is the hub: each later piece is stored in one of its fields, and the answer buttons call back
 * into it. The helpers in the unnamed namespace make the parts that repeat, such as bears, key
 * grids and animator controllers. The inspector callback reads the same manager through its static
 * Instance.
 */
#include "game/legacy/LegacyScene.h"

#include <memory>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/TouchScreenKeyboard.h"
#include "engine/core/World.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/MeshFilter.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/script/Inspector.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/legacy/CameraFollow.h"
#include "game/legacy/GameManagerLegacy.h"
#include "game/legacy/KeyboardController.h"
#include "game/legacy/TimerTrack.h"
#include "game/race/CountdownHandler.h"
#include "ui/shell/UiKit.h"

using engine::Color;
using engine::GameObject;
using engine::World;

namespace {

constexpr const char* kSentence = "The quick brown fox jumps over the lazy dog";
// Used both as the length of the Number state and as the time of its event, so changing it keeps
// the two together.
constexpr float kCountdownNumberSeconds = 1.0f;

engine::Transform* T(GameObject* go) { return go->transform(); }

// Dancing can begin from Idle or Run, but it ends only in Idle. If "run" is still true when "dance
// 360" goes false, the bear passes through Idle and then the Idle to Run transition takes it back
// to running. The state and parameter names are matched as strings, so a rename has to be made in
// each transition and wherever the parameters are set.
std::shared_ptr<const engine::AnimatorController> BearController() {
  auto c = std::make_shared<engine::AnimatorController>();
  c->name = "Legacy Bear";
  c->AddBool("run");
  c->AddBool("dance 360");
  c->AddState("Idle", 1.0f, true);
  c->AddState("Run", 0.6f, true);
  c->AddState("Dance", 2.0f, true);
  c->AddTransition("Idle", "Run", {engine::AnimatorCondition::BoolIs("run", true)});
  c->AddTransition("Run", "Idle", {engine::AnimatorCondition::BoolIs("run", false)});
  c->AddTransition("Idle", "Dance", {engine::AnimatorCondition::BoolIs("dance 360", true)});
  c->AddTransition("Run", "Dance", {engine::AnimatorCondition::BoolIs("dance 360", true)});
  c->AddTransition("Dance", "Idle", {engine::AnimatorCondition::BoolIs("dance 360", false)});
  return c;
}

std::shared_ptr<const engine::AnimatorController> CountdownController() {
  auto c = std::make_shared<engine::AnimatorController>();
  c->name = "Legacy Countdown";
  c->AddState("Number", kCountdownNumberSeconds, true);
  // The event is placed at the very end of the state, at 1.0 seconds of 1.0, so a number has had
  // its full time before NumberDisplayed is raised.
  c->AddEvent("Number", kCountdownNumberSeconds, "NumberDisplayed");
  return c;
}

// With pushed false the bear gets neither collider nor Rigidbody, so physics does not move it. The
// scene uses that for the player.
GameObject* Bear(World& w, const std::string& name, engine::Vector3 position, bool pushed) {
  auto* bear = w.CreateGameObject(name);
  bear->transform()->SetPosition(position);
  bear->AddComponent<engine::MeshFilter>(engine::PrimitiveType::Capsule);
  bear->AddComponent<engine::MeshRenderer>();
  bear->AddComponent<engine::Animator>(BearController());
  if (pushed) {
    bear->AddComponent<engine::BoxCollider>()->size = {1, 2, 1};
    bear->AddComponent<engine::Rigidbody>();
  }
  return bear;
}

// Holds a recipe instead of a finished object: the lambda runs for each Instantiate and sets up a
// new opponent from nothing. Name and position are captured by value because the template is kept
// in the manager and outlives this call. The parts match those of a pushed Bear, so a change to
// one usually belongs in the other too.
engine::Prefab EnemyTemplate(const std::string& name, engine::Vector3 position) {
  return engine::Prefab{name, [name, position](GameObject& enemy) {
                          enemy.transform()->SetPosition(position);
                          enemy.AddComponent<engine::MeshFilter>(engine::PrimitiveType::Capsule);
                          enemy.AddComponent<engine::MeshRenderer>();
                          enemy.AddComponent<engine::Animator>(BearController());
                          enemy.AddComponent<engine::BoxCollider>()->size = {1, 2, 1};
                          enemy.AddComponent<engine::Rigidbody>();
                        }};
}

// Lays the keys out ten to a row, 108 apart across and 120 apart down, centred on the node. Index
// 12, for example, is column 2 of row 1, which gives x = -486 + 216 = -270 and y = 140 - 120 = 20.
// The 26 letters fill rows at y 140, 20 and -100, with six keys in the last one.
GameObject* KeyLayout(World& w, KeyboardController* kb, engine::Transform* parent, KeyboardController::Layout layout) {
  auto* go = uikit::Node(w, std::string("Keys ") + KeyboardController::Name(layout), parent, {0, 60}, {1080, 420});
  const auto& keys = KeyboardController::Keys(layout);
  for (size_t i = 0; i < keys.size(); ++i) {
    const float x = -486.0f + 108.0f * static_cast<float>(i % 10);
    const float y = 140.0f - 120.0f * static_cast<float>(i / 10);
    // A copy of its own for each key, which the button's lambda then captures by value; capturing
    // the loop's index or this local by reference would dangle once the loop moves on.
    const std::string key = keys[i];
    uikit::MakeButton(w, "Key " + key, T(go), key, {x, y}, {100, 110}, [kb, key] { kb->PressKey(key); });
  }
  return go;
}

// The controller has to exist before the layouts, since every key button captures its pointer. The
// switching and space keys hang on the keyboard node itself, not on a layout, so they stay visible
// whichever layout is shown.
KeyboardController* BuildKeyboard(World& w, engine::Transform* canvas) {
  auto* go = uikit::Node(w, "On-screen Keyboard", canvas, {0, -700}, {1080, 520});
  go->AddComponent<engine::Image>()->color = Color{0.85f, 0.87f, 0.9f, 1};
  auto* kb = go->AddComponent<KeyboardController>();
  kb->capitals = KeyLayout(w, kb, T(go), KeyboardController::Layout::Capitals);
  kb->smallLetters = KeyLayout(w, kb, T(go), KeyboardController::Layout::SmallLetters);
  kb->numbers = KeyLayout(w, kb, T(go), KeyboardController::Layout::Numbers);
  uikit::MakeButton(w, "Key ABC", T(go), "ABC", {-430, -200}, {200, 100}, [kb] { kb->ShowCapitals(); });
  uikit::MakeButton(w, "Key abc", T(go), "abc", {-220, -200}, {200, 100}, [kb] { kb->ShowSmallLetters(); });
  uikit::MakeButton(w, "Key Space", T(go), "space", {80, -200}, {380, 100}, [kb] { kb->PressKey(" "); });
  uikit::MakeButton(w, "Key 123", T(go), "123", {400, -200}, {200, 100}, [kb] { kb->ShowNumbers(); });
  // All three layouts have been created at the same spot, so this call hides the other two. It
  // must come after the three fields are set, because Show skips null ones.
  kb->ShowCapitals();
  return kb;
}

}  // namespace

// Creates the objects in dependency order: the rig before the camera parented to it, the player
// before the follow target and the animator reference, and the manager before the interface that
// is wired into it.
void BuildLegacyScene(World& w) {
  auto* ground = w.CreateGameObject("Track");
  ground->AddComponent<engine::MeshFilter>(engine::PrimitiveType::Cube);
  ground->AddComponent<engine::MeshRenderer>();
  // With a collider one unit high, a centre at y -0.5 puts the top of the track at y 0. Sixty
  // units of length around z 20 reach from -10 to 50, so the bears starting at z 0 have track
  // behind them as well as ahead.
  ground->transform()->SetPosition({0, -0.5f, 20});
  ground->AddComponent<engine::BoxCollider>()->size = {12, 1, 60};

  auto* rig = w.CreateGameObject("Camera Rig");
  auto* follow = rig->AddComponent<CameraFollow>();
  auto* cam = w.CreateGameObject("Main Camera");
  cam->transform()->SetParent(T(rig), false);
  // Relative to the rig, four up and eight back, so whatever moves the rig carries this camera
  // along at the same distance.
  cam->transform()->SetLocalPosition({0, 4, -8});
  cam->AddComponent<engine::Camera>();
  auto* celebrate = w.CreateGameObject("Celebration Camera");
  celebrate->transform()->SetPosition({0, 2, 5});
  // Half a turn about the vertical axis makes this camera look back from z 5 towards the player's
  // starting place at z 0.
  celebrate->transform()->SetEulerAngles({0, 180, 0});
  celebrate->AddComponent<engine::Camera>()->depth = 1;
  celebrate->SetActive(false);

  // The height of 1 stands the bear on the track, whose top is at y 0; the opponents use the same
  // height, where their two-unit colliders just touch the ground.
  auto* player = Bear(w, "Player Bear", {0, 1, 0}, false);
  follow->target = T(player);
  auto* enemies = w.CreateGameObject("Opponents");
  auto* confetti = w.CreateGameObject("Confetti");
  confetti->SetActive(false);

  auto* managerGo = w.CreateGameObject("Game Manager Legacy");
  auto* gm = managerGo->AddComponent<GameManagerLegacy>();
  gm->timerTrack = managerGo->AddComponent<TimerTrack>();
  gm->cameraFollow = follow;
  gm->CameraCelebrate = celebrate;
  gm->animatorUser = player->GetComponent<engine::Animator>();
  gm->confetti = confetti;
  gm->enemyParent = T(enemies);
  // The manager receives the templates as well as the opponents made from them, so it is able to
  // make new ones at the same starting places. The lanes at x -2.5 and 2.5 leave the player alone
  // in the middle.
  gm->enemy1Template = EnemyTemplate("Opponent 1", {-2.5f, 1, 0});
  gm->enemy2Template = EnemyTemplate("Opponent 2", {2.5f, 1, 0});
  gm->enemy1 = w.Instantiate(gm->enemy1Template, T(enemies));
  gm->enemy2 = w.Instantiate(gm->enemy2Template, T(enemies));

  auto* canvas = uikit::MakeCanvas(w, "Legacy Canvas", 0)->gameObject();
  gm->banner = uikit::Picture(w, "Banner", T(canvas), {0, 820}, {1000, 160}, "legacy_banner")->gameObject();
  auto* printHolder = uikit::Node(w, "Print Box Holder", T(canvas), {0, 560}, {1080, 160});
  auto* print = uikit::Label(w, "Print Box", T(printHolder), kSentence, {0, 0}, {1080, 160}, 72);
  gm->printBox = print;
  gm->printBoxTransform = engine::RectTransform::Ensure(print->gameObject());
  // Anchors from corner to corner tie the sentence's rectangle to its holder, so the holder
  // decides the area it covers.
  gm->printBoxTransform->SetAnchors({0, 0}, {1, 1});
  gm->textBox = uikit::Label(w, "Text Box", T(canvas), "", {0, 420}, {600, 80}, 40);
  gm->lastInput = uikit::Label(w, "Last Input", T(canvas), "", {-400, 420}, {240, 80}, 32);
  gm->wpmBox = uikit::Label(w, "WPM", T(canvas), "0.00 WPM", {380, 700}, {300, 80}, 44);
  gm->wpmEndBox = uikit::Label(w, "WPM End", T(canvas), "", {0, 300}, {800, 160}, 110);

  auto* scores = uikit::Node(w, "Score List", T(canvas), {0, 0}, {700, 420});
  scores->AddComponent<engine::Image>();
  for (int i = 0; i < 3; ++i) {
    // Rows run downwards from the top: i = 0 sits at y 120, i = 1 at 0 and i = 2 at -120. The
    // loop's bound has to agree with the size of userScores.
    gm->userScores[static_cast<size_t>(i)] = uikit::Label(w, "Score " + std::to_string(i + 1), T(scores), "",
                                                          {0, 120.0f - 120.0f * static_cast<float>(i)}, {600, 100}, 52);
  }
  gm->leaderboard = scores;

  auto* question = uikit::Node(w, "Question", T(canvas), {0, -300}, {900, 500});
  question->AddComponent<engine::Image>();
  uikit::Label(w, "Question Text", T(question), "Race again?", {0, 150}, {800, 100}, 56);
  // The answer is passed as a number, 0 for yes and 1 for no, and AnswerQuestion has to read it
  // the same way round.
  uikit::MakeButton(w, "Answer Yes", T(question), "Yes", {-200, -120}, {300, 130}, [gm] { gm->AnswerQuestion(0); });
  uikit::MakeButton(w, "Answer No", T(question), "No", {200, -120}, {300, 130}, [gm] { gm->AnswerQuestion(1); });
  gm->question = question;

  gm->keyboardController = BuildKeyboard(w, T(canvas));

  auto* countdownImage = uikit::Picture(w, "Countdown", T(canvas), {0, 200}, {420, 420}, "countdown_3");
  auto* countdown = countdownImage->gameObject()->AddComponent<CountdownHandler>();
  // Kept in the order of display. The first entry is the picture the image was created with, so
  // the countdown opens on the right number.
  countdown->countdown = {"countdown_3", "countdown_2", "countdown_1", "countdown_go"};
  countdown->countdownImage = countdownImage;
  countdownImage->gameObject()->AddComponent<engine::Animator>(CountdownController());
  gm->countdownHandler = countdown;
}

void RegisterLegacyScene() {
  World::RegisterScene("Legacy", BuildLegacyScene);
  // The callback looks the manager up at each request instead of capturing it, because
  // registration happens apart from the building of the scene and the manager may not exist yet.
  engine::Inspector::Register("legacy", []() -> engine::Inspector::Json {
    auto* gm = GameManagerLegacy::Instance;
    // Answers with a JSON null while there is no legacy race. Further down, the text boxes and the
    // keyboard are checked one by one and give an empty string when unset.
    if (!gm) return nullptr;
    return {{"sentence", gm->printBoxText},
            {"printBox", gm->printBox ? gm->printBox->text : std::string()},
            {"letterIndex", gm->letterIndex},
            {"words", gm->words},
            {"wpm", gm->wpm},
            {"gameStarted", gm->gameStarted},
            {"hasWon", gm->hasWon},
            {"keyboard", gm->keyboardController ? KeyboardController::Name(gm->keyboardController->layout()) : ""},
            {"wpmEnd", gm->wpmEndBox ? gm->wpmEndBox->text : std::string()}};
  });
}
