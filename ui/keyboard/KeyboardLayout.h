#pragma once
#include <string>
#include <string_view>
#include <vector>

// The three keyboard pictures a child may know from home or school. The
// layout changes only what the on-screen keyboard and the heat map show and
// which key lights up; a key of the physical keyboard still types the letter
// printed on it, whatever the player picked.
enum class KeyboardLayout { Qwerty, Azerty, Qwertz };

namespace keyboard_layout {

// Where the player's choice is kept, with the other settings.
inline constexpr const char* kSetting = "KEYBOARD_LAYOUT";

// A key's place in a grid of rows of unit-wide keys.
struct KeySpot {
  std::string character;  // what it types: "a", " ", "'"
  std::string label;      // what it shows
  float column;           // left edge, in key widths
  float width;            // in key widths
  int row;                // 0 at the top
};

// The whole on-screen keyboard: digits, three staggered letter rows with the
// comma and full stop where the layout has them, and the apostrophe, space bar
// and hyphen in the bottom row.
std::vector<KeySpot> Spots(KeyboardLayout layout);
// The letters a to z only, in the same places as in Spots (rows 0 to 2).
std::vector<KeySpot> LetterSpots(KeyboardLayout layout);
// The grid's width in key widths (its widest row) and its number of rows.
float Columns(const std::vector<KeySpot>& spots);
int Rows(const std::vector<KeySpot>& spots);

// "qwerty", "azerty", "qwertz" and back; an unknown name gives nothing.
std::string Name(KeyboardLayout layout);
// What the settings screen shows: "QWERTY", ...
std::string Label(KeyboardLayout layout);
bool FromName(std::string_view name, KeyboardLayout& layout);

// The layout most keyboards sold where `locale` is spoken have, from a POSIX
// locale name ("fr_BE.UTF-8", "de_CH", "en_GB@euro", "C"): French AZERTY
// (but Canadian French QWERTY and Swiss French QWERTZ, as their keyboards
// are), German QWERTZ, anything else QWERTY.
KeyboardLayout ForLocale(std::string_view locale);
// The locale the game runs under: LC_ALL, else LANG (an empty one counts as
// unset, as in the C library). Read from the environment rather than through
// setlocale, which would also change how the game writes numbers.
std::string SystemLocale();
// The player's choice, or the system locale's layout while none was made.
KeyboardLayout Chosen();
void Choose(KeyboardLayout layout);

}  // namespace keyboard_layout
