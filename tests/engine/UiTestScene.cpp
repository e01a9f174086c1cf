/*
 * Builds a small interactive scene inside the function handed to World::RegisterScene, so its
 * objects belong to whichever World that function is given. Two click listeners tie them together:
 * one raises the counter and shows the popup, the other hides it.
 */
#include "UiTestScene.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"

namespace testing_support {

using namespace engine;

void RegisterUiTestScene() {
  World::RegisterScene("ui-test", [](World& w) {
    Canvas* canvas = UiFactory::CreateCanvas(w, "Canvas");
    Transform* root = canvas->transform();
    Text* counter = UiFactory::CreateText(root, "Counter", "0", {0, 600}, {400, 100});
    Button* play = UiFactory::CreateButton(root, "PlayButton", "Play", {0, 0});
    Button* locked = UiFactory::CreateButton(root, "Locked", "Locked", {0, -300});
    locked->interactable = false;

    // Made after both buttons under the same root, so while active it is drawn over them.
    GameObject* popup = UiFactory::CreatePanel(root, "Popup", {0, 0, 0, 0.6f})->gameObject();
    UiFactory::CreateText(popup->transform(), "Message", "Well done!", {0, 300}, {600, 100});
    Button* ok = UiFactory::CreateButton(popup->transform(), "OK", "OK", {0, -500});
    popup->SetActive(false);

    // The label itself stores the count: "0" is parsed and written back as "1". Text that is no
    // number would make std::stoi throw.
    play->onClick.AddListener([counter, popup] {
      counter->text = std::to_string(std::stoi(counter->text) + 1);
      popup->SetActive(true);
    });
    ok->onClick.AddListener([popup] { popup->SetActive(false); });
  });
}

}  // namespace testing_support
