/*
 * Builds the whole profile screen in code and reports its visible state as JSON.
 * BuildProfileScreen creates the canvas and a ProfileUI on it, then makes the labels, buttons and
 * input, storing in ProfileUI's fields the widgets it works with and pointing the buttons at its
 * methods. Two picker overlays get their tiles from a packed JSON file. ProfileScreenTexts reads
 * the same fields back.
 */
#include "ui/profile/ProfileScreen.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UiFactory.h"
#include "game/content/PackedAssets.h"
#include "ui/profile/FavouriteGame.h"
#include "ui/profile/Hobby.h"
#include "ui/profile/ProfileUI.h"
#include "ui/shell/UiKit.h"

namespace Orvane::Common::UI {

namespace {

constexpr const char* kTilesFile = "profile-tiles.json";
constexpr engine::Color kBackground{0.95f, 0.95f, 1, 1};
constexpr engine::Color kTile{1, 0.93f, 0.75f, 1};

struct Tiles {
  std::vector<std::string> hobbies;
  std::vector<std::string> games;
};

// A missing file, text that does not parse and JSON that is no object all end in empty lists with
// a warning, so the screen is still built, with pickers that have no tiles.
Tiles LoadTiles() {
  Tiles tiles;
  auto text = PackedAssets::Read(kTilesFile);
  auto j = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
  if (!j.is_object()) {
    engine::Debug::LogWarning(std::string(kTilesFile) + " is missing or not a JSON object; the pickers are empty");
    return tiles;
  }
  // An absent list counts as empty, and entries that are not strings are skipped without a
  // warning.
  for (const auto& h : j.value("hobbies", nlohmann::json::array())) {
    if (h.is_string()) tiles.hobbies.push_back(h.get<std::string>());
  }
  for (const auto& g : j.value("games", nlohmann::json::array())) {
    if (g.is_string()) tiles.games.push_back(g.get<std::string>());
  }
  return tiles;
}

// A picker: an overlay over the profile with a grid of toggles.
engine::GameObject* Picker(engine::World& w, engine::Transform* parent, const std::string& name,
                           const std::string& title) {
  auto* go = uikit::MakeCanvas(w, name, 42, parent)->gameObject();
  // Made before the box, so it comes earlier among the canvas's children and the box is drawn over
  // it.
  uikit::Panel(w, "Shade", go->transform(), engine::Color{0, 0, 0, 0.6f}, true);
  auto* box = uikit::Node(w, "Box", go->transform(), {0, 0}, {1000, 1500});
  box->AddComponent<engine::Image>()->color = kBackground;
  uikit::Label(w, "Picker Title", box->transform(), title, {0, 650}, {900, 110}, 56);
  // Hidden before any tile is added; the tiles and buttons that follow are built into an inactive
  // overlay.
  go->SetActive(false);
  // Callers get the box to put content in. The overlay to show or hide is the box's parent, which
  // is how both builders find it.
  return box;
}

// The name serves as both object name and caption. Without a group the tiles switch independently,
// as the hobbies need; the game picker passes one to tie its tiles together.
engine::Toggle* Tile(engine::Transform* parent, const std::string& name, engine::Vector2 at, engine::Vector2 size,
                     engine::ToggleGroup* group = nullptr) {
  auto* toggle = engine::UiFactory::CreateToggle(parent, name, name, at, size, group);
  if (auto* label = toggle->gameObject()->GetComponentInChildren<engine::Text>(true)) label->fontSize = 38;
  return toggle;
}

void BuildHobbyPicker(engine::World& w, ProfileUI* ui, engine::Transform* parent, const Tiles& tiles) {
  auto* box = Picker(w, parent, "Hobbies Picker", "Pick three hobbies");
  for (size_t i = 0; i < tiles.hobbies.size(); ++i) {
    // Three columns, filled row by row. Index 4 has remainder 1 and quotient 1, so it lands at x =
    // 0, y = 330. Nothing scrolls or wraps, so a long list runs down into the buttons at y = -600.
    const float x = -320.0f + 320.0f * static_cast<float>(i % 3);
    const float y = 480.0f - 150.0f * static_cast<float>(i / 3);
    auto* toggle = Tile(box->transform(), tiles.hobbies[i], {x, y}, {300, 110});
    // The Hobby sits on the toggle's own object and takes its name from the toggle's caption, so
    // Name() gives the text from the file.
    auto* hobby = toggle->gameObject()->AddComponent<Hobby>();
    hobby->toggle = toggle;
    hobby->hobbyNameText = toggle->gameObject()->GetComponentInChildren<engine::Text>(true);
    hobby->image = toggle->gameObject()->GetComponentInChildren<engine::Image>(true);
    // Fires when the tile goes on and when it goes off. The new value is not passed along, only
    // the tile, whose toggle holds the state.
    toggle->onValueChanged.AddListener(hobby, [ui, hobby](bool) { ui->OnSelectingHobby(hobby); });
    ui->hobbies.push_back(hobby);
  }
  auto* save = uikit::MakeButton(w, "Save Hobbies", box->transform(), "Save hobbies", {-220, -600}, {400, 130},
                                 [ui] { ui->SaveHobbies(); });
  // Starts disabled, and nothing here enables it; ProfileUI gets the button on the next line for
  // that.
  save->interactable = false;
  ui->hobbySaveButton = save;
  auto* picker = box->transform()->parent()->gameObject();
  uikit::MakeButton(w, "Close Hobbies", box->transform(), "Close", {220, -600}, {400, 130},
                    [picker] { picker->SetActive(false); });
  ui->hobbiesUI = picker;
}

void BuildGamePicker(engine::World& w, ProfileUI* ui, engine::Transform* parent, const Tiles& tiles) {
  auto* box = Picker(w, parent, "Game Picker", "Your favourite game");
  // Has to exist before the loop, since each tile is given the group when it is created.
  auto* group = box->AddComponent<engine::ToggleGroup>();
  for (size_t i = 0; i < tiles.games.size(); ++i) {
    // Two columns, filled row by row: index 3 has remainder 1 and quotient 1, so it lands at x =
    // 250, y = 320.
    const float x = -250.0f + 500.0f * static_cast<float>(i % 2);
    const float y = 480.0f - 160.0f * static_cast<float>(i / 2);
    auto* toggle = Tile(box->transform(), tiles.games[i], {x, y}, {460, 120}, group);
    auto* game = toggle->gameObject()->AddComponent<FavouriteGame>();
    // The overlay is already hidden here, so name and toggle are in place before the picker can be
    // opened and FavouriteGame compares them with the favourite.
    game->gameName = tiles.games[i];
    game->toggle = toggle;
    game->nameText = toggle->gameObject()->GetComponentInChildren<engine::Text>(true);
    game->image = toggle->gameObject()->GetComponentInChildren<engine::Image>(true);
    // Unlike the hobby tiles these get no change listener; ProfileUI reaches them through this
    // list.
    ui->favouriteGames.push_back(game);
  }
  uikit::MakeButton(w, "Save Game", box->transform(), "Save", {-220, -600}, {400, 130},
                    [ui] { ui->SaveFavouriteGame(); });
  auto* picker = box->transform()->parent()->gameObject();
  uikit::MakeButton(w, "Close Games", box->transform(), "Close", {220, -600}, {400, 130},
                    [picker] { picker->SetActive(false); });
  ui->favouriteGameUI = picker;
}

}  // namespace

// The order matters: the canvas comes first, then ProfileUI, then the widgets, and the screen is
// hidden last. The caller gets the ProfileUI and shows the screen through its object.
ProfileUI* BuildProfileScreen(engine::World& w, engine::Transform* parent) {
  auto* go = uikit::MakeCanvas(w, "Profile Screen", 40, parent)->gameObject();
  auto* t = go->transform();
  uikit::Panel(w, "Background", t, kBackground, true);
  // Added before the widgets because the button callbacks capture this pointer. Buttons and
  // component live under the same canvas object.
  auto* ui = go->AddComponent<ProfileUI>();
  uikit::Label(w, "Title", t, "Profile", {0, 850}, {800, 110}, 64);
  ui->orvaneIDText = uikit::Label(w, "Username Text", t, "", {0, 720}, {900, 90}, 56);
  ui->nameText = uikit::Label(w, "Name Text", t, "", {0, 635}, {900, 70}, 44);
  ui->emailText = uikit::Label(w, "Email Text", t, "", {0, 565}, {900, 60}, 38);

  // One row per balance box. The last member points to the ProfileUI field that receives the
  // label, so one loop can fill three different fields.
  struct Balance {
    const char* name;
    const char* caption;
    float x;
    engine::Ref<engine::Text> ProfileUI::*field;
  };
  const Balance balances[] = {{"Coins", "Coins", -320, &ProfileUI::coinsText},
                              {"Tokari", "Tokari", 0, &ProfileUI::tokariText},
                              {"XP", "XP", 320, &ProfileUI::xpText}};
  for (const auto& b : balances) {
    auto* box = uikit::Node(w, std::string(b.name) + " Box", t, {b.x, 410}, {280, 180});
    box->AddComponent<engine::Image>()->color = {1, 1, 1, 1};
    uikit::Label(w, "Caption", box->transform(), b.caption, {0, 45}, {260, 60}, 38);
    // The dot binds tighter than ->*, so this assigns to the ProfileUI field named by the row.
    // Each balance reads "0" until it is set.
    ui->*b.field = uikit::Label(w, std::string(b.name) + " Text", box->transform(), "0", {0, -35}, {260, 80}, 52);
  }

  uikit::Label(w, "Referral Caption", t, "Your referral code", {-140, 260}, {620, 60}, 38);
  ui->referralCodeText = uikit::Label(w, "Referral Code Text", t, "", {-140, 190}, {620, 80}, 52);
  uikit::MakeButton(w, "Share", t, "Share", {340, 220}, {300, 120}, [ui] { ui->ShareCode(); });

  uikit::Label(w, "Hobbies Caption", t, "Hobbies", {-300, 80}, {360, 60}, 40);
  uikit::MakeButton(w, "Pick Hobbies", t, "Pick", {340, 80}, {300, 100}, [ui] { ui->OnHobbiesPress(); });
  // Three fixed slots at x = -320, 0 and 320, filled left to right. Their position in
  // selectedHobbies is their position on the screen.
  for (int i = 0; i < 3; ++i) {
    auto* tile = uikit::Node(w, "Hobby " + std::to_string(i + 1), t, {-320.0f + 320.0f * i, -30}, {290, 100});
    auto* image = tile->AddComponent<engine::Image>();
    image->color = kTile;
    // These tiles only display a hobby, so their toggle reference stays unset. Code that handles
    // both kinds of Hobby must allow for that.
    auto* hobby = tile->AddComponent<Hobby>();
    hobby->image = image;
    hobby->hobbyNameText = uikit::Label(w, "Hobby Name", tile->transform(), "-", {0, 0}, {280, 90}, 38);
    ui->selectedHobbies.push_back(hobby);
  }

  uikit::Label(w, "Game Caption", t, "Favourite game", {-230, -160}, {500, 60}, 40);
  uikit::MakeButton(w, "Pick Game", t, "Pick", {340, -160}, {300, 100}, [ui] { ui->OnFavouriteGamePress(); });
  ui->favouriteGameSprite = uikit::Picture(w, "Favourite Game Picture", t, {-400, -260}, {90, 90});
  ui->favouriteGameSprite->color = kTile;
  ui->favouriteGameNameText = uikit::Label(w, "Favourite Game Text", t, "-", {40, -260}, {760, 90}, 46);

  uikit::Label(w, "Friend Caption", t, "A friend's referral code", {0, -370}, {900, 60}, 38);
  auto* referral = engine::UiFactory::CreateInputField(t, "Referral code", "", {-160, -460}, {580, 110});
  referral->characterLimit = 40;
  // Called on every change of the text, not just when editing ends. The text itself is not passed
  // on; ProfileUI has the field in referredByInput.
  referral->onValueChanged.AddListener(ui, [ui](const std::string&) { ui->OnRefferCodeInput(); });
  ui->referredByInput = referral;
  auto* submit = uikit::MakeButton(w, "Submit", t, "Submit", {340, -460}, {300, 110}, [ui] { ui->ValidateReferralCode(); });
  // Disabled while the code is still empty; the button is stored in ProfileUI, next to the input
  // it depends on.
  submit->interactable = false;
  ui->refferalCodeSubmitBtn = submit;

  uikit::MakeButton(w, "Logout", t, "Logout", {-340, -630}, {300, 120}, [ui] { ui->Logout(); });
  uikit::MakeButton(w, "Delete account", t, "Delete account", {0, -630}, {340, 120}, [ui] { ui->DeleteAccount(); });
  uikit::MakeButton(w, "Help", t, "Help", {340, -630}, {300, 120}, [ui] { ui->Help(); });
  uikit::MakeButton(w, "Back", t, "Back", {0, -800}, {400, 120}, [ui] { ui->Back(); });

  // Read once for both pickers. They are children of the screen's canvas, so hiding the screen
  // hides an open picker too.
  const Tiles tiles = LoadTiles();
  BuildHobbyPicker(w, ui, t, tiles);
  BuildGamePicker(w, ui, t, tiles);
  go->SetActive(false);
  return ui;
}

// Takes a snapshot for reading only. The ordered JSON type keeps the members in the order they are
// added here, and a null screen gives an empty object.
nlohmann::ordered_json ProfileScreenTexts(const ProfileUI* ui) {
  nlohmann::ordered_json screen = nlohmann::ordered_json::object();
  if (!ui) return screen;
  // A label that was never set or is already gone reads as an empty string.
  auto text = [](const engine::Ref<engine::Text>& t) { return t ? t->text : std::string(); };
  // True only when the parents are active too, so a screen under a hidden parent counts as not
  // shown.
  screen["shown"] = ui->gameObject()->activeInHierarchy();
  screen["username"] = text(ui->orvaneIDText);
  screen["name"] = text(ui->nameText);
  screen["email"] = text(ui->emailText);
  screen["coins"] = text(ui->coinsText);
  screen["tokari"] = text(ui->tokariText);
  screen["xp"] = text(ui->xpText);
  screen["referralCode"] = text(ui->referralCodeText);
  nlohmann::ordered_json hobbies = nlohmann::ordered_json::array();
  // Covers the three slots of the profile, not the picker; a slot nobody has filled still gives
  // its "-".
  for (auto* h : ui->selectedHobbies) hobbies.push_back(h->Name());
  screen["hobbies"] = hobbies;
  screen["game"] = text(ui->favouriteGameNameText);
  // A picker that was never built reads as closed.
  screen["hobbiesPicker"] = ui->hobbiesUI && ui->hobbiesUI->activeInHierarchy();
  screen["gamePicker"] = ui->favouriteGameUI && ui->favouriteGameUI->activeInHierarchy();
  nlohmann::ordered_json chosen = nlohmann::ordered_json::array();
  // The picker's current choice, which can differ from the hobbies on the profile above, in the
  // order ProfileUI holds it.
  for (auto* h : ui->choosedHobbies) chosen.push_back(h->Name());
  screen["chosenHobbies"] = chosen;
  return screen;
}

}  // namespace Orvane::Common::UI
