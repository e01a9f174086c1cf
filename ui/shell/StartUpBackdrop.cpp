/*
 * Sets the window's backdrop colour while enabled and clears it when disabled.
 */
#include "ui/shell/StartUpBackdrop.h"

#include "engine/core/Input.h"

void StartUpBackdrop::OnEnable() { engine::Screen::SetBackdrop(kColour); }

void StartUpBackdrop::OnDisable() { engine::Screen::SetBackdrop(std::nullopt); }
