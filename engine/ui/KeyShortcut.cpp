/*
 * Turns released keys into synthetic taps. ProcessAll gathers the distinct released keys that
 * shortcuts listen to, brings the layout up to date, then for each key sends down, up and click to
 * the first control that can be clicked at that moment.
 */
#include "engine/ui/KeyShortcut.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/LayoutRebuilder.h"

namespace engine {

KeyShortcut* KeyShortcut::Add(GameObject* go, std::initializer_list<KeyCode> keys) {
  if (!go) return nullptr;
  auto* s = go->GetComponent<KeyShortcut>();
  if (!s) s = go->AddComponent<KeyShortcut>();
  for (KeyCode k : keys)
    if (std::find(s->keys.begin(), s->keys.end(), k) == s->keys.end()) s->keys.push_back(k);
  return s;
}

void KeyShortcut::ProcessAll(World& world) {
  // Most frames release no key at all: then the world is not even searched
  // (this runs every frame of a headless tournament too).
  bool any = false;
  for (int k = static_cast<int>(KeyCode::A); k < static_cast<int>(KeyCode::Mouse0) && !any; ++k)
    any = Input::GetKeyUp(static_cast<KeyCode>(k));
  if (!any) return;
  std::vector<KeyShortcut*> shortcuts = world.FindObjectsOfType<KeyShortcut>();
  std::vector<KeyCode> released;
  for (KeyShortcut* s : shortcuts)
    for (KeyCode k : s->keys)
      if (Input::GetKeyUp(k) && std::find(released.begin(), released.end(), k) == released.end()) released.push_back(k);
  if (released.empty()) return;
  // CheckClickable needs current positions, so layout comes first, and only when a shortcut key
  // was released.
  LayoutRebuilder::RebuildAll(world);
  for (KeyCode k : released) {
    for (KeyShortcut* s : shortcuts) {
      if (!s->isActiveAndEnabled() || std::find(s->keys.begin(), s->keys.end(), k) == s->keys.end()) continue;
      PointerHandler* handler = nullptr;
      for (auto* h : s->gameObject()->GetComponents<PointerHandler>())
        if (h->HandlesPress()) handler = h;
      if (!handler) continue;
      // Checked anew for each key, since an earlier key's click may have hidden or covered this
      // control.
      EventSystem::ClickTarget target = EventSystem::CheckClickable(handler);
      if (!target.target) continue;
      PointerEventData ev;
      ev.position = ev.pressPosition = target.screenPosition;
      ev.hitObject = handler->gameObject();
      ev.eligibleForClick = true;
      handler->OnPointerDown(ev);
      handler->OnPointerUp(ev);
      handler->OnPointerClick(ev);
      // Ends the search for this key only; the next key starts again from the first shortcut.
      break;
    }
  }
}

}  // namespace engine
