/*
 * Builds the boss fight entirely in code: animator tables, projectile templates, arena, cameras,
 * screen and result panel. BuildBossScene makes the BossFightManager first, because nearly
 * everything after it is stored in one of its fields or keeps a pointer to it. During the fight,
 * clip events travel by name from the animator tables to the handlers: the boss's attack clip
 * releases a projectile, whose own clip then carries the strike or the meteor's word. The debug
 * hooks at the end keep no pointer to a scene; they look up the running fight each time they are
 * called.
 */
#include "game/boss/BossScene.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Json.h"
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
#include "engine/script/Inspector.h"
#include "engine/script/ScriptRunner.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/KeyShortcut.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/boss/AnimationEvents.h"
#include "game/boss/BossFightManager.h"
#include "game/boss/BossLevelComplete.h"
#include "game/boss/FireElementalAnimation.h"
#include "game/race/RaceScene.h"
#include "game/race/Shaker.h"
#include "ui/keyboard/OnScreenKeyboard.h"
#include "ui/shell/GameplayUI.h"
#include "ui/shell/HCUIManager.h"
#include "ui/shell/MainMenuUI.h"
#include "ui/shell/UiKit.h"
#include "ui/economy/ShopScreen.h"

using engine::AnimatorCondition;
using engine::GameObject;
using engine::Transform;
using engine::Vector3;
using engine::World;

// ------------------------------------------------------------ animation data

// Timings for a child typing 20 to 60 letters a minute. The boss throws
// when three letters are left; the wind-up (1.8 s) and the skull's flight
// (it lands 1.5 s after it leaves the hand) leave a child at 60 letters a
// minute the time to finish the word first. The meteor's word shows 0.9 s
// before the camera starts its 3-second zoom: 3.9 s for a word the player
// types in 3.2 s at their own pace.
std::shared_ptr<const engine::AnimatorController> BossAnimatorController() {
  // Event times count in seconds from the start of their state, and each has to lie within that
  // state's length to be reached. The function names are plain strings matched in
  // FireElementalAnimation::OnAnimationEvent, so a name changed here must change there too.
  auto c = std::make_shared<engine::AnimatorController>();
  c->name = "Fire Elemental";
  c->AddBool("Attack").AddBool("Attack3").AddBool("Die");
  c->AddState("Idle", 2.0f, true, "arma_idle");
  c->AddState("Attack1", 2.6f, false, "arma_Attack1");
  c->AddState("Attack3", 2.0f, false, "arma_Attack3");
  c->AddState("Hurt", 0.5f, false, "arma_hurt");
  c->AddState("Die", 2.0f, false, "arma_die");
  c->SetDefaultState("Idle");

  // The skull appears in the hand at 0.6 s and leaves it at 1.8 s. Its flight strikes 1.5 s later,
  // 3.3 s after the attack began and 0.7 s after this 2.6 s state has ended, so the hit does not
  // depend on the boss still being in Attack1.
  c->AddEvent("Attack1", 0.6f, "FindItem");
  c->AddEvent("Attack1", 1.8f, "ReleaseProjectile");
  engine::AnimationEvent stopSkull;
  // Clears "Attack" 0.1 s before the state ends. Were it still true on the return to Idle, the
  // transition below would start another throw at once.
  stopSkull.time = 2.5f;
  stopSkull.functionName = "StopAnimation";
  stopSkull.stringParameter = "Attack";
  c->AddEvent("Attack1", stopSkull);

  // The meteor's own clip starts here, so its times add to 0.8 s: the word is shown 1.4 s after
  // the attack began and the zoom starts at 2.3 s, when this 2 s state is already over.
  c->AddEvent("Attack3", 0.8f, "MeteorRush");
  engine::AnimationEvent stopMeteor;
  // As for the skull, the flag must be down before the exit at 2.0 s leads back to Idle.
  stopMeteor.time = 1.9f;
  stopMeteor.functionName = "StopAnimation";
  stopMeteor.stringParameter = "Attack3";
  c->AddEvent("Attack3", stopMeteor);

  // HitFloor starts the manager's PlayerWin, so the win hangs on this event: it has to stay inside
  // the 2 s of Die.
  c->AddEvent("Die", 1.4f, "HitFloor");

  // No transition in this table enters Hurt; it only has the way back to Idle. Die has no way out,
  // so a beaten boss stays down.
  c->AddTransition("Idle", "Attack1", {AnimatorCondition::BoolIs("Attack", true)});
  c->AddTransition("Idle", "Attack3", {AnimatorCondition::BoolIs("Attack3", true)});
  c->AddExitTransition("Attack1", "Idle");
  c->AddExitTransition("Attack3", "Idle");
  c->AddExitTransition("Hurt", "Idle");
  // Leaving from any state lets death cut into an attack instead of waiting for its clip to end.
  c->AddAnyStateTransition("Die", {AnimatorCondition::BoolIs("Die", true)});
  return c;
}

std::shared_ptr<const engine::AnimatorController> SkullFlightController() {
  auto c = std::make_shared<engine::AnimatorController>();
  c->name = "Skull";
  c->AddState("Fly", 2.0f, false, "skull_flight");
  engine::AnimationEvent strike;
  strike.time = 1.5f;
  strike.functionName = "ShowHurt";
  // The event takes the projectile's kind along as its integer, the same value that SkullPrefab
  // stores in itemType.
  strike.intParameter = static_cast<int>(typeOfItem::skull);
  c->AddEvent("Fly", strike);
  // Fires at the very end of the 2 s flight, 0.5 s after the strike, so the strike is always
  // handled first.
  c->AddEvent("Fly", 2.0f, "DestroyMe");
  return c;
}

std::shared_ptr<const engine::AnimatorController> MeteorFallController() {
  auto c = std::make_shared<engine::AnimatorController>();
  c->name = "Meteor";
  c->AddState("Fall", 1.6f, false, "meteor_fall");
  // The order is look, word, zoom. The 0.9 s between the word (0.6) and the zoom (1.5) is the
  // reading time counted in the timing note above, so moving either event changes how long the
  // player has. Unlike the skull's flight, this clip has no event at its end.
  c->AddEvent("Fall", 0.2f, "LookAtMeImAmTheCaptainNow");
  c->AddEvent("Fall", 0.6f, "DisplayTextPrompt");
  c->AddEvent("Fall", 1.5f, "ZoomContents");
  return c;
}

namespace {

using MaterialPtr = std::shared_ptr<engine::Material>;

using engine::MakeMaterial;
constexpr auto Shape = engine::CreatePrimitive;

// The scene's damage factor: a five-letter word takes 60 of the boss's 680, so
// a child at 60 letters a minute beats it in one or two fights.
constexpr float kAttackMultiplier = 4;

engine::Prefab SkullPrefab() {
  // The material is made once, when the template is built, and captured by the builder. Every
  // skull from this template shares it, so changing its colour on one would change them all.
  return {"Skull", [mat = MakeMaterial("Skull", {0.9f, 0.88f, 0.8f, 1})](GameObject& root) {
            root.transform()->SetLocalScale({0.5f, 0.5f, 0.5f});
            root.AddComponent<engine::MeshFilter>(engine::PrimitiveType::Sphere);
            root.AddComponent<engine::MeshRenderer>()->SetSharedMaterial(mat);
            // The animator starts disabled so that a waiting skull does not play its flight and
            // strike with nobody having thrown it. FireElementalAnimation::Launch enables it.
            root.AddComponent<engine::Animator>(SkullFlightController())->SetEnabled(false);
            // The manager pointer of AnimationEvents is not set here, since a template knows no
            // scene; Launch fills it in before the flight begins.
            root.AddComponent<AnimationEvents>()->itemType = typeOfItem::skull;
          }};
}

engine::Prefab MeteorPrefab() {
  return {"Meteor", [mat = MakeMaterial("Meteor", {0.85f, 0.35f, 0.1f, 1})](GameObject& root) {
            root.transform()->SetLocalScale({1.5f, 1.5f, 1.5f});
            root.AddComponent<engine::MeshFilter>(engine::PrimitiveType::Sphere);
            root.AddComponent<engine::MeshRenderer>()->SetSharedMaterial(mat);
            // Made inside the builder, so each meteor has a look point of its own that moves with
            // it, and childTransform never points into another meteor.
            GameObject* look = root.world().CreateGameObject("Look Point", root.transform());
            root.AddComponent<engine::Animator>(MeteorFallController())->SetEnabled(false);
            auto* events = root.AddComponent<AnimationEvents>();
            events->itemType = typeOfItem::meteor;
            events->childTransform = look->transform();
          }};
}

engine::Prefab HeartPrefab() {
  return {"Heart", [](GameObject& root) {
            // Only size and tap behaviour are set here, no sprite. Hearts are display only, so
            // they must not catch taps meant for something below them.
            engine::RectTransform::Ensure(&root)->SetSizeDelta({70, 70});
            root.AddComponent<engine::Image>()->raycastTarget = false;
          }};
}

engine::AudioSource* Sound(GameObject* go) {
  // Each call adds another source, even on the same object: the manager gets two, one for the
  // boss's hurt sounds and one for hits. The object owns the source; callers just keep the
  // pointer. With playOnAwake off it stays silent until code plays a clip.
  auto* s = go->AddComponent<engine::AudioSource>();
  s->playOnAwake = false;
  return s;
}

// The component sits on the root, which stays active; only the background and the content are
// switched off at the end. The screen can therefore be reached and shown later without waking its
// own object.
void BuildResultScreen(World& w, Transform* ui, BossFightManager* m) {
  GameObject* root = uikit::Node(w, "Boss Result", ui, {0, 0}, {1080, 1920});
  engine::RectTransform::Ensure(root)->Stretch();
  auto* screen = root->AddComponent<BossLevelComplete>();
  // The manager and the result screen point at each other: the manager has to open the screen, and
  // the screen needs the fight's figures.
  screen->bossFightManager = m;
  m->bossLevelComplete = screen;

  screen->bg = uikit::Panel(w, "Background", root->transform(), {0, 0, 0, 0.7f}, true)->gameObject();
  GameObject* content = uikit::Node(w, "Content", root->transform(), {0, 0}, {900, 1200});
  content->AddComponent<engine::Image>()->color = {0.15f, 0.1f, 0.25f, 1};
  screen->content = content;
  Transform* c = content->transform();

  // A win is a moment of its own: a gold trophy, a cheer and the coins.
  GameObject* win = uikit::Node(w, "Win Message", c, {0, 200}, {800, 700});
  uikit::Picture(w, "Trophy", win->transform(), {0, 210}, {260, 260}, "trophy_gold");
  uikit::Label(w, "Win Title", win->transform(), "You beat the boss!", {0, 10}, {800, 120}, 72);
  // Labels made with an empty text are placeholders whose pointers go to the screen, which has the
  // result to put in them.
  screen->cheerText = uikit::Label(w, "Win Cheer", win->transform(), "", {0, -100}, {800, 80}, 48);
  uikit::Picture(w, "Coin Icon", win->transform(), {-120, -220}, {100, 100}, "coin");
  screen->coinsText = uikit::Label(w, "Coins Text", win->transform(), "0", {60, -220}, {260, 100}, 64);
  screen->winMsg = win;

  // A loss says what was done and how to go on.
  GameObject* lose = uikit::Node(w, "Lose Message", c, {0, 200}, {800, 700});
  uikit::Label(w, "Lose Title", lose->transform(), "The boss won this time", {0, 260}, {800, 110}, 60);
  screen->wordsText = uikit::Label(w, "Words Text", lose->transform(), "", {0, 140}, {800, 90}, 48);
  screen->healthText = uikit::Label(w, "Health Text", lose->transform(), "", {0, 40}, {800, 90}, 48);
  screen->numberOfFightsText = uikit::Label(w, "Fights Text", lose->transform(), "", {0, -60}, {800, 90}, 48);
  // With the pivot moved to the left edge, x = -340 is where the bar starts; at its full 680 it
  // ends at +340, centred in the panel. Changing only the width then shortens it from the right.
  GameObject* bar = uikit::Node(w, "Health Bar", lose->transform(), {-340, -170}, {680, 50});
  auto* barRect = engine::RectTransform::Ensure(bar);
  barRect->SetPivot({0, 0.5f});
  bar->AddComponent<engine::Image>()->color = {0.85f, 0.15f, 0.15f, 1};
  screen->health = barRect;
  uikit::Label(w, "Health Bar Caption", lose->transform(), "Boss health left", {0, -240}, {800, 70}, 40);
  screen->loseMsg = lose;

  // The button's action holds a plain pointer to the screen. That holds because the button is a
  // descendant of the screen's own object and goes away with it.
  screen->bossMenuBtn =
      uikit::MakeButton(w, "Boss Menu", c, "Menu", {-200, -420}, {340, 140}, [screen] { screen->GoToScene(); });
  engine::KeyShortcut::Add(screen->bossMenuBtn->gameObject(), {engine::KeyCode::Escape});
  auto* retry = uikit::MakeButton(w, "Retry", c, "Fight again", {200, -420}, {340, 140}, [screen] { screen->Retry(); });
  engine::KeyShortcut::Add(retry->gameObject(), {engine::KeyCode::Return, engine::KeyCode::Space});
  screen->retryBtn = retry;

  // Hidden only after everything is built and linked; the fight starts with no result on show.
  screen->bg->SetActive(false);
  content->SetActive(false);
}

// The app controller and its screens outlive every scene. The menu's Play
// button hands the screen over on the way here (menu off, in-game screen on),
// but a fight reached another way (a script's or a deep link's load) found the
// menu still up, drawn above the fight. The fight takes the screen itself;
// the result screen gives it back with HCUIManager::ShowMainMenu.
void TakeScreenFromMenu() {
  // Without an app controller, as when the scene runs on its own, there is no menu to put away and
  // the fight goes on without it.
  auto* hc = Orvane::Common::UI::HCUIManager::Instance;
  if (!hc) return;
  if (hc->mainMenuUI) hc->mainMenuUI->gameObject()->SetActive(false);
  if (hc->gameplayUI) hc->gameplayUI->gameObject()->SetActive(true);
}

}  // namespace

void BuildBossScene(World& w) {
  // Done at every build of the scene; repeating it is allowed, and the hooks find the new fight by
  // themselves.
  RegisterBossDebugHooks();
  TakeScreenFromMenu();

  GameObject* managerGo = w.CreateGameObject("Boss Fight Manager");
  auto* m = managerGo->AddComponent<BossFightManager>();
  m->attackMultiplier = kAttackMultiplier;
  m->heartPrefab = HeartPrefab();
  m->materialHurt = MakeMaterial("Boss Hurt", {1, 0.2f, 0.2f, 1});
  m->bossHurtAudio = Sound(managerGo);
  m->hitAudio = Sound(managerGo);
  m->bossLaugh = engine::AudioClip::Create("boss_laugh", 2.0f);
  m->bossHurtClips = {engine::AudioClip::Create("boss_hurt_1", 0.6f), engine::AudioClip::Create("boss_hurt_2", 0.6f)};
  m->skullHitAudio = engine::AudioClip::Create("skull_hit", 0.5f);
  m->meteorHitAudio = engine::AudioClip::Create("meteor_hit", 0.8f);
  m->meteorStrikeAudio = engine::AudioClip::Create("meteor_strike", 1.0f);

  // ---- the arena and the boss
  Shape(w, "Arena Floor", nullptr, engine::PrimitiveType::Cube, {0, -0.1f, 0}, {30, 0.2f, 30},
        MakeMaterial("Arena", {0.3f, 0.2f, 0.2f, 1}));
  GameObject* boss = w.CreateGameObject("Boss");
  // The floor cube is centred at y = -0.1 and 0.2 thick, so its top is y = 0, where the boss
  // stands. The half turn makes it face the player and the cameras, which are at negative z.
  boss->transform()->SetPosition({0, 0, 6});
  boss->transform()->SetEulerAngles({0, 180, 0});
  auto* bossAnimator = boss->AddComponent<engine::Animator>(BossAnimatorController());
  auto* skin = boss->AddComponent<engine::SkinnedMeshRenderer>();
  skin->mesh = "fire_elemental";
  skin->SetSharedMaterial(MakeMaterial("Fire Elemental", {0.95f, 0.45f, 0.1f, 1}));
  auto* fire = boss->AddComponent<FireElementalAnimation>();
  // These links must be complete before the first attack: the clip events act through them, and a
  // missing one makes its handler skip that part.
  fire->bossFightManager = m;
  fire->bossAnimator = bossAnimator;
  fire->audio = Sound(boss);
  fire->skullTemplate = SkullPrefab();
  fire->meteorTemplate = MeteorPrefab();
  GameObject* hand = Shape(w, "Hand Skull", boss->transform(), engine::PrimitiveType::Sphere, {0.8f, 1.6f, 0.3f},
                           {0.5f, 0.5f, 0.5f}, MakeMaterial("Hand Skull", {0.9f, 0.88f, 0.8f, 1}));
  // Hidden until the FindItem event shows it; ReleaseProjectile hides it again once the real skull
  // has left.
  hand->SetActive(false);
  fire->thrownItem = hand;
  // The first skull comes from the same template as its later replacements, so all throws behave
  // alike. Its place here is only a waiting place: ReleaseProjectile moves it to the hand skull's
  // position before the flight.
  GameObject* skull = w.Instantiate(fire->skullTemplate, Vector3{0.8f, 1.6f, 5.7f}, engine::QuaternionIdentity());
  skull->SetActive(false);
  fire->skull = skull;
  // The meteor is not moved before its fall, so this is where it really starts. Each replacement
  // is made at the same position before the previous one is launched.
  GameObject* meteor = w.Instantiate(fire->meteorTemplate, Vector3{0, 12, 10}, engine::QuaternionIdentity());
  meteor->SetActive(false);
  fire->meteor = meteor;
  // The manager shares the boss's animator and renderer with the boss's own component; there is
  // one of each, so both act on the same flags.
  m->bossGO = boss;
  m->bossAnimator = bossAnimator;
  m->bossSkinnedMeshRenderer = skin;

  // ---- the player's bear, at the fight's lower left, dressed as chosen in
  // the shop; it faces the boss with its back to the camera.
  GameObject* player = w.CreateGameObject("Player Bear");
  player->transform()->SetPosition({-0.9f, 0, -0.9f});
  player->transform()->SetLocalScale({0.8f, 0.8f, 0.8f});
  auto* playerSkin = player->AddComponent<engine::SkinnedMeshRenderer>();
  playerSkin->mesh = "bear";
  playerSkin->SetSharedMaterial(MakeMaterial("Honey Bear", {0.78f, 0.53f, 0.23f, 1}));
  Orvane::Common::UI::DressBear(w, player, playerSkin, /*isShopPreview=*/false);

  // ---- cameras: the opening move on the main camera, then the monster camera
  GameObject* holder = w.CreateGameObject("Main Camera Holder");
  // Three levels on purpose: the holder carries the opening move, the child below it the shake,
  // and the camera hangs from that. A shake then adds to the move instead of overwriting it. The
  // holder starts 18 units to the side of the monster camera's holder, at the same height and
  // depth.
  holder->transform()->SetLocalPosition({18, 2, -4});
  GameObject* deadShake = w.CreateGameObject("Main Camera Shaker", holder->transform());
  m->shakerDead = deadShake->AddComponent<Shaker>();
  GameObject* mainCam = w.CreateGameObject("Main Camera", deadShake->transform());
  mainCam->tag = "MainCamera";
  m->mainCamera = mainCam->AddComponent<engine::Camera>();
  m->mainCamera->fieldOfView = 60;
  // The only listener created here. The monster camera has none, so this object is still needed
  // for hearing after the view has changed.
  mainCam->AddComponent<engine::AudioListener>();
  m->mainCameraParent = holder;

  GameObject* monsterHolder = w.CreateGameObject("Monster Camera Holder");
  monsterHolder->transform()->SetLocalPosition({0, 2, -4});
  m->shaker = monsterHolder->AddComponent<Shaker>();
  GameObject* monsterCam = w.CreateGameObject("Monster Camera", monsterHolder->transform());
  monsterCam->transform()->SetLocalEulerAngles({5, 0, 0});
  m->cameraMonster = monsterCam->AddComponent<engine::Camera>();
  m->cameraMonster->fieldOfView = 90;
  m->cameraMonster->depth = 1;
  // Off at first, so the opening move is seen through the main camera alone.
  monsterCam->SetActive(false);

  GameObject* light = w.CreateGameObject("Light");
  light->transform()->SetLocalEulerAngles({50, -30, 0});
  light->AddComponent<engine::Light>();

  // ---- screen
  engine::Canvas* canvas = uikit::MakeCanvas(w, "Boss UI", 0);
  Transform* ui = canvas->transform();

  // The background is 700 by 50 and the bar 680 by 40, which leaves a rim of 10 at the sides and 5
  // above and below.
  GameObject* lifeBack = uikit::Node(w, "Life Bar Background", ui, {0, 860}, {700, 50});
  lifeBack->AddComponent<engine::Image>()->color = {0.2f, 0.2f, 0.2f, 1};
  GameObject* life = uikit::Node(w, "Life Bar", lifeBack->transform(), {-340, 0}, {680, 40});
  auto* lifeRect = engine::RectTransform::Ensure(life);
  // The left pivot keeps the left end fixed while the width shrinks. One unit of width stands for
  // one point of health: 680 at the start, 620 after a word that takes 60.
  lifeRect->SetPivot({0, 0.5f});
  life->AddComponent<engine::Image>()->color = {0.9f, 0.2f, 0.15f, 1};
  m->lifeBar = lifeRect;

  GameObject* heartsGo = uikit::Node(w, "Hearts", ui, {0, 760}, {300, 75});
  m->heartContainer = engine::RectTransform::Ensure(heartsGo);

  GameObject* wordBox = uikit::Node(w, "Word Box", ui, {0, 300}, {400, 140});
  wordBox->AddComponent<engine::Image>()->color = {1, 1, 1, 0.9f};
  // The label is 1000 wide although its box is 400, so a long word has room beyond the box's first
  // width.
  m->Textfield = uikit::Label(w, "Word", wordBox->transform(), "", {0, 0}, {1000, 120}, 72);
  m->wordBox = wordBox;

  GameObject* meteorBox = uikit::Node(w, "Meteor Word", ui, {0, 0}, {1080, 400});
  // The box and the word are siblings under one container, the box first so that it lies behind
  // the word. Resizing the box leaves the word alone, while switching the container hides both.
  GameObject* boxCam = uikit::Node(w, "Word Box Cam", meteorBox->transform(), {0, 0}, {400, 140});
  boxCam->AddComponent<engine::Image>()->color = {1, 0.9f, 0.6f, 0.95f};
  m->Textfield2 = uikit::Label(w, "Meteor Word Text", meteorBox->transform(), "", {0, 0}, {1000, 120}, 72);
  m->wordBoxCam = boxCam;
  m->wordBoxCamContainer = meteorBox;
  meteorBox->SetActive(false);

  auto* hurtImage = uikit::Panel(w, "Hurt", ui, {0.9f, 0, 0, 0.35f}, false);
  // The red flash covers the screen, so it must let taps through to the buttons below.
  hurtImage->raycastTarget = false;
  m->hurt = hurtImage->gameObject();
  m->hurt->SetActive(false);

  m->tapToContinue = uikit::Label(w, "Tap To Continue", ui, "Tap or press Enter to go on", {0, -300}, {900, 100}, 56)->gameObject();
  m->tapToContinue->SetActive(false);

  GameObject* fakeKeyboard = uikit::Node(w, "Fake Keyboard", ui, {0, 0}, {0, 700});
  auto* fakeRect = engine::RectTransform::Ensure(fakeKeyboard);
  // Anchored to both bottom corners, the panel takes its width from the canvas: a size of 0 across
  // means exactly as wide as the parent, and 700 is the height, measured up from the bottom edge
  // by the pivot.
  fakeRect->SetAnchors({0, 0}, {1, 0});
  fakeRect->SetPivot({0.5f, 0});
  fakeRect->SetSizeDelta({0, 700});
  fakeRect->SetAnchoredPosition({0, 0});
  auto* fakeImage = fakeKeyboard->AddComponent<engine::Image>();
  fakeImage->color = {0.82f, 0.84f, 0.88f, 1};
  fakeImage->raycastTarget = false;
  OnScreenKeyboard::Build(fakeKeyboard->transform(), [m]() -> std::string {
    // An empty answer means no key to point out: the fight is over, or the word is finished or not
    // there yet (0 letters, index 0). The length test also keeps At within the word. letterIndex
    // counts characters, not bytes, so the engine's text functions are used rather than the
    // string's size.
    if (m->isUserDead || m->isEnemyDead || m->letterIndex >= static_cast<int>(engine::text::Length(m->currentSentence)))
      return "";
    return engine::text::ToLower(engine::text::At(m->currentSentence, static_cast<size_t>(m->letterIndex)));
  });
  fakeKeyboard->SetActive(false);
  m->fakeKeyboard = fakeKeyboard;

  auto* keyboardButton =
      uikit::MakeButton(w, "Keyboard", ui, "Keyboard", {380, -120}, {260, 110}, [m] { m->ShowKeyboard(); });
  keyboardButton->gameObject()->SetActive(false);
  m->keyboardBtn = keyboardButton->gameObject();

  // Added last, so it comes after the word boxes, the hearts and the keyboard among the canvas's
  // children and lies over them.
  BuildResultScreen(w, ui, m);
}

// ------------------------------------------------------------ inspector and scripts

namespace {

using Json = engine::Inspector::Json;

// Searches inactive objects too and gives null when there is no world or no fight in it, which
// both hooks take as "not in the boss scene".
BossFightManager* CurrentFight() {
  World* w = World::current();
  return w ? w->FindObjectOfType<BossFightManager>(true) : nullptr;
}

std::string TextOf(const engine::Text* t) { return t ? t->text : std::string(); }

Json BossJson() {
  BossFightManager* m = CurrentFight();
  if (!m) return nullptr;
  Json j = Json::object();
  j["health"] = engine::json::ShortestDouble(m->bossHealth);
  // Health and bar width share one scale, so health stands in when there is no bar. Comparing the
  // two values shows whether the bar has caught up with the damage.
  j["lifeBarWidth"] = engine::json::ShortestDouble(m->lifeBar ? m->lifeBar->sizeDelta().x : m->bossHealth);
  j["word"] = m->currentSentence;
  // The manager keeps a single word in use. While the meteor's box is open, "word" and
  // "meteorWord" are therefore equal; otherwise "meteorWord" is empty.
  j["meteorWord"] = m->useAttackTextfield ? m->currentSentence : std::string();
  j["letterIndex"] = m->letterIndex;
  j["heartsLeft"] = engine::json::ShortestDouble(m->heartsLeft);
  Json hearts = Json::array();
  for (const HeartData& h : m->hearts) hearts.push_back(BossFightManager::HeartName(h.currentHeart));
  j["hearts"] = hearts;
  j["attackWaitDuration"] = engine::json::ShortestDouble(m->attackWaitDuration);
  j["attackInProgress"] = m->attackInProgress;
  j["isUserDead"] = m->isUserDead;
  j["isEnemyDead"] = m->isEnemyDead;
  j["isTapToMenuActive"] = m->isTapToMenuActive;
  j["clip"] = m->lastClipName;
  Json result = Json::object();
  BossLevelComplete* screen = m->bossLevelComplete;
  result["shown"] = screen && screen->shown();
  // A win is reported only once the screen is shown, so a script cannot read an outcome before
  // there is one.
  result["win"] = screen && screen->shown() && screen->win();
  result["coinsText"] = screen ? TextOf(screen->coinsText) : std::string();
  result["healthText"] = screen ? TextOf(screen->healthText) : std::string();
  result["fightsText"] = screen ? TextOf(screen->numberOfFightsText) : std::string();
  j["result"] = result;
  return j;
}


// type-sentence in the boss scene: the rest of the word in use (the
// meteor's while its box is open). It stops early when that word is
// replaced (a meteor's word box opened, a strike took the word) or the
// fight ends, so `repeat type-sentence ... until ...` goes on with the next.
std::optional<engine::ScriptResult> TypeBossWord(engine::ScriptRunner& r, double cps, const std::set<int>& wrong) {
  // Held as a Ref because any RunFrame below may end the scene and destroy the manager; the Ref
  // then tests false. No fight at all gives nullopt, which tells the caller that this hook did not
  // handle the command.
  engine::Ref<BossFightManager> m = CurrentFight();
  if (!m) return std::nullopt;
  // The fight sets itself up in its first frame.
  for (int i = 0; i < 10 && m && m->currentSentence.empty(); ++i) r.RunFrame();
  if (!m) return engine::ScriptResult::Fail("type-sentence: the boss scene ended");
  // Nothing to type still costs one frame. A script that repeats the command until something
  // happens would otherwise never let game time pass.
  if (m->isEnemyDead || m->isUserDead || m->currentSentence.empty()) {
    r.RunFrame();
    return engine::ScriptResult::Ok();
  }
  // A copy, since the manager may put another word in currentSentence between two frames; the loop
  // below compares against it to notice.
  const std::string word = m->currentSentence;
  const std::vector<std::string> letters = engine::text::CodePoints(word);
  struct Key {
    std::string text;
    int letter;  // the letter index the manager is at when it is pressed
  };
  std::vector<Key> keys;
  // Starts at the current letter, so a half-typed word is finished and not begun again. Wrong
  // positions count from the start of the word: for "fire" at index 1 with 2 marked wrong, the
  // keys are i, a wrong key, r, e, with letter indexes 1, 2, 2, 3.
  for (size_t i = static_cast<size_t>(m->letterIndex); i < letters.size(); ++i) {
    if (wrong.count(static_cast<int>(i))) keys.push_back({WrongKeyFor(letters[i]), static_cast<int>(i)});
    keys.push_back({letters[i], static_cast<int>(i)});
  }
  const long long start = r.frames();
  long long nextFree = 0;
  for (size_t k = 0; k < keys.size(); ++k) {
    // Due times are worked out from the start and not from the last key, so rounding does not add
    // up. If cps is a tenth of the frame rate, keys fall due at frames 0, 10 and 20. A speed above
    // the frame rate is held to one key a frame.
    long long due = std::max(nextFree, std::llround(static_cast<double>(k) * engine::ScriptRunner::kFrameRate / cps));
    while (r.frames() - start < due && m) r.RunFrame();
    if (!m) return engine::ScriptResult::Fail("type-sentence: the boss scene ended while typing");
    // Checked right before each press, so no key of the old word lands in a new one. A wrong key
    // leaves the index where it is, which is why the right key after it expects the same number.
    // Stopping here still counts as success.
    if (m->isEnemyDead || m->isUserDead || m->currentSentence != word || m->letterIndex != keys[k].letter) break;
    r.PressCharacter(keys[k].text);
    // The frame lets the fight take this key before the next check reads letterIndex.
    r.RunFrame();
    nextFree = r.frames() - start;
  }
  r.RunFrame();  // the last key's release
  return engine::ScriptResult::Ok();
}

}  // namespace

void RegisterBossDebugHooks() {
  // Both hooks are free functions that capture nothing from the scene, so they stay valid after it
  // is gone.
  engine::Inspector::Register("boss", BossJson);
  SetTypeSentenceHook(TypeBossWord);
}
