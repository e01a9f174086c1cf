#pragma once

namespace engine {

// Adds the UI's script command and inspector key (the app calls this once):
//   click NAME   taps the centre of the control whose object is named NAME,
//                or else whose label text is NAME, through the real pointer
//                path (press, a frame, release, a frame); it fails when the
//                control is hidden, not interactable or covered.
//   /ui/NAME/... the inspector's view of every named UI object: "active",
//                and where they apply "text" (a button's is its label's),
//                "interactable", "isOn", "value".
void RegisterUiScriptCommands();

}  // namespace engine
