#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Object.h"
#include "engine/core/StaticReset.h"
#include "ui/economy/EconomyRecords.h"
#include "ui/economy/ShopItems.h"

namespace engine {
class GameObject;
class Material;
class Renderer;
class Text;
}  // namespace engine

namespace Orvane::Common::UI {

class AccessoryButton;
class PowerUpButton;
class SkinButton;
class TokariPackage;
class TokariVideoButton;

// The shop: skins and accessories for the player's bear on one tab,
// power-ups on the second, and for registered players Tokari packages on the
// third. Ownership, choice and the balances live only in the preferences
// store; a purchase is charged by the economy service (offline: on the
// device) and stored only when the charge succeeded.
//
// Each time it is shown: the token is refreshed when old, the balances and
// package prices are written, every button reads its status (which dresses
// the preview), and the tabs are reset. Every frame while shown: the
// balances, and the back action (Escape, the iPhone swipe) unless the popup
// is up. A purchase in flight holds every other purchase off (the waiting
// screen covers the shop, and `purchaseInFlight` refuses what still gets
// through) until its answer came.
class ShopUI : public engine::MonoBehaviour {
 public:
  static constexpr const char* SKINS_TAB = "Skins";
  static constexpr const char* POWER_UPS_TAB = "Power-ups";
  static constexpr const char* TOKARI_TAB = "Tokari";

  // One accessory type: its buttons and, paired by index, the preview
  // objects of that type (may be empty when the preview bear dresses itself
  // through PlayerUpgrades).
  struct Accessory {
    std::string type;
    std::vector<engine::GameObject*> list;
    std::vector<AccessoryButton*> accessoryButtons;
  };

  // Raised for the chosen skin and after any accessory change; the bears of
  // the scenes (PlayerUpgrades) follow them.
  static inline engine::Event<std::shared_ptr<engine::Material>> OnSkinChange;
  static inline engine::Event<> OnAccessoryChange;

  engine::Text* coinsText = nullptr;
  engine::Text* tokariText = nullptr;
  // The preview bear; the menu's bear takes the part when it starts.
  engine::Ref<engine::Renderer> characterRenderer;
  std::vector<SkinButton*> skins;
  std::vector<TokariPackage*> tokariPackages;
  std::vector<Accessory> accessories;
  std::vector<PowerUpButton*> powerUps;
  // The tabs' pages and the Tokari tab's button.
  engine::GameObject* skinScreen = nullptr;
  engine::GameObject* powerUpScreen = nullptr;
  engine::GameObject* tokariScreen = nullptr;
  engine::GameObject* tokariTabButton = nullptr;
  engine::GameObject* skinTabButton = nullptr;
  engine::GameObject* powerUpTabButton = nullptr;
  // The scene's own canvas (level bar, leaderboard button) would show
  // through the preview's window, so it is hidden while the shop is up.
  std::string sceneCanvasName = "Menu Canvas";
  TokariVideoButton* tokariVideo = nullptr;
  bool purchaseInFlight = false;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void UpdateCoins();
  void UpdateSkin(SkinButton* skin);
  void UpdateAccessory(const std::string& type, const std::string& accessoryName);
  std::shared_ptr<engine::Material> GetSelectMaterial() const;
  void ApplySelectedSkin();
  void ApplySelectedAccessories();
  void SendPurchaseEvent(int coins, const std::string& type, const std::string& id);
  void SendBuyBuxBuyEvent(int coins, int tokari);
  void Back();
  void ShowTab(const std::string& tab);
  const std::string& tab() const { return tab_; }

  // The shared steps of every coin purchase: too few coins → the
  // unaffordable popup; offline (online edition) → "Network Error"; the
  // question; on YES the charge, with the waiting screen up; a refusal →
  // "Failed" with its message; a success → onBought with the answer.
  struct Purchase {
    int price = 0;
    std::string type;
    std::string name;
    std::string question;
    bool checkInternet = true;
    std::string unaffordableTitle = "Failed";
    std::string unaffordableMessage = "Not enough coins";
  };
  void Buy(const Purchase& purchase, std::function<void(const ConsumeCoinsReturnData&)> onBought);

 private:
  std::string tab_ = SKINS_TAB;
  engine::Ref<engine::GameObject> hiddenSceneCanvas_;
  static engine::StaticReset staticReset;
};

}  // namespace Orvane::Common::UI
