/*
 * Keeps a picked index into a list of options, mirrors it into a caption text and image, and
 * builds the opened list from new objects under the root canvas at each showing. A click leads to
 * Show, which creates a blocker and, one sorting order above it, a list with a toggle per option.
 * A toggle change ends in OnSelectItem, which sets the value and closes the list, while a press on
 * the blocker only closes it. Hide destroys both objects, and list_ doubles as the record of being
 * open.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine {

namespace {
// Above every screen the game builds.
constexpr int kListSortingOrder = 30000;
}  // namespace

void Dropdown::SetValue(int v) { Set(v, true); }
void Dropdown::SetValueWithoutNotify(int v) { Set(v, false); }

// With three options, 7 becomes 2 and -1 becomes 0. The comparison comes after the clamp, so a
// value that lands on the current one raises nothing. The caption is updated before the event, so
// listeners find both in step.
void Dropdown::Set(int v, bool notify) {
  if (options.empty()) return;
  v = std::clamp(v, 0, static_cast<int>(options.size()) - 1);
  if (v == value_) return;
  value_ = v;
  RefreshShownValue();
  if (notify) onValueChanged.Invoke(value_);
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (const auto& t : texts) options.push_back({t, {}});
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<DropdownOption>& more) {
  options.insert(options.end(), more.begin(), more.end());
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  options.clear();
  // The index returns to 0 without raising onValueChanged.
  value_ = 0;
  RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
  // Options is public and can shrink without value_ following, so an index out of range gives null
  // and a blank caption.
  const DropdownOption* shown =
      value_ >= 0 && value_ < static_cast<int>(options.size()) ? &options[static_cast<size_t>(value_)] : nullptr;
  if (auto* t = captionText.get()) t->text = shown ? shown->text : "";
  if (auto* i = captionImage.get()) {
    i->sprite = shown ? shown->image : "";
    i->SetEnabled(!i->sprite.empty());
  }
}

void Dropdown::OnPointerClick(const PointerEventData&) {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  Show();
}

void Dropdown::OnDisable() {
  // The list hangs under the root canvas, not under this object, so it would stay on screen if it
  // were not closed here.
  Hide();
  Selectable::OnDisable();
}

void Dropdown::Show() {
  if (list_ || !isActiveAndEnabled() || !IsInteractable()) return;
  Canvas* root = rectTransform()->rootCanvas();
  if (!root) return;
  Transform* top = root->transform();
  World& w = world();
  // The listeners hold this Ref and test it before use, so a late call finds null once the
  // dropdown is gone.
  Ref<Dropdown> self(this);

  GameObject* blocker = w.CreateGameObject("Blocker", top);
  RectTransform::Ensure(blocker)->Stretch();
  auto* bc = blocker->AddComponent<Canvas>();
  bc->overrideSorting = true;
  // One below the list, so the rows get the pointer first and the blocker takes presses beside
  // them.
  bc->sortingOrder = kListSortingOrder - 1;
  blocker->AddComponent<Image>()->color = Color::Clear();
  blocker->AddComponent<Button>()->onClick.AddListener(this, [self] {
    if (auto* d = self.get()) d->Hide();
  });
  blocker_ = blocker;

  Rect own = rectTransform()->CanvasRect();
  Vector2 canvasSize = root->size();
  float height = itemHeight * static_cast<float>(options.size());
  // Below the control; above it when there is no room below.
  float listTop = own.y;
  // With own.y 300, own.height 80 and five rows of 80, the list would reach -100, so its top moves
  // to 780 and it spans 380 to 780. If neither side has room it stays below.
  if (listTop - height < 0 && own.y + own.height + height <= canvasSize.y) listTop = own.y + own.height + height;

  GameObject* list = w.CreateGameObject("Dropdown List", top);
  auto* lrt = RectTransform::Ensure(list);
  lrt->SetAnchors({0, 0}, {0, 0});
  lrt->SetPivot({0, 1});
  lrt->SetSizeDelta({own.width, height});
  lrt->SetAnchoredPosition({own.x, listTop});
  auto* lc = list->AddComponent<Canvas>();
  lc->overrideSorting = true;
  lc->sortingOrder = kListSortingOrder;
  list->AddComponent<Image>()->color = listColor;
  list_ = list;

  for (size_t i = 0; i < options.size(); ++i) {
    GameObject* item = w.CreateGameObject("Item " + std::to_string(i) + ": " + options[i].text, list->transform());
    auto* irt = RectTransform::Ensure(item);
    irt->SetAnchors({0, 1}, {1, 1});
    irt->SetPivot({0.5f, 1});
    irt->SetSizeDelta({0, itemHeight});
    irt->SetAnchoredPosition({0, -itemHeight * static_cast<float>(i)});
    item->AddComponent<Image>()->color = itemColor;
    auto* toggle = item->AddComponent<Toggle>();
    toggle->SetIsOnWithoutNotify(static_cast<int>(i) == value_);
    GameObject* labelGo = w.CreateGameObject("Item Label", item->transform());
    RectTransform::Ensure(labelGo)->Stretch();
    auto* label = labelGo->AddComponent<Text>();
    label->text = options[i].text;
    label->fontSize = itemFontSize;
    label->color = itemTextColor;
    label->alignment = TextAnchor::MiddleLeft;
    int index = static_cast<int>(i);
    // The new state is ignored: a change either way is a pick, so switching off the current row
    // just closes the list.
    toggle->onValueChanged.AddListener(this, [self, index](bool) {
      if (auto* d = self.get()) d->OnSelectItem(index);
    });
  }
}

void Dropdown::OnSelectItem(int index) {
  SetValue(index);
  Hide();
}

void Dropdown::Hide() {
  if (auto* l = list_.get()) world().Destroy(l);
  if (auto* b = blocker_.get()) world().Destroy(b);
  // Dropping the refs makes IsExpanded false at once and lets Show build a new list, whenever the
  // destruction itself takes place.
  list_.reset();
  blocker_.reset();
}

}  // namespace engine
