/*
 * Passes the command line to RunGlyphDash, whose result becomes the exit code.
 */
#include "app/Launcher.h"

int main(int argc, char** argv) { return RunGlyphDash(argc, argv); }
