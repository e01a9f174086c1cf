/*
 * Draws small scenes through the real game view and judges the picture by counting pixels in rough
 * colour classes, not by comparing it with a stored one. SetUp either opens the window in this
 * process or runs the same case in a child under xvfb-run; in the second case here() is false and
 * the parent's body returns at once. Where the window is, a case fills the world with objects,
 * Render runs one frame and reads it back, and Count sorts the pixels. Canvas units are twice the
 * window's pixels, 1080 by 1920 against 540 by 960.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Files.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshFilter.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/platform/ChildProcess.h"
#include "engine/platform/Image.h"
#include "engine/render/GameView.h"
#include "engine/script/ScriptRunner.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"

namespace {

using namespace engine;

// Set in the child's environment. Without it the child would find xvfb-run as well and start a
// child of its own, without end.
constexpr const char* kChildFlag = "GLYPHDASH_RENDER_CHILD";

// The left and right red counts split at the middle of the whole picture, even when a smaller
// region is counted.
struct Counts {
  long green = 0, red = 0, white = 0, total = 0;
  long redLeft = 0, redRight = 0;
  bool uniform = true;
};

// Colour classes loose enough for shading and anti-aliasing.
Counts Count(const platform::Image& img, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) {
  // A negative end means the picture's edge, and ends are exclusive: Count(img, 0, 0, 230) covers
  // columns 0 to 229 over the full height.
  if (x1 < 0) x1 = img.width;
  if (y1 < 0) y1 = img.height;
  Counts c;
  const std::uint8_t* first = img.rgba.data();
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const std::uint8_t* p =
          img.rgba.data() + (static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)) * 4;
      ++c.total;
      // Compared with the picture's top left pixel, not with the region's first one.
      if (p[0] != first[0] || p[1] != first[1] || p[2] != first[2]) c.uniform = false;
      // The classes leave gaps between them, so a blended edge pixel such as (128, 128, 128)
      // counts in the total and in no colour.
      if (p[1] > 150 && p[0] < 100 && p[2] < 100) ++c.green;
      if (p[0] > 120 && p[1] < 60 && p[2] < 60) {
        ++c.red;
        (x < img.width / 2 ? c.redLeft : c.redRight)++;
      }
      if (p[0] > 230 && p[1] > 230 && p[2] > 230) ++c.white;
    }
  }
  return c;
}

// Every case needs a display. Under ctest there usually is none, so a case
// runs itself again inside xvfb-run when that is installed, and is skipped
// (saying why) when neither exists.
class GameViewTest : public ::testing::Test {
 protected:
  // The child flag is looked at first. After that xvfb-run is preferred even when a display
  // exists, and the present display is used when xvfb-run is not installed. A skip or a failed
  // ASSERT in here keeps the case's body from running.
  void SetUp() override {
    if (std::getenv(kChildFlag)) return OpenView();
    auto xvfb = platform::ChildProcess::FindProgram("xvfb-run");
    if (!xvfb) {
      if (!Window::DisplayAvailable())
        GTEST_SKIP() << "no display and no xvfb-run: install xvfb to run the render tests";
      return OpenView();
    }
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Names exactly one case, so the child, which is this same executable, repeats just the case
    // that is running.
    std::string filter = std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
    std::string error;
    // The GL driver and D-Bus keep a few allocations until exit from
    // libraries unloaded by then, which the leak checker cannot name or
    // suppress; the sanitizers still check every memory access.
    auto status = platform::ChildProcess::Run(
        {xvfb->string(), "-a", "-s", "-screen 0 1080x1920x24", "env", std::string(kChildFlag) + "=1",
         "ASAN_OPTIONS=detect_leaks=0", std::filesystem::read_symlink("/proc/self/exe").string(), filter},
        "", std::chrono::seconds(120), &error);
    // An empty status means there is no exit code to judge; the child's own failures come back as
    // a nonzero code below.
    ASSERT_TRUE(status) << error;
    EXPECT_EQ(*status, 0) << "failed under xvfb-run; run " << filter << " with " << kChildFlag
                          << "=1 under xvfb-run to see the failure";
    // Tells the body to return early, since view_ and world_ are null in this process.
    ranInChild_ = true;
  }

  void OpenView() {
    WindowOptions options;
    options.feedInput = false;
    options.paced = false;
    // The process id keeps test processes running side by side out of each other's sprite folder.
    sprites_ = std::filesystem::temp_directory_path() / ("glyphdash-sprites-" + std::to_string(::getpid()));
    options.spriteFolder = sprites_.string();
    std::string error;
    view_ = GameView::Open(options, &error);
    ASSERT_TRUE(view_) << error;
    world_ = std::make_unique<World>();
    // The hook holds a plain pointer to the view, so no frame may run once the view is gone.
    world_->AddStageHook(World::Stage::Draw, [v = view_.get()](World& w) { v->Draw(w); });
  }

  // The world goes before the view its draw hook points to. This also runs in the parent, where
  // both are null and the sprite path is empty, so there is nothing to remove.
  void TearDown() override {
    world_.reset();
    view_.reset();
    if (!sprites_.empty()) std::filesystem::remove_all(sprites_);
  }

  // The case's own body runs only where the window is.
  bool here() const { return !ranInChild_; }

  // Brings a light along with the camera, so shaded cubes come out bright enough for the colour
  // classes. Unrotated, the camera looks along positive z: from z = -5 it sees what stands at z =
  // 0.
  GameObject* AddCamera(Vector3 position) {
    GameObject* cam = world_->CreateGameObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform()->SetPosition(position);
    cam->AddComponent<Camera>();
    GameObject* light = world_->CreateGameObject("Sun");
    light->transform()->SetLocalEulerAngles({50, -30, 0});
    light->AddComponent<Light>();
    return cam;
  }

  GameObject* AddCube(Vector3 position, Color color) {
    GameObject* cube = world_->CreateGameObject("Cube");
    cube->transform()->SetPosition(position);
    cube->AddComponent<MeshFilter>(PrimitiveType::Cube);
    // A new material for each call, so one cube's colour does not reach another. The material's
    // name stays the same whatever the colour is.
    cube->AddComponent<MeshRenderer>()->SetSharedMaterial(std::make_shared<Material>("Red", color));
    return cube;
  }

  // GLYPHDASH_RENDER_SHOTS=DIR keeps each case's picture for a look.
  platform::Image Render() {
    // One frame runs the Draw stage, and with it the view's hook; before that there is nothing to
    // read.
    world_->Frame(1.0 / 60.0);
    // Read before Present, because a swapped buffer need not hold the picture any more.
    platform::Image img = view_->ReadPixels();
    if (const char* dir = std::getenv("GLYPHDASH_RENDER_SHOTS")) {
      const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
      if (auto png = platform::EncodePng(img))
        WriteFileAtomic(std::filesystem::path(dir) / (std::string(info->name()) + ".png"), *png);
    }
    view_->Present();
    return img;
  }

  // Declared before world_, so if the members are destroyed without TearDown the world still goes
  // first.
  std::unique_ptr<GameView> view_;
  std::unique_ptr<World> world_;
  bool ranInChild_ = false;
  std::filesystem::path sprites_;
};

TEST_F(GameViewTest, DrawsTheSceneAndColouredRichText) {
  // In the parent process the case has already been judged by the child's exit code.
  if (!here()) return;
  AddCamera({0, 1, -5});
  AddCube({0, 1, 0}, {0.9f, 0.1f, 0.1f, 1});
  Canvas* canvas = UiFactory::CreateCanvas(*world_, "Canvas");
  // Canvas positions count from the centre with y upwards: 600 up is 360 units below the top edge,
  // which is pixel row 180, inside the top quarter of 240 rows.
  Text* t = UiFactory::CreateText(canvas->transform(), "Label", "<color=green>ab</color>cd", {0, 600}, {900, 300}, 160);
  t->color = Color::White();
  t->alignment = TextAnchor::MiddleCenter;

  platform::Image img = Render();
  ASSERT_EQ(img.width, 540);
  ASSERT_EQ(img.height, 960);
  Counts all = Count(img);
  EXPECT_FALSE(all.uniform);
  EXPECT_GT(all.red, 500) << "the cube";
  // The label sits in the top quarter: green "ab" and white "cd" there.
  Counts label = Count(img, 0, 0, img.width, img.height / 4);
  EXPECT_GT(label.green, 200);
  EXPECT_GT(label.white, 200);
}

TEST_F(GameViewTest, ThingsOnTheRightOfTheCameraAppearOnTheRight) {
  if (!here()) return;
  AddCamera({0, 1, -5});
  AddCube({1.5f, 1, 0}, {0.9f, 0.1f, 0.1f, 1});
  Counts c = Count(Render());
  // The counts are well below what the cube covers, to leave room for shading and edges; a
  // mirrored picture would fail on the zero for the left side.
  EXPECT_GT(c.redRight, 300);
  EXPECT_EQ(c.redLeft, 0);
}

TEST_F(GameViewTest, PartsOfOneShapeKeepTheirOwnColourAndPlace) {
  if (!here()) return;
  // Cubes of one frame share a draw: each must still get its own matrix and
  // colour, and a sphere between them its own draw.
  AddCamera({0, 1, -5});
  AddCube({-1.5f, 1, 0}, {0.9f, 0.1f, 0.1f, 1});
  AddCube({1.5f, 1, 0}, {0.1f, 0.8f, 0.1f, 1});
  // Made as a cube and then switched to a sphere, so it differs from the red cube in shape and
  // size but not in colour.
  GameObject* ball = AddCube({0, 1, 0}, {0.9f, 0.1f, 0.1f, 1});
  ball->GetComponent<MeshFilter>()->primitive = PrimitiveType::Sphere;
  ball->transform()->SetLocalScale({0.4f, 0.4f, 0.4f});
  platform::Image img = Render();
  // The picture is cut into three bands at columns 230 and 310, 40 pixels either side of the
  // middle, so the small sphere stays out of the cubes' counts.
  Counts left = Count(img, 0, 0, img.width / 2 - 40), right = Count(img, img.width / 2 + 40, 0);
  Counts middle = Count(img, img.width / 2 - 40, 0, img.width / 2 + 40);
  EXPECT_GT(left.red, 300);
  EXPECT_EQ(left.green, 0);
  EXPECT_GT(right.green, 300);
  EXPECT_EQ(right.red, 0);
  EXPECT_GT(middle.red, 300) << "the sphere between them";
}

TEST_F(GameViewTest, MasksClipAndFilledImagesDrawTheirFraction) {
  if (!here()) return;
  Canvas* canvas = UiFactory::CreateCanvas(*world_, "Canvas");
  // A viewport on the left half of the screen; its child reaches across.
  RectTransform* viewport = UiFactory::CreateRect(canvas->transform(), "Viewport", {-270, 0}, {540, 1920});
  viewport->gameObject()->AddComponent<RectMask2D>();
  // The child's centre is 270 right of the viewport's, which is itself 270 left of the middle, so
  // it spans the full 1080 units. Unclipped, it would reach the right half of the screen.
  UiFactory::CreateImage(viewport->transform(), "Wide", {270, 400}, {1080, 200}, {0.1f, 0.9f, 0.1f, 1});
  // Half of a red bar in the lower part.
  Image* bar = UiFactory::CreateImage(canvas->transform(), "Bar", {0, -400}, {1080, 200}, {0.9f, 0.1f, 0.1f, 1});
  bar->type = ImageType::Filled;
  bar->fillMethod = FillMethod::Horizontal;
  // The bar is as wide as the screen and fills from the left, so one half ends at the middle,
  // pixel column 270.
  bar->SetFillAmount(0.5f);

  platform::Image img = Render();
  EXPECT_GT(Count(img, 0, 0, 270, 480).green, 1000);
  // Starts two columns past the mask's edge at 270, so a blended edge pixel does not count as a
  // leak.
  EXPECT_EQ(Count(img, 272, 0, 540, 480).green, 0);
  Counts bars = Count(img, 0, 480, 540, 960);
  EXPECT_GT(bars.redLeft, 1000);
  EXPECT_EQ(bars.redRight, 0);
}

TEST_F(GameViewTest, TextsMeasureWithTheRealFontWhileTheWindowIsOpen) {
  if (!here()) return;
  Canvas* canvas = UiFactory::CreateCanvas(*world_, "Canvas");
  Text* narrow = UiFactory::CreateText(canvas->transform(), "N", "iiii", {0, 0}, {2000, 200}, 100);
  Text* wide = UiFactory::CreateText(canvas->transform(), "W", "WWWW", {0, 0}, {2000, 200}, 100);
  // The estimate gives every character half an em; the font does not.
  EXPECT_LT(narrow->Measure(100).x, 150);
  EXPECT_GT(wide->Measure(100).x, 250);
  // Width grows in proportion to the font size, give or take one unit.
  EXPECT_NEAR(wide->Measure(50).x * 2, wide->Measure(100).x, 1.0);
  view_.reset();
  // With the view closed, measuring falls back to the estimate of 200. The world still holds the
  // draw hook, so no frame may follow here.
  EXPECT_FLOAT_EQ(narrow->Measure(100).x, 200);
}

TEST_F(GameViewTest, ADisabledButtonLooksFaded) {
  if (!here()) return;
  Canvas* canvas = UiFactory::CreateCanvas(*world_, "Canvas");
  UiFactory::CreatePanel(canvas->transform(), "Back", Color::Black());
  Button* on = UiFactory::CreateButton(canvas->transform(), "On", "", {-270, 0}, {400, 400});
  Button* off = UiFactory::CreateButton(canvas->transform(), "Off", "", {270, 0}, {400, 400});
  // Both buttons get the same full green, so a difference in the picture comes from interactable
  // alone.
  for (Button* b : {on, off}) b->gameObject()->GetComponent<Image>()->color = {0.2f, 1, 0.2f, 1};
  off->interactable = false;
  platform::Image img = Render();
  // Reads the green byte in row 480, the middle one. The buttons' centres at -270 and 270 units
  // fall on columns 135 and 405.
  auto green = [&](int x) { return img.rgba[(static_cast<size_t>(480) * 540 + static_cast<size_t>(x)) * 4 + 1]; };
  EXPECT_GT(green(135), 240);
  EXPECT_LT(green(405), 130);  // half transparent over black
  // The lower bound shows that the disabled button is faded and not left out.
  EXPECT_GT(green(405), 60);
}

TEST_F(GameViewTest, SpritesDrawTheirPictureAndUnknownOnesTheirColour) {
  if (!here()) return;
  platform::Image blue{2, 2, {}};
  // Four pixels of four bytes each fill the 2 by 2 picture.
  for (int i = 0; i < 4; ++i) blue.rgba.insert(blue.rgba.end(), {20, 40, 250, 255});
  // The file is in the sprite folder before an image names it; the sprite name is the file name
  // without its extension.
  ASSERT_TRUE(WriteFileAtomic(sprites_ / "tile.png", *platform::EncodePng(blue)));
  Canvas* canvas = UiFactory::CreateCanvas(*world_, "Canvas");
  UiFactory::CreatePanel(canvas->transform(), "Back", Color::Black());
  UiFactory::CreateImage(canvas->transform(), "Known", {-270, 0}, {400, 400})->sprite = "tile";
  // No file has this name, so the image has to fall back to a plain rectangle in its own colour.
  UiFactory::CreateImage(canvas->transform(), "Unknown", {270, 0}, {400, 400})->sprite = "no-such-picture";
  platform::Image img = Render();
  auto px = [&](int x) { return img.rgba.data() + (static_cast<size_t>(480) * 540 + static_cast<size_t>(x)) * 4; };
  // Low red and high blue can come from the picture alone, since an untinted image is white and
  // the panel behind it is black.
  EXPECT_LT(px(135)[0], 40);
  EXPECT_GT(px(135)[2], 230);
  EXPECT_GT(px(405)[0], 240);  // white, the image's own colour
}

// The sentence on the track: laid flat, reading along the track away from
// the race camera, the typed letters green.
TEST_F(GameViewTest, WorldTextLiesOnTheFloorWithItsColours) {
  if (!here()) return;
  GameObject* cam = AddCamera({0.5f, 2.5f, -3});
  // Tilted down, so the floor in front of the camera fills the lower part of the picture.
  cam->transform()->SetLocalEulerAngles({35, 0, 0});
  GameObject* floor = AddCube({0.5f, -0.2f, 50}, {0.85f, 0.80f, 0.70f, 1});
  floor->transform()->SetLocalScale({5, 0.2f, 110});
  GameObject* go = world_->CreateGameObject("Floor Text");
  // A little above the floor's top face, so the floor does not cover the letters.
  go->transform()->SetPosition({0, 0.01f, 0.5f});
  // The first angle lays the text flat and the second turns its reading direction along the track.
  go->transform()->SetLocalEulerAngles({90, -90, 0});
  auto* rt = RectTransform::Ensure(go);
  rt->SetSizeDelta({100, 0.5f});
  // With the pivot at the left end, the text starts at the object's position and runs away from
  // the camera instead of spreading to both sides.
  rt->SetPivot({0, 0.5f});
  auto* t = go->AddComponent<Text>();
  t->worldSpace = true;
  // Keeps the sentence on one line, whatever the width of its rectangle.
  t->enableWordWrapping = false;
  t->fontSize = 0.4f;
  t->color = Color::Black();
  t->text = "<mspace=mspace=5><color=green>abc</color>defgh</mspace>";

  platform::Image img = Render();
  Counts c = Count(img);
  EXPECT_GT(c.green, 100);
  // The first letters are nearest the camera: green in the lower half only.
  EXPECT_EQ(Count(img, 0, 0, img.width, img.height / 3).green, 0);
}

TEST_F(GameViewTest, ScreenshotCommandWritesThePicture) {
  if (!here()) return;
  AddCamera({0, 1, -5});
  AddCube({0, 1, 0}, {0.9f, 0.1f, 0.1f, 1});
  // Has to come before the script runs, or the runner would not know the screenshot command.
  GameView::RegisterScriptCommands();
  auto dir = std::filesystem::temp_directory_path() / ("glyphdash-render-" + std::to_string(::getpid()));
  auto file = dir / "shot.png";
  ScriptRunner runner(*world_);
  // The wait lets frames run first, so there is a drawn picture to save. The runner drives the
  // world itself, which is why Render is not called here.
  std::istringstream script("wait 0.1\nscreenshot " + file.string() + "\n");
  std::ostringstream out, err;
  ASSERT_EQ(runner.Run(script, out, err), 0) << err.str();
  auto bytes = ReadFile(file);
  ASSERT_TRUE(bytes);
  // Decoding the file proves more than its existence: size and colours must survive the way
  // through the encoder.
  auto img = platform::DecodeImage(*bytes);
  ASSERT_TRUE(img);
  EXPECT_EQ(img->width, 540);
  EXPECT_GT(Count(*img).red, 500);
  std::filesystem::remove_all(dir);
}

}  // namespace
