/*
 * Turns a JSON array of rewards into toggle entries and follows which one is on. SetRewards
 * rebuilds the list and binds each toggle to OnValueChange, which shows or withdraws the OK button
 * and copies the chosen picture and name to the bound images and texts. OnEnable clears the choice
 * and rewinds the list.
 */
#include "ui/onboarding/RewardsLocalize.h"

#include "engine/animation/TweenPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "ui/onboarding/RewardItem.h"
#include "ui/onboarding/ScrollRectReset.h"

namespace Orvane::Common::UI {

namespace {
// Looks at direct children only and takes the first match; null when there is none.
engine::GameObject* Child(engine::GameObject* go, const std::string& name) {
  for (auto* t : go->transform()->children()) {
    if (t->gameObject()->name == name) return t->gameObject();
  }
  return nullptr;
}
}  // namespace

void RewardsLocalize::SetRewards(const engine::json::Json& jo) {
  // The old entries go before the new data is checked, so anything other than an array leaves the
  // page empty.
  for (auto& entry : rewardsList) {
    if (auto* go = entry.get()) world().Destroy(go);
  }
  rewardsList.clear();
  if (!rewards || !jo.is_array()) return;
  auto* group = rewards->GetComponent<engine::ToggleGroup>();
  for (size_t i = 0; i < jo.size(); ++i) {
    auto* go = world().Instantiate(rewardPrefab, rewards->transform());
    go->name = rewardPrefab.name + std::to_string(i + 1);  // "Reward1", "Reward2", ...
    if (auto* item = go->GetComponent<RewardItem>()) item->SetData(jo[i]);
    if (auto* toggle = go->GetComponent<engine::Toggle>()) {
      if (group) toggle->SetGroup(group);
      // The template may have been left on; every entry starts off, so nothing counts as chosen
      // until a toggle changes.
      toggle->SetIsOnWithoutNotify(false);
      toggle->onValueChanged.AddListener(this, [this](bool on) { OnValueChange(on); });
    }
    go->SetActive(true);
    rewardsList.emplace_back(go);
  }
}

void RewardsLocalize::OnValueChange(bool /*value*/) {
  engine::Toggle* chosen = nullptr;
  if (rewards) {
    // The list is searched again on every change, because a toggle going off may mean that another
    // came on or that none is left. The first entry found on wins.
    for (auto& entry : rewardsList) {
      auto* go = entry.get();
      auto* toggle = go ? go->GetComponent<engine::Toggle>() : nullptr;
      if (toggle && toggle->isOn()) {
        chosen = toggle;
        break;
      }
    }
  }
  auto* tween = OkButton ? OkButton->GetComponent<engine::TweenPlayer>() : nullptr;
  if (!chosen) {
    // The early return keeps the last picture and name, here and on the bound images and texts;
    // only the button goes back.
    if (tween) tween->PlayBackward();
    return;
  }
  // OnEnable switched the button's object off, so it has to be active again before the tween plays
  // on it.
  if (OkButton) OkButton->SetActive(true);
  if (tween) tween->PlayForward();
  if (auto* icon = Child(chosen->gameObject(), "icon")) {
    if (auto* image = icon->GetComponent<engine::Image>()) selectedRewardSprite = image->sprite;
  }
  if (auto* label = Child(chosen->gameObject(), "Label")) {
    if (auto* text = label->GetComponent<engine::Text>()) selectRewardName = text->text;
  }
  for (auto& image : selectRewardImages) {
    if (auto* i = image.get()) i->sprite = selectedRewardSprite;
  }
  for (auto& text : selectRewardNameText) {
    if (auto* t = text.get()) t->text = selectRewardName;
  }
}

void RewardsLocalize::ResetScroll() {
  if (rectReset) rectReset->ResetNow(0);
}

void RewardsLocalize::OnEnable() {
  // Switched off outright, without the tween, so a button left from an earlier visit is gone at
  // once.
  if (OkButton) OkButton->SetActive(false);
  if (rewards) {
    rewards->SetActive(true);
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(engine::RectTransform::Ensure(rewards));
  }
  StartCoroutine(ResetScrollSoon());
  for (auto& entry : rewardsList) {
    auto* go = entry.get();
    if (auto* toggle = go ? go->GetComponent<engine::Toggle>() : nullptr) toggle->SetIsOn(false);
  }
}

engine::Routine RewardsLocalize::ResetScrollSoon() {
  // After the layout has settled.
  co_await engine::WaitForSeconds(0.1f);
  ResetScroll();
}

}  // namespace Orvane::Common::UI
