#pragma once

// The game's entry point: options, data folder, settings, then a headless
// script or the demo. Returns the process exit code.
int RunGlyphDash(int argc, char** argv);
