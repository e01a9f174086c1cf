#include "ui/profile/ProfileScreen.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/profile/ProfileUI.h"
#include "ui/shell/UiKit.h"

namespace Orvane::Common::UI {

ProfileUI* BuildProfileScreen(engine::World& w, engine::Transform* parent) {
  auto* go = uikit::MakeCanvas(w, "Profile Screen", 40, parent)->gameObject();
  auto* t = go->transform();
  uikit::Panel(w, "Background", t, engine::Color{0.95f, 0.95f, 1, 1}, true);
  auto* ui = go->AddComponent<ProfileUI>();
  uikit::Label(w, "Title", t, "Profile", {0, 820}, {800, 120}, 64);
  ui->orvaneIDText = uikit::Label(w, "Username Text", t, "", {0, 620}, {900, 90}, 56);
  ui->nameText = uikit::Label(w, "Name Text", t, "", {0, 520}, {900, 80}, 48);
  ui->emailText = uikit::Label(w, "Email Text", t, "", {0, 430}, {900, 70}, 40);

  struct Balance {
    const char* name;
    const char* caption;
    float x;
    engine::Ref<engine::Text> ProfileUI::*field;
  };
  const Balance balances[] = {{"Coins", "Coins", -300, &ProfileUI::coinsText},
                              {"Tokari", "Tokari", 0, &ProfileUI::tokariText},
                              {"XP", "XP", 300, &ProfileUI::xpText}};
  for (const auto& b : balances) {
    auto* box = uikit::Node(w, std::string(b.name) + " Box", t, {b.x, 220}, {260, 200});
    box->AddComponent<engine::Image>()->color = {1, 1, 1, 1};
    uikit::Label(w, "Caption", box->transform(), b.caption, {0, 50}, {240, 70}, 40);
    ui->*b.field = uikit::Label(w, std::string(b.name) + " Text", box->transform(), "0", {0, -40}, {240, 90}, 56);
  }

  uikit::Label(w, "Referral Caption", t, "Your referral code", {0, -20}, {900, 70}, 40);
  ui->referralCodeText = uikit::Label(w, "Referral Code Text", t, "", {0, -110}, {900, 90}, 56);
  auto* save = uikit::MakeButton(w, "Save Hobbies", t, "Save hobbies", {0, -400}, {500, 130}, nullptr);
  save->interactable = false;
  // Shown with the hobby picker, which comes with the rest of the screen.
  save->gameObject()->SetActive(false);
  ui->hobbySaveButton = save;
  uikit::MakeButton(w, "Back", t, "Back", {0, -800}, {400, 140}, [ui] { ui->Back(); });
  go->SetActive(false);
  return ui;
}

}  // namespace Orvane::Common::UI
