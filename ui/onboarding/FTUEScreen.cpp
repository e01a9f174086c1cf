/*
 * Builds the whole first-time flow in code: a canvas with five full-size pages, a close button
 * above them all and the FTUEManager that runs them. The manager is created first because the
 * button callbacks capture it, and it gets its page pointers only at the end, before any button
 * can be pressed. Start, Next and OK lead from page to page, while the notification page moves on
 * through the manager's OnPermissionEnd. Everything is returned hidden, and FTUEManager::Show
 * brings it up.
 */
#include "ui/onboarding/FTUEScreen.h"

#include <algorithm>
#include <memory>

#include "engine/animation/ScaleTween.h"
#include "engine/animation/TweenPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/KeyShortcut.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "ui/onboarding/FTUEManager.h"
#include "ui/onboarding/RewardItem.h"
#include "ui/onboarding/RewardsLocalize.h"
#include "ui/onboarding/ScrollRectReset.h"
#include "ui/shell/UiKit.h"

namespace Orvane::Common::UI {

namespace {

using engine::Color;
using engine::GameObject;

engine::Transform* T(GameObject* go) { return go->transform(); }

// The size given is only a starting value: Stretch then ties the page to its parent, so it follows
// the canvas.
GameObject* Page(engine::World& w, const std::string& name, engine::Transform* parent) {
  auto* page = uikit::Node(w, name, parent, {0, 0}, {1080, 1920});
  engine::RectTransform::Ensure(page)->Stretch();
  return page;
}

// One reward entry: a card that is a toggle, with the picture as "icon" and
// the name as "Label"; an outline shows the choice.
engine::Prefab RewardEntry() {
  return engine::Prefab{"Reward", [](GameObject& root) {
                          // Looked up when an entry is built, not captured when the prefab is
                          // made, so a world must be current at that moment.
                          auto& w = *engine::World::current();
                          engine::RectTransform::Ensure(&root)->SetSizeDelta({300, 400});
                          auto* card = root.AddComponent<engine::Image>();
                          card->color = {1, 1, 1, 1};
                          // As large as the card and partly transparent, so the whole card is
                          // tinted when chosen and stays visible beneath.
                          auto* outline = uikit::Node(w, "Checkmark", T(&root), {0, 0}, {300, 400});
                          auto* mark = outline->AddComponent<engine::Image>();
                          mark->color = {1.0f, 0.62f, 0.18f, 0.45f};
                          // The mark covers the card, so it must let taps through to the toggle.
                          mark->raycastTarget = false;
                          auto* toggle = root.AddComponent<engine::Toggle>();
                          toggle->checkmark = mark;
                          auto* item = root.AddComponent<RewardItem>();
                          item->iconImage = uikit::Picture(w, "icon", T(&root), {0, 50}, {240, 240});
                          item->rewardNameText = uikit::Label(w, "Label", T(&root), "", {0, -140}, {280, 100}, 36);
                        }};
}

}  // namespace

// Button names are one word with a "Ftue" prefix, so that scripts can click
// them ("click FtueStart") and never meet the menu's or the popup's buttons.
FTUEManager* BuildFTUEScreen(engine::World& w, engine::Transform* parent) {
  auto* go = uikit::MakeCanvas(w, "First Time Flow", 80, parent)->gameObject();
  uikit::Panel(w, "Background", T(go), Color{0.98f, 0.93f, 0.82f, 1}, true);
  // Added before the pages because their button callbacks capture this pointer.
  auto* flow = go->AddComponent<FTUEManager>();

  // Logo.
  auto* logo = Page(w, "Logo", T(go));
  uikit::Picture(w, "Logo Image", T(logo), {0, 300}, {600, 600}, "logo");
  uikit::Label(w, "Title", T(logo), "Glyph Dash", {0, -100}, {900, 140}, 84);
  // No handler yet, because the page it leads to does not exist at this point; wire adds it below.
  // The same goes for Next and OK.
  auto* start = uikit::MakeButton(w, "FtueStart", T(logo), "Start", {0, -600}, {500, 180}, nullptr);

  // Welcome.
  auto* welcome = Page(w, "Welcome", T(go));
  uikit::Label(w, "Title", T(welcome), "Welcome!", {0, 500}, {900, 140}, 80);
  uikit::Label(w, "Message", T(welcome),
               "Race the other bears by typing fast and right.\nEvery race makes you quicker!", {0, 150}, {900, 400},
               48);
  auto* next = uikit::MakeButton(w, "FtueNext", T(welcome), "Next", {0, -600}, {500, 180}, nullptr);

  // Reward choice.
  auto* surprise = Page(w, "Surprise", T(go));
  uikit::Label(w, "Title", T(surprise), "Pick a surprise for your first week", {0, 650}, {950, 200}, 60);
  auto* view = uikit::Node(w, "Rewards View", T(surprise), {0, 100}, {1000, 460});
  // Cuts off the cards that reach beyond the view, since the row can grow wider than it.
  view->AddComponent<engine::RectMask2D>();
  auto* scroll = view->AddComponent<engine::ScrollRect>();
  scroll->vertical = false;
  auto* content = uikit::Node(w, "Rewards", T(view), {0, 0}, {1000, 420});
  auto* contentRect = engine::RectTransform::Ensure(content);
  // Anchor and pivot both sit on the left edge, so the row grows to the right and its first card
  // starts at the left of the view.
  contentRect->SetAnchors({0, 0.5f}, {0, 0.5f});
  contentRect->SetPivot({0, 0.5f});
  auto* row = content->AddComponent<engine::HorizontalLayoutGroup>();
  row->spacing = 30;
  // A card is 400 high, and 10 above and below make the 420 of the row.
  row->padding = engine::RectOffset{20, 20, 10, 10};
  row->childForceExpandWidth = false;
  row->childForceExpandHeight = false;
  row->childAlignment = engine::TextAnchor::MiddleLeft;
  // The row's width follows its cards. Three take 3 * 300 + 2 * 30 + 2 * 20 = 1000, exactly the
  // width of the view; four take 1330 and leave 330 to scroll.
  content->AddComponent<engine::ContentSizeFitter>()->horizontalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
  // Lets the row stand with no card chosen.
  content->AddComponent<engine::ToggleGroup>()->allowSwitchOff = true;
  scroll->content = contentRect;
  auto* reset = view->AddComponent<ScrollRectReset>();
  auto* ok = uikit::MakeButton(w, "FtueOK", T(surprise), "OK", {0, -500}, {400, 160}, nullptr);
  // Grows the OK button from nothing to full size in a quarter of a second.
  auto tween = std::make_shared<engine::ScaleTween>(T(ok->gameObject()), engine::Vector3{0, 0, 0},
                                                    engine::Vector3{1, 1, 1}, 0.25f);
  ok->gameObject()->AddComponent<engine::TweenPlayer>(tween);
  auto* rewards = surprise->AddComponent<RewardsLocalize>();
  rewards->rewards = content;
  rewards->OkButton = ok->gameObject();
  rewards->rewardPrefab = RewardEntry();
  rewards->rectReset = reset;
  // RewardRequest hands the list it receives to this component; without the link the rewards would
  // be stored but not passed on to the page.
  flow->rewardsLocalize = rewards;

  // Notification question.
  auto* notification = Page(w, "Notification", T(go));
  uikit::Label(w, "Title", T(notification), "Can we tell you when your surprise is ready?", {0, 450}, {950, 300}, 60);
  // Only asks the question. The page changes when the answer comes back to the manager, whereas
  // "No thanks" below goes straight on.
  auto* allow = uikit::MakeButton(w, "FtueAllow", T(notification), "Yes, tell me", {0, -500}, {600, 180},
                                  [flow] { flow->AskForNotificationPermission(); });
  engine::KeyShortcut::Add(allow->gameObject(), {engine::KeyCode::Return});
  // A child (or the parent beside them) may rather not be told: the flow
  // goes on all the same.
  auto* noThanks = uikit::MakeButton(w, "FtueNoThanks", T(notification), "No thanks", {0, -720}, {420, 120},
                                     [flow] { flow->OnPermissionEnd(); });
  engine::KeyShortcut::Add(noThanks->gameObject(), {engine::KeyCode::Escape});

  // Countdown: the chosen reward waits for an account.
  auto* countdown = Page(w, "Countdown", T(go));
  uikit::Label(w, "Title", T(countdown), "Your surprise is waiting!", {0, 700}, {950, 140}, 64);
  auto* chosenImage = uikit::Picture(w, "Reward Image", T(countdown), {0, 350}, {360, 360});
  auto* chosenName = uikit::Label(w, "Reward Name", T(countdown), "", {0, 100}, {900, 100}, 52);
  // The choice is made on the reward page but shown here, so the reward component is given this
  // page's picture and name. Both members are lists and can take further places to show it.
  rewards->selectRewardImages = {chosenImage};
  rewards->selectRewardNameText = {chosenName};
  uikit::Label(w, "Message", T(countdown), "Ask a grown-up to make your account and keep it.", {0, -80}, {900, 200},
               44);
  uikit::MakeButton(w, "FtueSignUp", T(countdown), "Sign up", {-240, -360}, {420, 160},
                    [flow] { flow->OnSignUpPress(); });
  uikit::MakeButton(w, "FtueSignIn", T(countdown), "Sign in", {240, -360}, {420, 160},
                    [flow] { flow->OnLoginPress(); });
  // "Play now" is what most children want: larger, and green, apart from
  // the small links under it. Dark enough a green for white letters.
  auto* play =
      uikit::MakeButton(w, "FtuePlay", T(countdown), "Play now", {0, -570}, {640, 190}, [flow] { flow->OnEnd(); });
  // White on this green has a contrast of about 5.4 : 1. The line counts on MakeButton putting an
  // Image on the button's own object.
  play->gameObject()->GetComponent<engine::Image>()->color = engine::Color{0.08f, 0.48f, 0.16f, 1};
  // Raises the label to at least 64 but never shrinks it: 48 becomes 64, while 72 stays 72.
  if (auto* label = play->gameObject()->GetComponentInChildren<engine::Text>()) label->fontSize = std::max(label->fontSize, 64.0f);
  // Return also serves buttons on the other pages, which relies on one page being active at a
  // time.
  engine::KeyShortcut::Add(play->gameObject(), {engine::KeyCode::Return, engine::KeyCode::Space});
  uikit::MakeButton(w, "FtueMoreGames", T(countdown), "More games", {0, -720}, {420, 100},
                    [flow] { flow->OpenHubApp(); });
  uikit::MakeButton(w, "FtuePrivacy", T(countdown), "Privacy", {-240, -850}, {380, 110},
                    [flow] { flow->OnPrivacyPolicy(); });
  uikit::MakeButton(w, "FtueTerms", T(countdown), "Terms", {240, -850}, {380, 110},
                    [flow] { flow->OnTermsOfService(); });

  // Page to page.
  auto wire = [flow](engine::Button* button, GameObject* next) {
    // Here `next` is the page to open, not the Next button of the same name outside. Both pointers
    // are captured by value, as the parameters of wire are gone by the time of a click.
    button->onClick.AddListener(button, [flow, next] { flow->ShowPage(next); });
  };
  for (engine::Button* b : {start, next, ok})
    engine::KeyShortcut::Add(b->gameObject(), {engine::KeyCode::Return, engine::KeyCode::Space});
  // The chain stops at the notification page. The countdown is reached through OnPermissionEnd,
  // whichever way the question is answered.
  wire(start, welcome);
  wire(next, surprise);
  wire(ok, notification);

  // A child of the canvas and not of a page, so it stays up while pages change. HideFlow and Show
  // therefore switch it separately.
  auto* cross = uikit::MakeButton(w, "FtueClose", T(go), "X", {450, 860}, {140, 140}, [flow] { flow->OnClose(); });

  // These five are what Pages() lists; a page left null here is skipped by the manager without an
  // error.
  flow->logoUI = logo;
  flow->welcomeUI = welcome;
  flow->surprizeUI = surprise;
  flow->notificationUI = notification;
  flow->countdownUI = countdown;
  flow->crossButton = cross->gameObject();
  // HideFlow goes through this list and not through Pages(), so a page added to the flow must be
  // entered in both.
  flow->otherScreens = {logo, welcome, surprise, notification, countdown};
  // The pages go off one by one before the canvas does; otherwise activating the canvas would
  // bring up every page that is not switched off first.
  for (auto* page : flow->otherScreens) page->SetActive(false);
  go->SetActive(false);
  return flow;
}

}  // namespace Orvane::Common::UI
