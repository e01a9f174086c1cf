#pragma once

namespace testing_support {

// Registers the scene "ui-test" (test builds only): a "PlayButton" labelled
// "Play" that counts its clicks into the text "Counter" and opens the
// "Popup" (a full-screen panel with the text "Message" and an "OK" button
// that closes it), and a "Locked" button that is not interactable.
void RegisterUiTestScene();

}  // namespace testing_support
