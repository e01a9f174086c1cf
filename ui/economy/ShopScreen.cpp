/*
 * Builds the shop from the item list: the canvas with its top bar, three tabs and their pages, and
 * the components behind the buttons; it also fits out bear models with the same items. Each item's
 * component gets pointers to its widgets and is collected in ShopUI's lists, which the inspector
 * walks too. An item gets both a price tag and a tick, and neither is hidden here, as which one
 * shows depends on the player's data. The requesters copy their API data and token from the UI
 * manager, so both must be set there before BuildShopScreen runs.
 */
#include "ui/economy/ShopScreen.h"

#include "common/auth/UserAuthenticationToken.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/graphics/Renderer.h"
#include "engine/platform/VideoPlayer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/economy/AccessoryButton.h"
#include "ui/economy/CoinMarkers.h"
#include "ui/economy/ConsumeCoins.h"
#include "ui/economy/PlayerUpgrades.h"
#include "ui/economy/PowerUpButton.h"
#include "ui/economy/ShopItems.h"
#include "ui/economy/ShopUI.h"
#include "ui/economy/SkinButton.h"
#include "ui/economy/TokariAnimation.h"
#include "ui/economy/TokariExchange.h"
#include "ui/economy/TokariPackage.h"
#include "ui/economy/TokariVideoButton.h"
#include "ui/economy/VerifyCoins.h"
#include "ui/shell/HCUIManager.h"
#include "ui/shell/UiKit.h"

namespace Orvane::Common::UI {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using engine::World;

constexpr int kShopOrder = 30;     // above the menu, below the waiting screen (90)
constexpr int kCountUpOrder = 96;  // above the waiting and loading screens, below the popup
constexpr int kPackageSlots = 4;   // the shop's Tokari packages
constexpr float kItemWidth = 240;
constexpr float kItemHeight = 140;
// Column centres 260 apart leave 20 between buttons 240 wide, and the outer edges at 510 stay
// inside a page 1080 wide.
constexpr float kColumns[] = {-390, -130, 130, 390};
const Color kPanel{1.0f, 0.97f, 0.88f, 1};
const Color kInk{0.2f, 0.16f, 0.3f, 1};

Transform* T(GameObject* go) { return go->transform(); }

engine::Text* Ink(engine::Text* t) {
  t->color = kInk;
  return t;
}

// The price under an item's name: a coin and the figure. Shown while the
// item is not owned.
GameObject* PriceTag(World& w, Transform* parent, int price, engine::Text** text) {
  auto* tag = uikit::Node(w, "Price", parent, {10, -38}, {200, 50});
  uikit::Picture(w, "Coin", T(tag), {-60, 0}, {40, 40}, "coin");
  *text = uikit::Label(w, "Price Text", T(tag), std::to_string(price), {25, 0}, {130, 50}, 34);
  return tag;
}

// An item button: the name on top, the price below, a tick in the corner.
engine::Button* ItemButton(World& w, Transform* parent, const std::string& name, Vector2 at) {
  auto* button = uikit::MakeButton(w, name, parent, name, at, {kItemWidth, kItemHeight}, nullptr);
  auto* label = button->label();
  auto* rect = engine::RectTransform::Ensure(label->gameObject());
  // The label is moved up and made smaller than the button to leave room for the price: the
  // negative sizes are taken off the button's 240 by 140, which gives 224 by 70.
  rect->SetAnchoredPosition({0, 28});
  rect->SetSizeDelta({-16, -70});
  label->fontSize = name.size() > 13 ? 28 : 32;
  return button;
}

GameObject* Tick(World& w, Transform* parent) {
  // Where the price was: a chosen item is always owned.
  return uikit::Picture(w, "Tick", parent, {kItemWidth / 2 - 40, -36}, {56, 56}, "check_mark")->gameObject();
}

// Fills rows of four from the left. With a first row at -280 and a step of 150, item 5 takes
// column 1 of row 1: x -130, y -430.
Vector2 Slot(size_t i, float firstRowY, float rowStep) {
  return {kColumns[i % 4], firstRowY - rowStep * static_cast<float>(i / 4)};
}

void BuildSkins(World& w, ShopUI* shop, Transform* page, const ShopItems& items) {
  Ink(uikit::Label(w, "Skins Title", page, "Bear colours", {0, -185}, {800, 60}, 40));
  for (size_t i = 0; i < items.skins.size(); ++i) {
    const auto& skin = items.skins[i];
    auto* button = ItemButton(w, page, skin.name, Slot(i, -280, 150));
    auto* b = button->gameObject()->AddComponent<SkinButton>();
    b->skinName = skin.name;
    b->iconSprite = skin.icon;
    // The button keeps its own material, named as the skin; that name is what
    // PlayerUpgrades::WornSkin reports once the material is put on.
    b->material = ShopItems::MaterialOf(skin);
    b->price = skin.price;
    b->isDefault = skin.isDefault;
    b->nameText = button->label();
    b->shop = shop;
    // The skin's colour, so a child sees what it buys before reading.
    b->iconImage = uikit::Picture(w, "Colour", T(button->gameObject()), {-kItemWidth / 2 + 30, -38}, {40, 40});
    b->iconImage->color = skin.color;
    b->priceButton = PriceTag(w, T(button->gameObject()), skin.price, &b->priceText);
    b->tick = Tick(w, T(button->gameObject()));
    // Added here rather than passed to MakeButton because the handler needs the component, which
    // exists only after the button.
    button->onClick.AddListener(b, [b] { b->OnSkinSelect(); });
    shop->skins.push_back(b);
  }
}

// The page has room for two types with one row of four items each; further entries get no button,
// though DressBear still takes them in. The row step is 0 because i stays below 4, so each row
// sits 95 below its title: -620 for the first, -810 for the second.
void BuildAccessories(World& w, ShopUI* shop, Transform* page, const ShopItems& items) {
  const float titleY[] = {-525, -715};
  for (size_t g = 0; g < items.accessories.size() && g < 2; ++g) {
    const auto& type = items.accessories[g];
    Ink(uikit::Label(w, type.group + " Title", page, type.group, {0, titleY[g]}, {800, 60}, 40));
    ShopUI::Accessory group;
    group.type = type.type;
    for (size_t i = 0; i < type.items.size() && i < 4; ++i) {
      const auto& item = type.items[i];
      auto* button = ItemButton(w, page, item.name, Slot(i, titleY[g] - 95, 0));
      auto* b = button->gameObject()->AddComponent<AccessoryButton>();
      b->type = item.type;
      b->accessoryName = item.name;
      b->price = item.price;
      b->isDefault = item.isDefault;
      b->shop = shop;
      b->priceButton = PriceTag(w, T(button->gameObject()), item.price, &b->priceText);
      b->tick = Tick(w, T(button->gameObject()));
      button->onClick.AddListener(b, [b] { b->OnAccessorySelect(); });
      group.accessoryButtons.push_back(b);
    }
    shop->accessories.push_back(std::move(group));
  }
}

// Rows are 210 high at steps of 240, which leaves 30 between them: the first sits at -340, the
// second at -580. The component sits on the Buy button, but its countText is the row's name label,
// which PowerUpButton::OnEnable rewrites with the stored count.
void BuildPowerUps(World& w, ShopUI* shop, Transform* page, const ShopItems& items) {
  Ink(uikit::Label(w, "Power-ups Title", page, "Power-ups", {0, -200}, {800, 70}, 44));
  for (size_t i = 0; i < items.powerUps.size(); ++i) {
    const auto& p = items.powerUps[i];
    const float y = -340 - 240.0f * static_cast<float>(i);
    auto* row = uikit::Node(w, p.name + " Row", page, {0, y}, {980, 210});
    row->AddComponent<engine::Image>()->color = {1, 1, 1, 1};
    auto* count = Ink(uikit::Label(w, "Count", T(row), p.name, {-190, 40}, {560, 80}, 48));
    Ink(uikit::Label(w, "About", T(row), p.about, {-190, -40}, {560, 70}, 30));
    auto* buy = uikit::MakeButton(w, "Buy " + p.name, T(row), "Buy", {320, 0}, {280, 150}, nullptr);
    auto* label = engine::RectTransform::Ensure(buy->label()->gameObject());
    label->SetAnchoredPosition({0, 30});
    label->SetSizeDelta({-16, -80});
    uikit::Picture(w, "Coin", T(buy->gameObject()), {-50, -35}, {44, 44}, "coin");
    uikit::Label(w, "Price", T(buy->gameObject()), std::to_string(p.price), {30, -35}, {140, 56}, 38);
    auto* b = buy->gameObject()->AddComponent<PowerUpButton>();
    b->powerUpName = p.name;
    b->price = p.price;
    b->countText = count;
    b->shop = shop;
    buy->onClick.AddListener(b, [b] { b->Buy(); });
    shop->powerUps.push_back(b);
  }
}

// The video that explains Tokari: its button on the page, its panel above
// the shop with a progress bar and a close button.
void BuildTokariVideo(World& w, ShopUI* shop, Transform* page) {
  constexpr std::int64_t kVideoFrames = 240;  // 10 s at 24 frames a second
  auto* button = uikit::MakeButton(w, "What are Tokari?", page, "What are Tokari?", {0, -860}, {560, 110}, nullptr);
  auto* video = button->gameObject()->AddComponent<TokariVideoButton>();
  video->videoPlayer = button->gameObject()->AddComponent<engine::platform::VideoPlayer>(kVideoFrames, 24.0);
  video->videoPlayer->targetTexture = "tokari_video";
  auto* blocker = uikit::Panel(w, "Video Blocker", page, Color{0, 0, 0, 0.6f}, true)->gameObject();
  blocker->SetActive(false);
  video->inputBlocker = blocker;
  auto* panel = uikit::Node(w, "Tokari Video", page, {0, 200}, {940, 600});
  panel->AddComponent<engine::Image>()->color = {0.25f, 0.2f, 0.55f, 1};
  uikit::Label(w, "Video Title", T(panel), "Tokari are special coins", {0, 200}, {880, 90}, 48);
  uikit::Label(w, "Video Text", T(panel), "Swap your coins for Tokari\nand collect them!", {0, 40}, {880, 180}, 40);
  auto* bar = uikit::Picture(w, "Progress", T(panel), {0, -130}, {800, 30}, "progress_fill");
  bar->type = engine::ImageType::Filled;
  bar->SetFillAmount(0);
  video->progressBar = bar;
  uikit::MakeButton(w, "Close Video", T(panel), "Close", {0, -230}, {300, 110}, [video] { video->CloseVideoButton(); });
  panel->SetActive(false);
  video->target = panel;
  button->onClick.AddListener(video, [video] { video->OnVideoButtonPress(); });
  shop->tokariVideo = video;
}

// Makes a fixed grid of two by two: packages 0 and 1 at y -380, 2 and 3 at -630, with x -250 for
// even indexes and 250 for odd ones. Both texts start empty, since only the index ties a slot to
// its package here.
void BuildTokari(World& w, ShopUI* shop, Transform* page) {
  Ink(uikit::Label(w, "Tokari Title", page, "Swap coins for Tokari", {0, -200}, {900, 70}, 44));
  for (int i = 0; i < kPackageSlots; ++i) {
    Vector2 at{i % 2 == 0 ? -250.0f : 250.0f, -380.0f - 250.0f * static_cast<float>(i / 2)};
    auto* button = uikit::MakeButton(w, "Package " + std::to_string(i), page, "", at, {440, 220}, nullptr);
    auto* b = button->gameObject()->AddComponent<TokariPackage>();
    b->index = i;
    b->shop = shop;
    b->tokariText = uikit::Label(w, "Tokari", T(button->gameObject()), "", {0, 45}, {400, 80}, 48);
    uikit::Picture(w, "Coin", T(button->gameObject()), {-80, -50}, {50, 50}, "coin");
    b->coinsText = uikit::Label(w, "Coins", T(button->gameObject()), "", {30, -50}, {200, 64}, 40);
    button->onClick.AddListener(b, [b] { b->OnBuyTokari(); });
    shop->tokariPackages.push_back(b);
  }
  BuildTokariVideo(w, shop, page);
}

// Pages fill the whole canvas rather than the items panel, so positions on them are canvas
// positions; this is why their contents start near -185 and not near the panel's own top.
GameObject* Page(World& w, const std::string& name, Transform* parent) {
  auto* page = uikit::Node(w, name, parent, {0, 0}, {1080, 1920});
  engine::RectTransform::Ensure(page)->Stretch();
  return page;
}

// Sets up the static Parent and Template that a count-up is made from; a second call replaces
// both. The canvas hangs under root and not under the shop's canvas, so a count-up can show while
// the shop is hidden.
void BuildCountUpTemplate(World& w, Transform* root) {
  auto* canvas = uikit::MakeCanvas(w, "Tokari Count-up", kCountUpOrder, root)->gameObject();
  TokariAnimation::Parent = T(canvas);
  TokariAnimation::Template = {
      "Tokari Animation", [](GameObject& go) {
        // The function captures nothing and takes the world from its object, since it may run
        // after this builder has returned.
        World& world = go.world();
        auto* rect = engine::RectTransform::Ensure(&go);
        rect->SetSizeDelta({640, 300});
        rect->SetAnchoredPosition({0, 300});
        go.AddComponent<engine::Image>()->color = {0.25f, 0.2f, 0.55f, 0.95f};
        auto* a = go.AddComponent<TokariAnimation>();
        uikit::Label(world, "Title", go.transform(), "Tokari", {0, 100}, {600, 70}, 44);
        a->buxText = uikit::Label(world, "Bux Text", go.transform(), "", {0, 10}, {600, 110}, 88);
        a->coinsToAddText = uikit::Label(world, "Coins To Add", go.transform(), "", {0, -95}, {600, 70}, 52);
        // Starts where the purchase was made (placed by the caller).
        a->coinsGif = uikit::Picture(world, "Coins Gif", go.transform(), {0, 0}, {100, 100}, "coin")->gameObject();
      }};
}

}  // namespace

// Pairs the shop's accessory list with the model's own objects. For each type it looks among the
// model's direct children for the group's name, making an empty group if there is none, then takes
// every object in the group and adds a bare one for each item the model lacks. With Cap in the
// model and Cap and Crown in the shop, only Crown is made. It has nothing to draw, but
// PlayerUpgrades can switch it on by name and Worn can report it.
PlayerUpgrades* DressBear(World& w, GameObject* model, engine::Renderer* renderer, bool isShopPreview) {
  const ShopItems items = ShopItems::Load();
  auto* upgrades = model->AddComponent<PlayerUpgrades>();
  upgrades->renderer = renderer;
  upgrades->skins = items.skins;
  upgrades->isShopPreview = isShopPreview;
  for (const auto& type : items.accessories) {
    GameObject* group = nullptr;
    for (int i = 0; i < model->transform()->childCount(); ++i) {
      GameObject* child = model->transform()->GetChild(i)->gameObject();
      if (child->name == type.group) group = child;
    }
    if (!group) group = w.CreateGameObject(type.group, model->transform());
    PlayerUpgrades::Accessory a{type.type, type.DefaultName(), {}};
    // Takes objects that the shop does not list as well, so UpdateAccessory hides them when their
    // names do not match the choice.
    for (int i = 0; i < group->transform()->childCount(); ++i)
      a.list.push_back(group->transform()->GetChild(i)->gameObject());
    for (const auto& item : type.items) {
      bool present = false;
      for (GameObject* have : a.list) present = present || have->name == item.name;
      if (present) continue;
      GameObject* made = w.CreateGameObject(item.name, group->transform());
      made->SetActive(false);
      a.list.push_back(made);
    }
    upgrades->accessories.push_back(std::move(a));
  }
  return upgrades;
}

// Sets up the requesters, then the canvas and its pages, and returns the shop hidden. It does not
// store the result in hc->shopUI itself, yet PlayerUpgrades::Start looks for the shop there, so
// that is left to the caller. hc is used unchecked and must not be null.
ShopUI* BuildShopScreen(World& w, HCUIManager* hc, Transform* root) {
  GameObject* controller = root->gameObject();
  // The requesters sit on the root's object, not on the shop's canvas, which is switched off at
  // the end.
  hc->verifyCoins = controller->AddComponent<VerifyCoins>();
  hc->consumeCoins = controller->AddComponent<ConsumeCoins>();
  hc->tokariExchange = controller->AddComponent<TokariExchange>();
  // The element type is spelled out because the three pointers differ in type and share only the
  // base class.
  for (EconomyRequester* r :
       std::initializer_list<EconomyRequester*>{hc->verifyCoins, hc->consumeCoins, hc->tokariExchange}) {
    r->apiData = hc->apiData;
    r->authenticationToken = hc->userAuthenticationToken;
  }

  const ShopItems items = ShopItems::Load();
  auto* go = uikit::MakeCanvas(w, "Shop", kShopOrder, root)->gameObject();
  auto* shop = go->AddComponent<ShopUI>();
  // Clear, but it keeps taps off the scene behind the preview's window.
  uikit::Panel(w, "Pointer Shield", T(go), Color{0, 0, 0, 0}, true);

  // The top bar: the way back, the title and both balances. Below it the
  // menu's bear shows through as the preview, down to the tabs.
  auto* top = uikit::Node(w, "Top Bar", T(go), {0, 840}, {1080, 240});
  top->AddComponent<engine::Image>()->color = kPanel;
  uikit::MakeButton(w, "Back", T(top), "Back", {-400, 20}, {220, 120}, [shop] { shop->Back(); });
  Ink(uikit::Label(w, "Title", T(top), "Shop", {-60, 20}, {360, 120}, 80));
  top->AddComponent<WalletUI>();
  uikit::Picture(w, "Coin", T(top), {260, 55}, {64, 64}, "coin")->gameObject()->AddComponent<CoinSprite>();
  shop->coinsText = Ink(uikit::Label(w, "Coins Text", T(top), "0", {400, 55}, {220, 80}, 52));
  shop->coinsText->gameObject()->AddComponent<cointextshop>();
  Ink(uikit::Label(w, "Tokari Label", T(top), "Tokari", {260, -30}, {140, 60}, 32));
  shop->tokariText = Ink(uikit::Label(w, "Tokari Text", T(top), "0", {400, -30}, {220, 70}, 44));

  // Spans y 0 to -120, between the preview window, open from 720 down to 0, and the items panel,
  // which begins at -150.
  auto* tabs = uikit::Node(w, "Tabs", T(go), {0, -60}, {1080, 120});
  shop->skinTabButton = uikit::MakeButton(w, ShopUI::SKINS_TAB, T(tabs), "Skins", {-350, 0}, {320, 110}, [shop] {
                          shop->ShowTab(ShopUI::SKINS_TAB);
                        })->gameObject();
  shop->powerUpTabButton =
      uikit::MakeButton(w, ShopUI::POWER_UPS_TAB, T(tabs), "Power-ups", {0, 0}, {320, 110}, [shop] {
        shop->ShowTab(ShopUI::POWER_UPS_TAB);
      })->gameObject();
  shop->tokariTabButton = uikit::MakeButton(w, ShopUI::TOKARI_TAB, T(tabs), "Tokari", {350, 0}, {320, 110}, [shop] {
                            shop->ShowTab(ShopUI::TOKARI_TAB);
                          })->gameObject();

  // Shared by all three pages: 810 high around -555, it reaches from -150 to -960, the lower edge
  // of a canvas 1920 high.
  auto* panel = uikit::Node(w, "Items Panel", T(go), {0, -555}, {1080, 810});
  panel->AddComponent<engine::Image>()->color = kPanel;
  shop->skinScreen = Page(w, "Skins Page", T(go));
  BuildSkins(w, shop, T(shop->skinScreen), items);
  BuildAccessories(w, shop, T(shop->skinScreen), items);
  shop->powerUpScreen = Page(w, "Power-ups Page", T(go));
  BuildPowerUps(w, shop, T(shop->powerUpScreen), items);
  shop->tokariScreen = Page(w, "Tokari Page", T(go));
  BuildTokari(w, shop, T(shop->tokariScreen));

  BuildCountUpTemplate(w, root);
  // Only the canvas is switched off here. All three pages under it stay active, so one must be
  // picked with ShowTab before the shop is seen.
  go->SetActive(false);
  return shop;
}

}  // namespace Orvane::Common::UI
