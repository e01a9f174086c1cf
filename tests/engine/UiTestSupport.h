#pragma once
// A headless world with a screen-space canvas, tapped through the real
// pointer path: Input press, a frame, release, a frame.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "support/TestWorld.h"

namespace testing_support {

class UiTest : public WorldTest {
 protected:
  void SetUp() override {
    engine::Screen::SetSize(1080, 1920);
    WorldTest::SetUp();
    canvas = engine::UiFactory::CreateCanvas(*world, "Canvas");
  }
  void TearDown() override {
    WorldTest::TearDown();
    engine::Screen::SetSize(1080, 1920);
  }
  engine::Transform* root() const { return canvas->transform(); }

  // Canvas units (origin bottom left); the canvas is the screen at 1:1.
  void PointAt(engine::Vector2 canvasPoint) {
    engine::Input::SetPointerPosition(canvasPoint * canvas->scaleFactor());
  }
  void Tap(engine::Vector2 canvasPoint) {
    PointAt(canvasPoint);
    engine::Input::PressPointer();
    Frames(1);
    engine::Input::ReleasePointer();
    Frames(1);
  }
  // The centre of an object's rect.
  static engine::Vector2 Centre(const engine::GameObject* go) {
    engine::Rect r = go->GetComponent<engine::RectTransform>()->CanvasRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
  void Tap(const engine::GameObject* go) { Tap(Centre(go)); }

  engine::Canvas* canvas = nullptr;
};

}  // namespace testing_support
