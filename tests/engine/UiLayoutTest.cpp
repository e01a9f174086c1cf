// Rects, layout groups, fitters and scroll lists, in canvas units.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/SpriteTable.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "UiTestSupport.h"

using namespace engine;

namespace {

// Compares computed rectangles with sums that can be redone by hand. The y axis grows upwards and
// a Rect's x and y are its lower left corner, so a lower row has a smaller y. All tests but the
// scrolling one start from Box, and after changing a group or fitter they force a rebuild, call
// Apply or run a frame before reading CanvasRect. The scrolling test builds its own list and drags
// it with the pointer.
class UiLayout : public testing_support::UiTest {
 protected:
  // A 600 × 400 box whose top left corner is at canvas (100, 1500).
  RectTransform* Box() {
    // With both anchors at the canvas's lower left corner, the anchored position is a plain canvas
    // position, and the pivot (0, 1) ties it to the top left corner. The box covers x 100 to 700
    // and y 1100 to 1500.
    auto* rt = UiFactory::CreateRect(root(), "Box", {0, 0}, {600, 400});
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0, 1});
    rt->SetAnchoredPosition({100, 1500});
    return rt;
  }
  std::vector<RectTransform*> Children(RectTransform* parent, int n, Vector2 size) {
    std::vector<RectTransform*> out;
    for (int i = 0; i < n; ++i)
      out.push_back(UiFactory::CreateRect(parent->transform(), "C" + std::to_string(i), {0, 0}, size));
    return out;
  }
};

// A failure is reported at these lines and not at the caller's, so callers that loop add a
// SCOPED_TRACE to tell which child was wrong.
void ExpectRect(const Rect& r, float x, float y, float w, float h) {
  EXPECT_FLOAT_EQ(r.x, x);
  EXPECT_FLOAT_EQ(r.y, y);
  EXPECT_FLOAT_EQ(r.width, w);
  EXPECT_FLOAT_EQ(r.height, h);
}

TEST_F(UiLayout, RectsFollowAnchorsPivotsScaleAndTheTransform) {
  RectTransform* box = Box();
  ExpectRect(box->CanvasRect(), 100, 1100, 600, 400);

  auto* inset = UiFactory::CreateStretched(box->transform(), "Inset");
  inset->SetOffsetMin({10, 20});
  inset->SetOffsetMax({-30, -40});
  // The offsets shrink the box from both ends: 600 - 10 - 30 = 560 wide and 400 - 20 - 40 = 340
  // high.
  ExpectRect(inset->CanvasRect(), 110, 1120, 560, 340);

  // Half-scale parent: the child's rect shrinks about the parent's pivot.
  box->transform()->SetLocalScale({0.5f, 0.5f, 1});
  // The pivot is the corner (100, 1500). The inset's lower edge was 380 below it and is now 190
  // below, at y 1310.
  ExpectRect(inset->CanvasRect(), 105, 1310, 280, 170);
  box->transform()->SetLocalScale({1, 1, 1});

  // Moving the Transform (a tween, a shake) moves the rect; the anchored
  // position follows.
  auto* dot = UiFactory::CreateRect(box->transform(), "Dot", {0, 0}, {10, 10});
  // The child sits on the parent's centre, (400, 1300), so its corner is 5 less each way.
  ExpectRect(dot->CanvasRect(), 395, 1295, 10, 10);
  Vector3 lp = dot->transform()->localPosition();
  dot->transform()->SetLocalPosition(lp + Vector3(50, -20, 0));
  EXPECT_EQ(dot->anchoredPosition(), Vector2(50, -20));
  ExpectRect(dot->CanvasRect(), 445, 1275, 10, 10);

  // Resizing the parent keeps the child at its anchored position.
  box->SetSizeDelta({800, 400});
  // The box grows to the right from its pivot, which moves its centre from x 400 to 500; with the
  // dot's offset that makes 500 + 50 - 5 = 545.
  ExpectRect(dot->CanvasRect(), 545, 1275, 10, 10);
}

TEST_F(UiLayout, AVerticalGroupStacksChildrenFromTheTopWithPaddingAndSpacing) {
  RectTransform* box = Box();
  auto* group = box->gameObject()->AddComponent<VerticalLayoutGroup>();
  group->padding = {10, 10, 20, 0};
  group->spacing = 5;
  group->childForceExpandWidth = false;
  group->childForceExpandHeight = false;
  auto kids = Children(box, 3, {100, 50});
  LayoutRebuilder::ForceRebuildLayoutImmediate(box);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // Each child sits 50 + 5 = 55 below the one before: y is 1430, 1375 and 1320.
    ExpectRect(kids[i]->CanvasRect(), 110, 1500 - 20 - 50 - 55 * i, 100, 50);
  }
  // Centred, with control of the width and a forced expansion of it.
  group->childAlignment = TextAnchor::UpperCenter;
  LayoutRebuilder::ForceRebuildLayoutImmediate(box);
  EXPECT_FLOAT_EQ(kids[0]->CanvasRect().x, 100 + 300 - 50);
  group->childControlWidth = true;
  group->childForceExpandWidth = true;
  LayoutRebuilder::ForceRebuildLayoutImmediate(box);
  // The width is the box's 600 less 10 of padding on each side.
  ExpectRect(kids[1]->CanvasRect(), 110, 1500 - 20 - 50 - 55, 580, 50);
  // An inactive child leaves no gap.
  kids[0]->gameObject()->SetActive(false);
  LayoutRebuilder::ForceRebuildLayoutImmediate(box);
  EXPECT_FLOAT_EQ(kids[1]->CanvasRect().y, 1500 - 20 - 50);
}

TEST_F(UiLayout, AHorizontalGroupSharesSpareRoomByFlexibleSize) {
  RectTransform* box = Box();
  auto* group = box->gameObject()->AddComponent<HorizontalLayoutGroup>();
  group->childControlWidth = true;
  group->childControlHeight = true;
  group->spacing = 20;
  auto kids = Children(box, 3, {10, 10});
  // The other two children have no LayoutElement and still weigh 1 each.
  kids[2]->gameObject()->AddComponent<LayoutElement>()->flexibleWidth = 2;
  // Whatever the frame order, the group lays out by the end of the frame.
  Frames(1);
  // 600 less two gaps: 560, split 1:1:2.
  ExpectRect(kids[0]->CanvasRect(), 100, 1100, 140, 400);
  ExpectRect(kids[1]->CanvasRect(), 260, 1100, 140, 400);
  ExpectRect(kids[2]->CanvasRect(), 420, 1100, 280, 400);
}

TEST_F(UiLayout, AGridFillsRowsFromItsCorner) {
  RectTransform* box = Box();
  auto* grid = box->gameObject()->AddComponent<GridLayoutGroup>();
  grid->cellSize = {100, 80};
  grid->spacing = {10, 10};
  grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  grid->constraintCount = 3;
  auto kids = Children(box, 5, {1, 1});
  LayoutRebuilder::ForceRebuildLayoutImmediate(box);
  // The fourth child wraps after three columns, and rows are 80 + 10 = 90 apart.
  const Vector2 expected[] = {{100, 1420}, {210, 1420}, {320, 1420}, {100, 1330}, {210, 1330}};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    ExpectRect(kids[i]->CanvasRect(), expected[i].x, expected[i].y, 100, 80);
  }
  // Only the filling order turns round: the columns still cover x 100 to 420, and the first child
  // takes the rightmost.
  grid->startCorner = GridLayoutGroup::Corner::UpperRight;
  LayoutRebuilder::ForceRebuildLayoutImmediate(box);
  EXPECT_FLOAT_EQ(kids[0]->CanvasRect().x, 320);
}

TEST_F(UiLayout, FittersKeepAspectAndNativeSize) {
  RectTransform* box = Box();
  auto* pic = UiFactory::CreateStretched(box->transform(), "Picture");
  auto* fitter = pic->gameObject()->AddComponent<AspectRatioFitter>();
  fitter->aspectMode = AspectRatioFitter::AspectMode::FitInParent;
  fitter->aspectRatio = 1;
  fitter->Apply();
  // The shorter side, 400, decides here, and the square is centred across the 600.
  ExpectRect(pic->CanvasRect(), 200, 1100, 400, 400);
  fitter->aspectMode = AspectRatioFitter::AspectMode::EnvelopeParent;
  fitter->Apply();
  // Now the longer side decides, so the square reaches 100 beyond the box above and below.
  ExpectRect(pic->CanvasRect(), 100, 1000, 600, 600);

  SpriteTable::Register("coin", {64, 48});
  Image* coin = UiFactory::CreateImage(root(), "Coin", {0, 0}, {10, 10});
  coin->sprite = "coin";
  EXPECT_TRUE(coin->SetNativeSize());
  EXPECT_EQ(coin->rectTransform()->rect().width, 64);
  EXPECT_EQ(coin->rectTransform()->rect().height, 48);
  coin->sprite = "unknown-sprite";
  EXPECT_FALSE(coin->SetNativeSize());
  coin->SetFillAmount(1.7f);
  EXPECT_EQ(coin->fillAmount(), 1);
}

TEST_F(UiLayout, AScrollListMovesItsContentAndHidesRowsOutsideItsViewport) {
  ScrollRect* list = UiFactory::CreateScrollList(root(), "Standings", {0, 0}, {600, 300});
  std::vector<Button*> rows;
  for (int i = 0; i < 10; ++i) {
    auto* b = UiFactory::CreateButton(list->content->transform(), "Row" + std::to_string(i), "Row " + std::to_string(i),
                                      {0, 0}, {600, 100});
    rows.push_back(b);
  }
  // Ten rows of 100 in a view of 300 leave 700 to scroll; 1 is the top and 0 the bottom.
  EXPECT_FLOAT_EQ(list->verticalNormalizedPosition(), 1) << "starts at the top";
  EXPECT_FLOAT_EQ(list->content->rect().height, 1000);
  EXPECT_TRUE(EventSystem::FindClickable("Row0").target);
  // Row5 begins 500 below the top, past the 300 in view, and the lookup reports such a clipped row
  // as covered.
  auto hidden = EventSystem::FindClickable("Row5");
  EXPECT_FALSE(hidden.target);
  EXPECT_NE(hidden.problem.find("covered"), std::string::npos) << hidden.problem;

  list->SetVerticalNormalizedPosition(0);
  EXPECT_FLOAT_EQ(list->verticalNormalizedPosition(), 0);
  Rect view = list->viewport->CanvasRect();
  EXPECT_FLOAT_EQ(rows[9]->rectTransform()->CanvasRect().y, view.y) << "the last row sits at the bottom";
  EXPECT_TRUE(EventSystem::FindClickable("Row9").target);
  EXPECT_FALSE(EventSystem::FindClickable("Row0").target);

  // Dragging down by 350 pixels shows earlier rows, and the press on a row
  // that turned into a drag is no click.
  int clicks = 0;
  for (Button* b : rows) b->onClick.AddListener([&] { ++clicks; });
  Vector2 start = Centre(rows[8]->gameObject());
  PointAt(start);
  Input::PressPointer();
  Frames(1);
  // Seven steps of 50 make 350 of the 700 that can scroll, hence 0.5 below. The pointer passes the
  // list's lower edge after 150, and the drag still goes on.
  for (int step = 1; step <= 7; ++step) {
    PointAt(start - Vector2(0, 50.0f * step));
    Frames(1);
  }
  Input::ReleasePointer();
  Frames(1);
  EXPECT_EQ(clicks, 0);
  EXPECT_NEAR(list->verticalNormalizedPosition(), 0.5f, 1e-4f);
  // It stops at the top.
  list->SetVerticalNormalizedPosition(1);
  // The start point is a place on the screen, so a different row lies under it now.
  PointAt(start);
  Input::PressPointer();
  Frames(1);
  PointAt(start - Vector2(0, 400));
  Frames(1);
  Input::ReleasePointer();
  Frames(1);
  EXPECT_FLOAT_EQ(list->verticalNormalizedPosition(), 1);
}

}  // namespace
