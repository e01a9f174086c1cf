/*
 * Lets scripts press controls and read the state of the UI. Click drives the pointer through Input
 * and runs frames itself, so a press takes the same path as a player's. Snapshot walks the current
 * world and builds one JSON entry per object name, using Describe to choose what applies to each
 * object.
 */
#include "engine/ui/UiScriptCommands.h"

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "engine/script/Inspector.h"
#include "engine/script/ScriptRunner.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine {

namespace {

using Json = Inspector::Json;

ScriptResult Click(ScriptRunner& r, const std::vector<ScriptArg>& a) {
  if (a.size() != 1) return ScriptResult::Invalid("usage: click NAME");
  auto found = EventSystem::FindClickable(a[0].text);
  if (!found.target) return ScriptResult::Fail("click " + a[0].text + ": " + found.problem);
  Input::SetPointerPosition(found.screenPosition);
  Input::PressPointer();
  // The press and the release each get a frame of their own; without this one both would fall
  // before the next frame ran.
  r.RunFrame();
  Input::ReleasePointer();
  r.RunFrame();
  return ScriptResult::Ok();
}

Json Describe(GameObject* go) {
  Json e = Json::object();
  e["active"] = go->activeInHierarchy();
  if (auto* t = go->GetComponent<Text>()) e["text"] = t->text;
  if (auto* s = go->GetComponent<Selectable>()) {
    e["interactable"] = s->IsInteractable();
    if (auto* f = dynamic_cast<InputField*>(s)) {
      // A password field shows its mask here too: scripts print this.
      e["text"] = f->DisplayText();
    } else if (auto* d = dynamic_cast<Dropdown*>(s)) {
      e["value"] = d->value();
      // Sources of "text" in order: an input field or a dropdown caption replaces the object's own
      // Text, while a child label is used only if there is no own Text.
      if (auto* c = d->captionText.get()) e["text"] = c->text;
    } else if (!e.contains("text")) {
      if (auto* label = go->GetComponentInChildren<Text>(true)) e["text"] = label->text;
    }
    if (auto* t = dynamic_cast<Toggle*>(s)) e["isOn"] = t->isOn();
    if (auto* sl = dynamic_cast<Slider*>(s)) e["value"] = sl->value();
  }
  return e;
}

Json Snapshot() {
  Json ui = Json::object();
  World* w = World::current();
  if (!w) return ui;
  for (const auto& go : w->objects()) {
    if (go->destroyPending() || !go->GetComponent<RectTransform>()) continue;
    // Names repeat (every button's label is "Text"): the first active one wins.
    if (ui.contains(go->name) && (ui[go->name]["active"].get<bool>() || !go->activeInHierarchy())) continue;
    ui[go->name] = Describe(go.get());
  }
  return ui;
}

}  // namespace

void RegisterUiScriptCommands() {
  ScriptRunner::RegisterCommand("click", Click);
  Inspector::Register("ui", Snapshot);
}

}  // namespace engine
