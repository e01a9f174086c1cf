/*
 * Connects the app controller's advert events to the platform advert while this component is
 * enabled. The listener is keyed by this component, so OnDisable can remove exactly that one.
 */
#include "ui/economy/AdvertRelay.h"

#include "engine/core/Time.h"
#include "engine/platform/RewardedAdvert.h"
#include "ui/shell/HCUIManager.h"

namespace Orvane::Common::UI {

void AdvertRelay::OnEnable() {
  if (auto* hc = HCUIManager::Instance) {
    hc->OnShowEd.AddListener(this, [this] {
      ++shown_;
      engine::platform::RewardedAdvert::Get().Show([](bool watched) {
        // The controller is looked up when the advert ends, as it may have changed while the
        // advert ran.
        if (auto* manager = HCUIManager::Instance) manager->OnCloseEd.Invoke(watched);
      });
    });
  }
}

void AdvertRelay::OnDisable() {
  if (auto* hc = HCUIManager::Instance) hc->OnShowEd.RemoveListener(this);
}

void AdvertRelay::Update() {
  auto& advert = engine::platform::RewardedAdvert::Get();
  if (advert.IsShowing()) advert.Tick(engine::Time::deltaTime());
}

}  // namespace Orvane::Common::UI
