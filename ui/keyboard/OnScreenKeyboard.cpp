#include "ui/keyboard/OnScreenKeyboard.h"

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/core/TouchScreenKeyboard.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/race/PlayerManager.h"
#include "ui/keyboard/KeyboardKey.h"

namespace {

// A key's place in a grid ten keys wide and five rows high.
struct KeySpot {
  std::string character;
  std::string label;
  float column;  // left edge, in key widths
  float width;   // in key widths
  int row;       // 0 at the top
};

constexpr int kRows = 5;
constexpr float kColumns = 10;

// Digits, the three letter rows staggered as on a real keyboard, and the
// marks the sentences use beside the space bar.
std::vector<KeySpot> Layout() {
  std::vector<KeySpot> spots;
  auto row = [&](const char* chars, float first, int r) {
    for (int i = 0; chars[i]; ++i) {
      std::string c(1, chars[i]);
      spots.push_back({c, c, first + static_cast<float>(i), 1, r});
    }
  };
  row("1234567890", 0, 0);
  row("qwertyuiop", 0, 1);
  row("asdfghjkl", 0.5f, 2);
  row("zxcvbnm,.", 1.0f, 3);
  spots.push_back({"'", "'", 1.5f, 1, 4});
  spots.push_back({" ", "space", 2.5f, 5, 4});
  spots.push_back({"-", "-", 7.5f, 1, 4});
  return spots;
}

std::string KeyName(const std::string& character) { return character == " " ? "Key space" : "Key " + character; }

}  // namespace

OnScreenKeyboard* OnScreenKeyboard::Build(engine::Transform* panel, std::function<std::string()> nextLetter) {
  engine::World& w = panel->gameObject()->world();
  engine::GameObject* root = w.CreateGameObject("On-Screen Keyboard", panel);
  engine::RectTransform::Ensure(root)->Stretch();
  auto* back = root->AddComponent<engine::Image>();
  back->color = {0.23f, 0.27f, 0.36f, 1};
  back->raycastTarget = false;
  auto* keyboard = root->AddComponent<OnScreenKeyboard>();
  keyboard->nextLetter = std::move(nextLetter);
  keyboard->audio = root->AddComponent<engine::AudioSource>();
  keyboard->audio->playOnAwake = false;
  keyboard->rightClip = engine::AudioClip::Create("key_tick", 0.08f);
  keyboard->wrongClip = engine::AudioClip::Create("key_bump", 0.25f);

  constexpr float kGap = 7;  // canvas units around each key
  for (const KeySpot& s : Layout()) {
    engine::GameObject* go = w.CreateGameObject(KeyName(s.character), root->transform());
    auto* rt = engine::RectTransform::Ensure(go);
    float top = 1 - static_cast<float>(s.row) / kRows;
    rt->SetAnchors({s.column / kColumns, top - 1.0f / kRows}, {(s.column + s.width) / kColumns, top});
    rt->SetOffsetMin({kGap, kGap});
    rt->SetOffsetMax({-kGap, -kGap});
    auto* face = go->AddComponent<engine::Image>();
    face->color = kKeyColor;
    auto* key = go->AddComponent<KeyboardKey>();
    key->character = s.character;
    key->keyboard = keyboard;
    key->targetGraphic = face;

    engine::GameObject* labelGo = w.CreateGameObject("Text", go->transform());
    engine::RectTransform::Ensure(labelGo)->Stretch();
    auto* label = labelGo->AddComponent<engine::Text>();
    label->text = s.label;
    label->fontSize = s.width > 1 ? 52 : 64;
    label->alignment = engine::TextAnchor::MiddleCenter;
    label->enableWordWrapping = false;
    label->richText = false;
    label->color = {0.15f, 0.17f, 0.22f, 1};
    label->raycastTarget = false;
    keyboard->keys_.push_back(key);
  }
  return keyboard;
}

bool OnScreenKeyboard::Matches(const std::string& typed, const std::string& expected) {
  const std::string t = engine::text::ToLower(typed);
  return t == expected || (expected == "'" && (t == "\u2018" || t == "\u2019"));
}

KeyboardKey* OnScreenKeyboard::KeyFor(const std::string& character) const {
  std::string c = engine::text::ToLower(character);
  // A curly apostrophe is typed with the straight one.
  if (c == "\u2018" || c == "\u2019") c = "'";
  for (KeyboardKey* k : keys_)
    if (k->character == c) return k;
  return nullptr;
}

void OnScreenKeyboard::Press(const std::string& character) {
  // Down for this frame and up in the next, as a quick tap of a real key.
  engine::KeyCode code = engine::Input::KeyForCharacter(character);
  if (code != engine::KeyCode::None) {
    engine::Input::PressKey(code);
    held_.push_back({code, engine::Time::frameCount()});
  }
  engine::Input::AddInputString(character);
  engine::TouchScreenKeyboard::Type(character);
}

void OnScreenKeyboard::ReleaseHeldKeys() {
  const unsigned long long now = engine::Time::frameCount();
  std::erase_if(held_, [now](const Held& h) {
    if (h.frame >= now) return false;
    engine::Input::ReleaseKey(h.key);
    return true;
  });
}

void OnScreenKeyboard::OnEnable() {
  auto* kb = engine::TouchScreenKeyboard::instance();
  seenLength_ = kb ? engine::text::Length(kb->text) : 0;
  expected_ = nextLetter ? nextLetter() : "";
  wrong_ = nullptr;
  Paint();
}

void OnScreenKeyboard::OnDisable() {
  for (const Held& h : held_) engine::Input::ReleaseKey(h.key);
  held_.clear();
}

void OnScreenKeyboard::Update() { ReleaseHeldKeys(); }

// The game judges keys in its GUI pass; watching there too (both passes of
// the frame) means the verdict and the lit key are drawn in the frame the
// key was judged, whichever of us runs first.
void OnScreenKeyboard::OnGUI() {
  Watch();
  Paint();
}

void OnScreenKeyboard::Watch() {
  auto* kb = engine::TouchScreenKeyboard::instance();
  static const std::string kNothing;
  const std::string& typed = kb ? kb->text : kNothing;
  const size_t length = engine::text::Length(typed);
  // `expected_` is what was awaited before this key: taken at the end of the
  // last pass, so it holds even if the game has judged the key already.
  if (length > seenLength_ && !expected_.empty()) {
    const std::string key = engine::text::Last(typed);
    if (Matches(key, expected_)) {
      Play(rightClip);
    } else {
      wrong_ = KeyFor(key);
      wrongUntil_ = engine::Time::timeAsDouble() + wrongSeconds;
      Play(wrongClip);
    }
  }
  seenLength_ = length;
  expected_ = nextLetter ? nextLetter() : "";
}

void OnScreenKeyboard::Paint() {
  if (wrong_ && engine::Time::timeAsDouble() >= wrongUntil_) wrong_ = nullptr;
  // Both passes of every frame paint, so the key is looked up only when the
  // awaited letter changes, and each key's face is its button's graphic.
  if (expected_ != litFor_) {
    litFor_ = expected_;
    lit_ = expected_.empty() ? nullptr : KeyFor(expected_);
  }
  for (KeyboardKey* k : keys_) {
    engine::Graphic* face = k->targetGraphic.get();
    if (!face) continue;
    face->color = k == wrong_ ? kWrongColor : k == lit_ ? kNextColor : kKeyColor;
  }
}

void OnScreenKeyboard::Play(const std::shared_ptr<engine::AudioClip>& clip) {
  if (!audio || !clip) return;
  // Effects follow the player's effects volume, as the game's other sounds.
  float sfx = engine::PlayerPrefs::GetFloat("SOUND", 1);
  if (PlayerManager* pm = PlayerManager::Instance) sfx = pm->audioData.sfxVolume;
  audio->volume = sfx;
  audio->PlayOneShot(clip);
}
