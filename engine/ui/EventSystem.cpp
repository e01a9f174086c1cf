/*
 * Turns each frame's mouse state into enter, exit, down, up, click and drag calls on UI handlers,
 * and tells a script whether a named control would take a tap. One system is held in static state
 * and tied to one World; current() replaces it when the World differs and hooks Process into that
 * World's frames. Process raycasts through the draw list, climbs from the topmost graphic to a
 * handler, and remembers the press until the release. FindClickable gathers candidates by name or
 * label and passes them to Check, which relies on the same raycast and handler lookup.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/StaticReset.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/KeyShortcut.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

namespace {
// The back event sits beside the system, not in it, so its listeners survive when the system is
// replaced for another World.
struct State {
  std::unique_ptr<EventSystem> system;
  Event<> back;
};
State& S() {
  static State s;
  return s;
}
StaticReset reset([] {
  S().system.reset();
  S().back.RemoveAllListeners();
});

// Finds the nearest enabled Selectable, starting with the object itself; a disabled one is passed
// over and the climb goes on.
Selectable* SelectableAbove(GameObject* go) {
  for (Transform* t = go->transform(); t; t = t->parent()) {
    for (auto* s : t->gameObject()->GetComponents<Selectable>()) {
      if (s->isActiveAndEnabled()) return s;
    }
  }
  return nullptr;
}

// How far a candidate of `click` got; the furthest one explains a failure.
enum class Reach { NotFound, Hidden, OffScreen, NotInteractable, Covered, Ok };
}  // namespace

EventSystem* EventSystem::current() {
  World* w = World::current();
  if (!w) return nullptr;
  auto& s = S();
  if (!s.system || s.system->world_ != w) {
    s.system.reset(new EventSystem(*w));
    // The hook looks the system up again instead of capturing it, and compares worlds, so a hook
    // left on an earlier World cannot drive a later World's system or touch a deleted one.
    w->AddStageHook(World::Stage::BeforeUpdate, [](World& world) {
      if (auto* es = EventSystem::existing(); es && es->world_ == &world) es->Process();
    });
  }
  return s.system.get();
}

EventSystem* EventSystem::existing() {
  World* w = World::current();
  auto& s = S();
  return s.system && w && s.system->world_ == w ? s.system.get() : nullptr;
}

Event<>& EventSystem::backAction() { return S().back; }

void EventSystem::SetSelectedGameObject(GameObject* go) {
  // While selecting_ is set, a select or deselect callback that calls back in here is ignored,
  // which prevents recursion and a half-made change.
  if (selecting_ || selected_.get() == go) return;
  selecting_ = true;
  if (GameObject* old = selected_.get()) {
    // Disabled controls are told too, so one that was switched off while selected still learns
    // that it lost the focus. OnSelect below goes to enabled ones only.
    for (auto* s : old->GetComponents<Selectable>()) s->OnDeselect();
  }
  selected_ = go;
  if (go) {
    for (auto* s : go->GetComponents<Selectable>()) {
      if (s->isActiveAndEnabled()) s->OnSelect();
    }
  }
  selecting_ = false;
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screen) const {
  std::vector<RaycastResult> out;
  auto items = UiDrawList::Build(*world_);
  // The items come in drawing order, so walking backwards yields the topmost first.
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    const UiDrawItem& item = *it;
    if (!item.graphic->raycastTarget || !item.blocksRaycasts) continue;
    if (item.rootCanvas->renderMode == RenderMode::WorldSpace) continue;
    float sf = item.rootCanvas->scaleFactor();
    // Clip rects and graphics are in canvas units: at a scale factor of 0.5, screen x 270 becomes
    // 540. A factor of zero or less leaves the point unscaled.
    Vector2 p = sf > 0 ? screen / sf : screen;
    if (item.clipped && !item.clipRect.Contains(p)) continue;
    if (item.graphic->Raycast(p)) out.push_back({item.graphic, item.graphic->gameObject()});
  }
  return out;
}

GameObject* EventSystem::RaycastTop(Vector2 screen) const {
  auto hits = RaycastAll(screen);
  return hits.empty() ? nullptr : hits.front().gameObject;
}

// Press and drag are looked up separately, so one touch can press a row while a list further up
// takes the drag.
PointerHandler* EventSystem::HandlerFor(GameObject* go, bool drag) {
  for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
    for (auto* h : t->gameObject()->GetComponents<PointerHandler>()) {
      if (h->isActiveAndEnabled() && (drag ? h->HandlesDrag() : h->HandlesPress())) return h;
    }
  }
  return nullptr;
}

bool EventSystem::IsPointerOverGameObject() const { return RaycastTop(Input::mousePosition()) != nullptr; }

void EventSystem::Process() {
  // Keys first: a key that opens a popup must not also reach the popup
  // through a tap in the same frame, and the pointer's early return below
  // must not skip them.
  KeyShortcut::ProcessAll(*world_);
  Vector2 pos = Input::mousePosition();
  // A resting pointer with no press going on has nothing to tell anyone: skip
  // the layout pass and the raycast, which are most of a quiet frame's cost.
  bool pointerActive = Input::GetMouseButtonDown(0) || Input::GetMouseButtonUp(0) || pressActive_ ||
                       !pointerSeen_ || pos != lastPointer_;
  pointerSeen_ = true;
  lastPointer_ = pos;
  if (!pointerActive) {
    // Repeated from the end of the method, because this early return would otherwise swallow the
    // back action on a quiet frame.
    if (Input::GetKeyUp(KeyCode::Escape)) backAction().Invoke();
    return;
  }
  // The raycast tests rects, so the layout has to be settled before it.
  LayoutRebuilder::RebuildAll(*world_);
  GameObject* hit = RaycastTop(pos);
  PointerHandler* over = hit ? HandlerFor(hit) : nullptr;
  PointerEventData ev;
  ev.position = pos;
  ev.hitObject = hit;

  if (over != hovered_.get()) {
    PointerHandler* old = hovered_.get();
    // Stored before the callbacks run, and the exit goes out before the enter. A handler that has
    // been switched off gets no exit.
    hovered_ = over;
    if (old && old->isActiveAndEnabled()) old->OnPointerExit(ev);
    if (over) over->OnPointerEnter(ev);
  }

  if (Input::GetMouseButtonDown(0)) {
    // The record of the whole press: later drag and release events are copies of it with a new
    // position and hit object, so the press position and click eligibility carry through.
    press_ = ev;
    press_.pressPosition = pos;
    press_.eligibleForClick = true;
    press_.dragging = false;
    pressActive_ = true;
    dragging_ = false;
    lastPosition_ = pos;
    // The selection follows the press: pressing anywhere else takes the
    // keyboard focus from a text field.
    Selectable* sel = hit ? SelectableAbove(hit) : nullptr;
    // This only clears a selection. A press on the control already selected leaves it alone.
    if (!sel || sel->gameObject() != selected_.get()) SetSelectedGameObject(nullptr);
    // Losing the focus may have switched the control off.
    if (over && !over->isActiveAndEnabled()) over = nullptr;
    pressed_ = over;
    // Fixed at the press, so a drag stays with its target even after the pointer leaves it.
    dragTarget_ = hit ? HandlerFor(hit, true) : nullptr;
    if (over) over->OnPointerDown(press_);
  }

  if (pressActive_ && pos != lastPosition_) {
    PointerHandler* drag = dragTarget_.get();
    // The distance is measured from the press position, not from the last frame. With a threshold
    // of 10, steps of 4 pixels in one direction start the drag on the third, at 12.
    if (!dragging_ && drag && drag->isActiveAndEnabled() &&
        glm::distance(pos, press_.pressPosition) >= pixelDragThreshold) {
      dragging_ = true;
      press_.dragging = true;
      // Dragging a list away from the row pressed cancels the row's click.
      if (drag != pressed_.get()) {
        press_.eligibleForClick = false;
        if (auto* p = pressed_.get(); p && p->isActiveAndEnabled()) p->OnPointerUp(ev);
        pressed_.reset();
      }
      PointerEventData begin = press_;
      begin.position = pos;
      begin.hitObject = hit;
      drag->OnBeginDrag(begin);
    }
    if (dragging_) {
      if (auto* d = dragTarget_.get(); d && d->isActiveAndEnabled()) {
        PointerEventData move = press_;
        move.position = pos;
        move.delta = pos - lastPosition_;
        move.hitObject = hit;
        d->OnDrag(move);
      }
    }
    lastPosition_ = pos;
  }

  if (pressActive_ && Input::GetMouseButtonUp(0)) {
    // On release the pressed handler gets up and then click, and the drag target gets its end of
    // drag last. The click needs this frame's handler to be the pressed one, so sliding off a
    // button cancels it.
    PointerEventData up = press_;
    up.position = pos;
    up.hitObject = hit;
    if (auto* p = pressed_.get(); p && p->isActiveAndEnabled()) {
      p->OnPointerUp(up);
      if (up.eligibleForClick && over == p) p->OnPointerClick(up);
    }
    if (dragging_) {
      if (auto* d = dragTarget_.get(); d && d->isActiveAndEnabled()) d->OnEndDrag(up);
    }
    pressActive_ = false;
    dragging_ = false;
    pressed_.reset();
    dragTarget_.reset();
  }

  if (Input::GetKeyUp(KeyCode::Escape)) backAction().Invoke();
}

// ---- the script's click -----------------------------------------------------

namespace {

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// Pairs the answer with how far the control got, so that failures can be compared.
struct Verdict {
  Reach reach = Reach::NotFound;
  EventSystem::ClickTarget result;
};

// Stops at the first failed test, whose wording becomes the problem text. Rects are read as they
// stand; no layout is rebuilt here.
Verdict Check(PointerHandler* handler) {
  Verdict v;
  EventSystem::ClickTarget& r = v.result;
  GameObject* go = handler->gameObject();
  std::string who = Quoted(go->name);
  auto fail = [&](const std::string& why, Reach reach = Reach::Hidden) {
    r.problem = who + " " + why;
    v.reach = reach;
    return v;
  };
  if (!go->activeInHierarchy()) {
    // Names the nearest inactive object on the way up, which may be a parent and not the control.
    for (Transform* t = go->transform(); t; t = t->parent()) {
      if (!t->gameObject()->activeSelf()) {
        GameObject* off = t->gameObject();
        return fail(off == go ? "is hidden (inactive)" : "is hidden (" + Quoted(off->name) + " is inactive)");
      }
    }
  }
  if (!handler->enabled()) return fail("is hidden (its control is switched off)");
  auto* rt = go->GetComponent<RectTransform>();
  Canvas* root = rt ? rt->rootCanvas() : nullptr;
  if (!root) return fail("is not on a canvas");
  // Every canvas above is tested, since a nested one can be switched off while the root is on.
  for (Transform* t = go->transform(); t; t = t->parent()) {
    if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && !c->enabled())
      return fail("is hidden (canvas " + Quoted(c->gameObject()->name) + " is switched off)");
  }
  if (root->renderMode == RenderMode::WorldSpace) return fail("is on a world-space canvas");
  if (CanvasGroup::Alpha(go) <= 0) return fail("is hidden (faded out)");
  if (auto* s = dynamic_cast<Selectable*>(handler); s && !s->IsInteractable())
    return fail("is not interactable", Reach::NotInteractable);
  Rect sr = rt->ScreenRect();
  Vector2 centre(sr.x + sr.width * 0.5f, sr.y + sr.height * 0.5f);
  // Only the centre counts, so a control partly past the edge passes. The far edges are excluded:
  // on a screen 1080 wide, x 1079.5 passes and 1080 fails.
  if (sr.width <= 0 || sr.height <= 0 || centre.x < 0 || centre.y < 0 ||
      centre.x >= static_cast<float>(Screen::width()) || centre.y >= static_cast<float>(Screen::height()))
    return fail("is off screen", Reach::OffScreen);
  EventSystem* es = EventSystem::current();
  GameObject* hit = es ? es->RaycastTop(centre) : nullptr;
  if (!hit) return fail("is covered (nothing at its centre takes the pointer)", Reach::Covered);
  // The hit is often a child such as a label, so handlers are compared, not objects.
  if (PointerHandler* above = EventSystem::HandlerFor(hit); above != handler) {
    // Name the control on top when there is one: "Text" says little.
    GameObject* cover = above ? above->gameObject() : hit;
    return fail("is covered by " + Quoted(cover->name), Reach::Covered);
  }
  r.target = handler;
  r.screenPosition = centre;
  v.reach = Reach::Ok;
  return v;
}

}  // namespace

EventSystem::ClickTarget EventSystem::CheckClickable(PointerHandler* handler) {
  // A null handler gives no target and an empty problem text.
  if (!handler) return {};
  return Check(handler).result;
}

EventSystem::ClickTarget EventSystem::FindClickable(const std::string& name) {
  ClickTarget none;
  World* w = World::current();
  if (!w) {
    none.problem = "no world is running";
    return none;
  }
  LayoutRebuilder::RebuildAll(*w);
  // Unlike HandlerFor, this accepts disabled handlers, so that Check can explain why such a
  // control cannot be pressed.
  auto pressHandlerOf = [](GameObject* go) -> PointerHandler* {
    for (Transform* t = go->transform(); t; t = t->parent()) {
      for (auto* h : t->gameObject()->GetComponents<PointerHandler>()) {
        if (h->HandlesPress()) return h;
      }
    }
    return nullptr;
  };
  std::vector<PointerHandler*> candidates;
  auto add = [&](PointerHandler* h) {
    // A control and its child may share a name and lead to the same handler, which is then kept
    // once.
    if (h && std::find(candidates.begin(), candidates.end(), h) == candidates.end()) candidates.push_back(h);
  };
  for (const auto& go : w->objects()) {
    if (!go->destroyPending() && go->name == name) add(pressHandlerOf(go.get()));
  }
  // Labels are tried only when no object of that name leads to a press handler.
  if (candidates.empty()) {
    for (const auto& go : w->objects()) {
      if (go->destroyPending()) continue;
      for (auto* h : go->GetComponents<PointerHandler>()) {
        if (!h->HandlesPress()) continue;
        Text* label = go->GetComponentInChildren<Text>(true);
        if (label && (label->text == name || label->VisibleText() == name)) add(h);
      }
    }
  }
  if (candidates.empty()) {
    none.problem = "no control is named or labelled " + Quoted(name);
    return none;
  }
  // The first clickable candidate wins. Otherwise the furthest failure is reported: with one
  // candidate hidden and one covered, the text speaks of the covered one. On a tie the earlier
  // candidate stays.
  Verdict best;
  for (PointerHandler* h : candidates) {
    Verdict v = Check(h);
    if (v.reach == Reach::Ok) return v.result;
    if (v.reach > best.reach) best = v;
  }
  return best.result;
}

}  // namespace engine
