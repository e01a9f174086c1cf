/*
 * Forwards the app controller's purchase, registration and login events to the attribution and
 * game-analytics SDKs. Awake settles which copy is the Instance and Start makes the first
 * subscription; after that, OnDisable drops it and OnEnable renews it. Purchases arrive as string
 * maps, which Value and Amount read without failing on a missing or malformed field.
 */
#include "ui/push/EventsManager.h"

#include <charconv>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/StaticReset.h"
#include "engine/core/World.h"
#include "engine/platform/Attribution.h"
#include "engine/platform/GameAnalytics.h"
#include "ui/shell/HCUIManager.h"

using engine::platform::Attribution;
using engine::platform::GameAnalytics;
using Orvane::Common::UI::HCUIManager;

EventsManager* EventsManager::Instance = nullptr;

namespace {
engine::StaticReset reset([] { EventsManager::Instance = nullptr; });

std::string Value(const std::map<std::string, std::string>& m, const std::string& key) {
  auto it = m.find(key);
  return it == m.end() ? std::string() : it->second;
}

// The whole number a text starts with; 0 for none.
int Amount(const std::string& text) {
  int value = 0;
  // from_chars accepts no leading blanks, so they are stepped over first.
  const char* begin = text.data();
  while (begin != text.data() + text.size() && *begin == ' ') ++begin;
  // A failed parse leaves value at 0, so the error result is not needed: "12 coins" gives 12 and
  // "-5" gives -5, while "abc", "+5" and "99999999999", too large for an int, give 0.
  std::from_chars(begin, text.data() + text.size(), value);
  return value;
}
}  // namespace

void EventsManager::Awake() {
  if (Instance && Instance != this) {
    world().Destroy(gameObject());
    return;
  }
  Instance = this;
  world().DontDestroyOnLoad(gameObject());
}

void EventsManager::Start() {
  // A surplus copy leaves started_ false, so OnEnable does not subscribe it either.
  if (Instance != this) return;
  started_ = true;
  Subscribe();
}

// Back from a pause (disabled and enabled again): listening again.
void EventsManager::OnEnable() {
  if (started_) Subscribe();
}

void EventsManager::OnDisable() { Unsubscribe(); }

void EventsManager::OnDestroy() {
  Unsubscribe();
  if (Instance == this) Instance = nullptr;
}

void EventsManager::Subscribe() {
  auto* hc = HCUIManager::Instance;
  // Subscribing twice would report one purchase twice. Without a controller subscribed_ stays
  // false, so a later enable tries again.
  if (subscribed_ || !hc) return;
  hc->OnTokariBuy.AddListener(this, [this](const std::map<std::string, std::string>& d) { OnTokariBuy(d); });
  hc->OnRegisterSuccessfulEvent.AddListener(this, [this] { SignUpEvent(); });
  hc->OnLoginSuccessfulEvent.AddListener(this, [this] { SignInEvent(); });
  hc->OnItemPurchased.AddListener(this, [this](const std::map<std::string, std::string>& p) { ShopEventt(p); });
  subscribed_ = true;
}

void EventsManager::Unsubscribe() {
  if (!subscribed_) return;
  if (auto* hc = HCUIManager::Instance) {
    hc->OnTokariBuy.RemoveListener(this);
    hc->OnRegisterSuccessfulEvent.RemoveListener(this);
    hc->OnLoginSuccessfulEvent.RemoveListener(this);
    hc->OnItemPurchased.RemoveListener(this);
  }
  // Cleared even when the controller is already gone, so that the next Subscribe can attach to a
  // new one.
  subscribed_ = false;
}

void EventsManager::ShopEventt(const std::map<std::string, std::string>& purchase) {
  engine::Log::Warning("Shop purchase event called");
  GameAnalytics::Get().NewResourceEvent(GameAnalytics::ResourceFlow::Sink, "coins", Amount(Value(purchase, "coins")),
                                        Value(purchase, "item_type"), Value(purchase, "item_id"));
}

void EventsManager::OnTokariBuy(const std::map<std::string, std::string>& data) {
  Attribution::Get().TrackEvent("tokari_buy", data);
  // One purchase makes two entries: with coins "50" and tokari "10", 50 coins go out and 10 tokari
  // come in, both under item id "10".
  const std::string tokari = Value(data, "tokari");
  GameAnalytics::Get().NewResourceEvent(GameAnalytics::ResourceFlow::Sink, "coins", Amount(Value(data, "coins")),
                                        "tokari", tokari);
  GameAnalytics::Get().NewResourceEvent(GameAnalytics::ResourceFlow::Source, "tokari", Amount(tokari), "tokari",
                                        tokari);
}

void EventsManager::SignUpEvent() { Attribution::Get().TrackEvent("sign_up", {}); }

void EventsManager::SignInEvent() { Attribution::Get().TrackEvent("sign_in", {}); }
