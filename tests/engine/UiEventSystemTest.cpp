// Routing the pointer: presses reach only the topmost control that can take
// them, clicks need the press and release on the same control, and the back
// key is the platform's back action.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "UiTestSupport.h"

using namespace engine;

namespace {

class UiPointer : public testing_support::UiTest {
 protected:
  Button* MakeButton(Transform* parent, const std::string& name, int* clicks) {
    Button* b = UiFactory::CreateButton(parent, name, name, {0, 0});
    b->onClick.AddListener([clicks] { ++*clicks; });
    return b;
  }
};

struct StackCase {
  const char* name;
  // Changes the scene: the bottom and top buttons overlap, the top one drawn
  // later; `top` sits in its own container.
  std::function<void(World&, Canvas* canvas, GameObject* container, Button* top)> setup;
  int bottomClicks;
  int topClicks;
};

TEST_F(UiPointer, APressReachesOnlyTheTopmostControlThatCanTakeIt) {
  const StackCase cases[] = {
      {"both usable: the one drawn on top", [](World&, Canvas*, GameObject*, Button*) {}, 0, 1},
      {"top hidden", [](World&, Canvas*, GameObject*, Button* top) { top->gameObject()->SetActive(false); }, 1, 0},
      {"top under an inactive parent", [](World&, Canvas*, GameObject* c, Button*) { c->SetActive(false); }, 1, 0},
      // A control that can't be used still covers what is under it.
      {"top not interactable", [](World&, Canvas*, GameObject*, Button* top) { top->interactable = false; }, 0, 0},
      {"top's group not interactable",
       [](World&, Canvas*, GameObject* c, Button*) { c->AddComponent<CanvasGroup>()->interactable = false; }, 0, 0},
      {"top lets the pointer through",
       [](World&, Canvas*, GameObject*, Button* top) {
         top->GetComponent<Image>()->raycastTarget = false;
         top->label()->raycastTarget = false;
       },
       1, 0},
      {"top's group does not block raycasts",
       [](World&, Canvas*, GameObject* c, Button*) { c->AddComponent<CanvasGroup>()->blocksRaycasts = false; }, 1, 0},
      {"a plain panel on a higher canvas covers both",
       [](World& w, Canvas*, GameObject*, Button*) {
         UiFactory::CreatePanel(UiFactory::CreateCanvas(w, "Over", 1)->transform(), "Cover");
       },
       0, 0},
      {"a see-through panel still covers them",
       [](World& w, Canvas*, GameObject*, Button*) {
         UiFactory::CreatePanel(UiFactory::CreateCanvas(w, "Over", 1)->transform(), "Glass", Color::Clear());
       },
       0, 0},
      {"bottom's canvas sorts above top's",
       [](World&, Canvas* canvas, GameObject*, Button*) { canvas->sortingOrder = 5; }, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    canvas = UiFactory::CreateCanvas(*world, "Canvas");
    int bottom = 0, top = 0;
    MakeButton(root(), "Bottom", &bottom);
    // The top button on a second canvas of the same order, created later,
    // so that canvas order can be tested too.
    Canvas* upper = UiFactory::CreateCanvas(*world, "Upper");
    GameObject* container = UiFactory::CreateStretched(upper->transform(), "Container")->gameObject();
    Button* topButton = MakeButton(container->transform(), "Top", &top);
    c.setup(*world, canvas, container, topButton);
    Tap(Vector2(540, 960));
    EXPECT_EQ(bottom, c.bottomClicks);
    EXPECT_EQ(top, c.topClicks);
  }
}

TEST_F(UiPointer, LaterSiblingsAndChildrenDrawOverEarlierOnes) {
  int first = 0, second = 0, child = 0;
  Button* a = MakeButton(root(), "First", &first);
  MakeButton(root(), "Second", &second);
  Tap(Vector2(540, 960));
  EXPECT_EQ(second, 1);
  a->transform()->SetAsLastSibling();
  Tap(Vector2(540, 960));
  EXPECT_EQ(first, 1);
  // A child is drawn over its parent and takes the press.
  MakeButton(a->transform(), "Child", &child);
  Tap(Vector2(540, 960));
  EXPECT_EQ(child, 1);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

// Sees whether the button's onClick ran before this frame's Update.
class FrameWatcher : public MonoBehaviour {
 public:
  const int* clicks = nullptr;
  std::vector<int> clicksSeenInUpdate;
  void Update() override { clicksSeenInUpdate.push_back(*clicks); }
};

TEST_F(UiPointer, AClickIsAPressAndAReleaseOnTheSameControlAndRunsBeforeUpdate) {
  int clicks = 0;
  unsigned long long clickFrame = 0;
  Button* b = MakeButton(root(), "Play", &clicks);
  b->onClick.AddListener([&] { clickFrame = Time::frameCount(); });
  auto* watcher = world->CreateGameObject("Watcher")->AddComponent<FrameWatcher>();
  watcher->clicks = &clicks;
  Frames(1);

  PointAt({540, 960});
  Input::PressPointer();
  Frames(1);
  EXPECT_EQ(clicks, 0) << "a press alone is no click";
  EXPECT_TRUE(b->IsPressed());
  Input::ReleasePointer();
  Frames(1);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(clickFrame, Time::frameCount());
  EXPECT_EQ(watcher->clicksSeenInUpdate.back(), 1) << "Update of the release frame sees the click";

  // Pressed on the button, released elsewhere: no click.
  Input::PressPointer();
  Frames(1);
  PointAt({100, 100});
  Frames(1);
  Input::ReleasePointer();
  Frames(1);
  EXPECT_EQ(clicks, 1);
  // Pressed elsewhere, released on the button: no click either.
  Input::PressPointer();
  Frames(1);
  PointAt({540, 960});
  Frames(1);
  Input::ReleasePointer();
  Frames(1);
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiPointer, ATapThatOpensAPopupDoesNotPressThePopupsButton) {
  int opens = 0, closes = 0;
  Button* open = MakeButton(root(), "Open", &opens);
  GameObject* popup = UiFactory::CreatePanel(root(), "Popup", {0, 0, 0, 0.5f})->gameObject();
  Button* close = MakeButton(popup->transform(), "Close", &closes);
  popup->SetActive(false);
  open->onClick.AddListener([popup] { popup->SetActive(true); });
  close->onClick.AddListener([popup] { popup->SetActive(false); });

  Tap(Vector2(540, 960));
  EXPECT_EQ(opens, 1);
  EXPECT_TRUE(popup->activeSelf());
  EXPECT_EQ(closes, 0);
  Frames(3);
  EXPECT_EQ(closes, 0);

  // The next tap lands on the popup's button; the button below is covered.
  Tap(Vector2(540, 960));
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(opens, 1);
  EXPECT_FALSE(popup->activeSelf());
}

TEST_F(UiPointer, APressOnNothingReachesNoControlAndIsNotOverTheUi) {
  int clicks = 0;
  MakeButton(root(), "Play", &clicks);
  auto* es = EventSystem::current();
  PointAt({10, 10});
  EXPECT_FALSE(es->IsPointerOverGameObject());
  Tap(Vector2(10, 10));
  EXPECT_EQ(clicks, 0);
  PointAt({540, 960});
  EXPECT_TRUE(es->IsPointerOverGameObject());
}

TEST_F(UiPointer, ReleasingEscapeIsTheBackAction) {
  int backs = 0;
  EventSystem::backAction().AddListener([&] { ++backs; });
  Input::PressKey(KeyCode::Escape);
  Frames(1);
  EXPECT_EQ(backs, 0) << "the back action fires on release";
  Input::ReleaseKey(KeyCode::Escape);
  Frames(1);
  EXPECT_EQ(backs, 1);
  Frames(2);
  EXPECT_EQ(backs, 1);
}

TEST_F(UiPointer, TheCanvasScalesTheLayoutToTheScreen) {
  struct Case {
    int w, h;
    float match;
    float scale;
  };
  const Case cases[] = {
      {1080, 1920, 0, 1},   {540, 960, 0, 0.5f}, {540, 960, 1, 0.5f},
      {1080, 2400, 0, 1},   {1080, 2400, 1, 1.25f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " match " + std::to_string(c.match));
    Screen::SetSize(c.w, c.h);
    canvas->matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-5f);
    EXPECT_NEAR(canvas->size().x, static_cast<float>(c.w) / c.scale, 1e-2f);
    EXPECT_NEAR(canvas->size().y, static_cast<float>(c.h) / c.scale, 1e-2f);
  }
  // A button in the lower right corner stays there on the small screen, and
  // a tap on its scaled position presses it.
  Screen::SetSize(540, 960);
  canvas->matchWidthOrHeight = 0;
  int clicks = 0;
  Button* b = MakeButton(root(), "Corner", &clicks);
  auto* rt = b->rectTransform();
  rt->SetAnchors({1, 0}, {1, 0});
  rt->SetPivot({1, 0});
  rt->SetAnchoredPosition({0, 0});
  Rect screen = rt->ScreenRect();
  EXPECT_FLOAT_EQ(screen.x + screen.width, 540);
  EXPECT_FLOAT_EQ(screen.y, 0);
  EXPECT_FLOAT_EQ(screen.width, 200);
  Input::SetPointerPosition({530, 10});
  Input::PressPointer();
  Frames(1);
  Input::ReleasePointer();
  Frames(1);
  EXPECT_EQ(clicks, 1);
}

}  // namespace
