#pragma once
#include <map>
#include <string>

#include "engine/core/MonoBehaviour.h"

// The game's bridge to the analytics SDKs: turns the app controller's
// purchase and sign-up notifications into game-analytics resource events and
// attribution events. (The service events go through
// Orvane::Common::Analytics::EventsManager.)
//
// The first copy to wake is the Instance and survives scene loads; later
// copies remove their object.
class EventsManager : public engine::MonoBehaviour {
 public:
  static EventsManager* Instance;

  // A shop item bought: {"coins", "item_type", "item_id"}.
  void ShopEventt(const std::map<std::string, std::string>& purchase);
  // A Tokari package bought: {"coins", "tokari"}.
  void OnTokariBuy(const std::map<std::string, std::string>& data);
  void SignUpEvent();
  void SignInEvent();

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Subscribe();
  void Unsubscribe();
  bool started_ = false;
  bool subscribed_ = false;
};
