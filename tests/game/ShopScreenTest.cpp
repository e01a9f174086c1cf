// The shop in the menu scene of the offline edition, clicked through the
// event system: ticks, prices, purchases charged on the device, power-up
// counts, the Tokari tab and the bear that wears the choice.
#include <gtest/gtest.h>

#include "ShellTestSupport.h"
#include "common/auth/UserAuthenticationToken.h"
#include "common/persistence/PrefsManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Renderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/economy/AccessoryButton.h"
#include "ui/economy/PlayerUpgrades.h"
#include "ui/economy/PowerUpButton.h"
#include "ui/economy/ShopInspector.h"
#include "ui/economy/ShopUI.h"
#include "ui/economy/SkinButton.h"
#include "ui/economy/TokariVideoButton.h"
#include "ui/shell/MainMenuUI.h"
#include "ui/shell/PopupUI.h"

namespace {

using namespace Orvane::Common::UI;
using Orvane::Common::PersistentStorage::PrefsManager;

// Each helper looks its object up afresh through the manager's current instance, so none may be
// called before EnterMenu has loaded the scene. Tests that need coins or a stored choice call
// EnterMenu, write the preferences and then click "Customise" themselves; OpenShop is for those
// content with the first-start state.
class ShopScreen : public shell_test::ShellTest {
 protected:
  ShopUI* Shop() { return hc()->shopUI->GetComponent<ShopUI>(); }
  void OpenShop() {
    EnterMenu();
    ASSERT_TRUE(Click("Customise"));
    ASSERT_TRUE(Shop()->gameObject()->activeInHierarchy());
  }
  // Matches skinName exactly and gives null for an unknown name. The tests dereference the result
  // at once, so a name used here must be one the shop lists. PowerUp follows the same rule.
  SkinButton* Skin(const std::string& name) {
    for (auto* s : Shop()->skins) {
      if (s->skinName == name) return s;
    }
    return nullptr;
  }
  PowerUpButton* PowerUp(const std::string& name) {
    for (auto* p : Shop()->powerUps) {
      if (p->powerUpName == name) return p;
    }
    return nullptr;
  }
  bool PopupShown() { return hc()->popupUI->isShown(); }
  std::string PopupMessage() { return hc()->popupUI->messageText->text; }
  // Reads what the bear wears, not what the shop ticks, so a test can tell a choice that was only
  // marked from one that was applied.
  std::string Look(const char* part) { return PlayerLook()[part].get<std::string>(); }
};

TEST_F(ShopScreen, AFirstStartTicksTheDefaultSkinAndAccessoriesAndDressesThePreview) {
  OpenShop();
  EXPECT_TRUE(Skin("Honey Bear")->tick->activeSelf());
  EXPECT_FALSE(Skin("Honey Bear")->priceButton->activeSelf()) << "the default skin is everybody's";
  EXPECT_FALSE(Skin("Snow Bear")->tick->activeSelf());
  EXPECT_TRUE(Skin("Snow Bear")->priceButton->activeSelf());
  // Compares each tick with the button's own isDefault instead of a list of names, so accessories
  // can be added without touching this loop.
  for (const auto& group : Shop()->accessories) {
    for (auto* a : group.accessoryButtons) EXPECT_EQ(a->tick->activeSelf(), a->isDefault) << a->accessoryName;
  }
  EXPECT_EQ(Look("skin"), "Honey Bear");
  EXPECT_EQ(Look("Hat"), "No Hat");
  EXPECT_EQ(Shop()->tab(), ShopUI::SKINS_TAB);
  EXPECT_FALSE(Shop()->tokariTabButton->activeSelf()) << "offline and guest players have no Tokari";
}

// The stored name must be written before the shop opens. No tick may appear, yet the preview still
// needs a material, which is why the first skin's is expected.
TEST_F(ShopScreen, AChosenSkinTheShopDoesNotSellTicksNothingAndFallsBackToTheFirstSkin) {
  EnterMenu();
  PrefsManager::SetSelectedSkin("Gold Skin");
  ASSERT_TRUE(Click("Customise"));
  for (auto* s : Shop()->skins) EXPECT_FALSE(s->tick->activeSelf()) << s->skinName;
  ASSERT_NE(Shop()->GetSelectMaterial(), nullptr);
  EXPECT_EQ(Shop()->GetSelectMaterial()->name, Shop()->skins.front()->skinName);
}

TEST_F(ShopScreen, BuyingChargesOnceChoosingWhatIsOwnedIsFreeAndTheBearWearsIt) {
  EnterMenu();
  PrefsManager::SetCoins(5000);
  ASSERT_TRUE(Click("Customise"));
  ASSERT_TRUE(Click("Chocolate Bear"));
  ASSERT_TRUE(PopupShown());
  EXPECT_EQ(PopupMessage(), "Do you want to buy Chocolate Bear?");
  // Cancelling comes first so that the full 5000 is still there for the real purchase below; a
  // charge made when the question is asked would show here.
  ASSERT_TRUE(Click("Cancel"));
  EXPECT_EQ(PrefsManager::Coins(), 5000) << "NO buys nothing";
  ASSERT_TRUE(Click("Chocolate Bear"));
  // The same OK button serves two popups in turn: this press confirms the purchase, the next one
  // closes the success message.
  ASSERT_TRUE(Click("OK"));
  EXPECT_EQ(PopupMessage(), "You have purchased Chocolate Bear successfully.");
  ASSERT_TRUE(Click("OK"));
  // 5000 - 2000 = 3000 was charged, once, although the skin was clicked twice and OK was pressed
  // twice.
  EXPECT_EQ(PrefsManager::Coins(), 2000);
  EXPECT_TRUE(PrefsManager::GetSkin("Chocolate Bear"));
  EXPECT_TRUE(Skin("Chocolate Bear")->tick->activeSelf());
  EXPECT_FALSE(Skin("Honey Bear")->tick->activeSelf());
  EXPECT_EQ(Look("skin"), "Chocolate Bear");

  // Choosing the other bear first makes the next click a real change of skin; clicking the one
  // already worn would prove nothing about owned skins.
  ASSERT_TRUE(Click("Honey Bear"));
  ASSERT_TRUE(Click("Chocolate Bear"));
  EXPECT_FALSE(PopupShown()) << "an owned skin asks nothing";
  EXPECT_EQ(PrefsManager::Coins(), 2000);
  EXPECT_EQ(Look("skin"), "Chocolate Bear");

  // The 2000 coins left do not cover this skin. There is nothing to decide, so the popup has no
  // cancel button and OK only closes it.
  ASSERT_TRUE(Click("Snow Bear"));
  EXPECT_EQ(PopupMessage(), "Not enough coins");
  EXPECT_FALSE(hc()->popupUI->cancelButton->activeSelf());
  ASSERT_TRUE(Click("OK"));

  // The cap takes the remaining 2000, so a price equal to the balance is accepted and leaves
  // exactly 0. Accessories get a success text without their name, unlike skins.
  ASSERT_TRUE(Click("Cap"));
  ASSERT_TRUE(Click("OK"));
  EXPECT_EQ(PopupMessage(), "You have purchased item successfully.");
  ASSERT_TRUE(Click("OK"));
  EXPECT_EQ(Look("Hat"), "Cap");
  EXPECT_EQ(PrefsManager::GetSelectedAccessory("Hat", ""), "Cap");
  EXPECT_EQ(PrefsManager::Coins(), 0);
}

TEST_F(ShopScreen, TheSecondPowerUpOfAKindReadsXTwo) {
  EnterMenu();
  PrefsManager::SetCoins(2000);
  ASSERT_TRUE(Click("Customise"));
  ASSERT_TRUE(Click("Power-ups"));
  EXPECT_EQ(PowerUp("Shield")->countText->text, "Shield");
  // Each pass confirms and then closes the success message, so the popup is free before the next
  // purchase. Two passes use up the 2000 coins.
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(Click("Buy Shield"));
    EXPECT_EQ(PopupMessage(), "Do you want to buy Shield power up?");
    ASSERT_TRUE(Click("OK"));
    ASSERT_TRUE(Click("OK"));
  }
  EXPECT_EQ(PowerUp("Shield")->countText->text, "Shield x 2");
  // The count is stored under the power-up's own name, so renaming one would lose the number
  // players already hold.
  EXPECT_EQ(PrefsManager::GetInt("Shield", 0), 2);
  EXPECT_EQ(PrefsManager::Coins(), 0);
}

// The flag is set by hand to stand for an unanswered purchase. It has to be respected at two
// points: when a skin is selected, where no question may appear, and when OK is pressed on a
// question already open, where nothing may be charged or granted.
TEST_F(ShopScreen, WhileAPurchaseIsInFlightNoOtherStarts) {
  EnterMenu();
  PrefsManager::SetCoins(10000);
  ASSERT_TRUE(Click("Customise"));
  ShopUI* shop = Shop();
  shop->purchaseInFlight = true;
  Skin("Snow Bear")->OnSkinSelect();
  EXPECT_FALSE(PopupShown());
  shop->purchaseInFlight = false;
  Skin("Snow Bear")->OnSkinSelect();
  EXPECT_TRUE(PopupShown());
  shop->purchaseInFlight = true;  // the answer of another purchase is awaited
  ASSERT_TRUE(Click("OK"));
  EXPECT_EQ(PrefsManager::Coins(), 10000);
  EXPECT_FALSE(PrefsManager::GetSkin("Snow Bear"));
}

TEST_F(ShopScreen, RegisteredPlayersLandOnTheTokariTab) {
  EnterMenu();
  // Switched only after the menu is up, so the scene itself starts offline. The token must also be
  // in place before the shop is activated, because the tab is checked straight after SetActive
  // with no frame in between.
  HCUIManager::IsOfflineVersion = false;
  Orvane::Common::Authentication::AuthenticationToken token;
  token.accessToken = "a";
  token.refreshToken = "r";
  token.isRegisteredUser = true;
  hc()->userAuthenticationToken->SetToken(token);
  hc()->shopUI->SetActive(true);
  EXPECT_TRUE(Shop()->tokariTabButton->activeSelf());
  EXPECT_EQ(Shop()->tab(), ShopUI::TOKARI_TAB);
  EXPECT_TRUE(Shop()->tokariScreen->activeSelf());
  EXPECT_FALSE(Shop()->skinScreen->activeSelf());

  // The video about Tokari plays by itself once per device, without the
  // game's sounds, and fills its bar as it plays.
  TokariVideoButton* video = Shop()->tokariVideo;
  // The listener joins after the video has started, so it misses the sounds being turned off and
  // hears only their return at the end: one true.
  std::vector<bool> sound;
  hc()->OnChangeGameSoundStatus.AddListener(this, [&sound](bool on) { sound.push_back(on); });
  EXPECT_TRUE(video->target->activeSelf());
  EXPECT_EQ(engine::PlayerPrefs::GetInt(TokariVideoButton::BUX_VIDEO_KEY, 0), 1);
  Seconds(5);
  EXPECT_GT(video->progressBar->fillAmount(), 0.3f);
  // Eleven seconds in all, past the end of the clip; closing also empties the bar for a later
  // showing.
  Seconds(6);
  EXPECT_FALSE(video->target->activeSelf()) << "the end of the clip closes it";
  EXPECT_EQ(video->progressBar->fillAmount(), 0.0f);
  EXPECT_EQ(sound, (std::vector<bool>{true}));
  ASSERT_TRUE(Click("Back"));
  hc()->shopUI->SetActive(true);
  EXPECT_FALSE(video->target->activeSelf()) << "only the first time";
  // The lambda holds a reference to the local vector, so it must be removed before the test body
  // returns.
  hc()->OnChangeGameSoundStatus.RemoveListener(this);
}

TEST_F(ShopScreen, BackShowsTheMenuAgain) {
  OpenShop();
  ASSERT_TRUE(Click("Back"));
  EXPECT_FALSE(Shop()->gameObject()->activeInHierarchy());
  EXPECT_TRUE(hc()->mainMenuUI->gameObject()->activeInHierarchy());
}

}  // namespace
