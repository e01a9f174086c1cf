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
#include "ui/keyboard/KeyboardLayout.h"

namespace {

using keyboard_layout::KeySpot;

std::string KeyName(const std::string& character) { return character == " " ? "Key space" : "Key " + character; }

}  // namespace

OnScreenKeyboard* OnScreenKeyboard::Build(engine::Transform* panel, std::function<std::string()> nextLetter,
                                          KeyboardLayout layout) {
  engine::World& w = panel->gameObject()->world();
  engine::GameObject* root = w.CreateGameObject("On-Screen Keyboard", panel);
  engine::RectTransform::Ensure(root)->Stretch();
  auto* back = root->AddComponent<engine::Image>();
  back->color = {0.23f, 0.27f, 0.36f, 1};
  back->raycastTarget = false;
  auto* keyboard = root->AddComponent<OnScreenKeyboard>();
  keyboard->nextLetter = std::move(nextLetter);
  keyboard->layout = layout;
  keyboard->audio = root->AddComponent<engine::AudioSource>();
  keyboard->audio->playOnAwake = false;
  keyboard->rightClip = engine::AudioClip::Create("key_tick", 0.08f);
  keyboard->wrongClip = engine::AudioClip::Create("key_bump", 0.25f);

  constexpr float kGap = 7;  // canvas units around each key
  const std::vector<KeySpot> spots = keyboard_layout::Spots(layout);
  const float columns = keyboard_layout::Columns(spots);
  const int rows = keyboard_layout::Rows(spots);
  for (const KeySpot& s : spots) {
    engine::GameObject* go = w.CreateGameObject(KeyName(s.character), root->transform());
    auto* rt = engine::RectTransform::Ensure(go);
    const float top = 1 - static_cast<float>(s.row) / static_cast<float>(rows);
    rt->SetAnchors({s.column / columns, top - 1.0f / static_cast<float>(rows)}, {(s.column + s.width) / columns, top});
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
