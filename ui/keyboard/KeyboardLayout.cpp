/*
 * Turns a layout into key positions measured in key widths, and decides which layout to use. Spots
 * builds the full board from three strings of letters, and LetterSpots filters that same board.
 * For the choice, Chosen prefers the saved name and falls back to the locale, while Choose saves a
 * name that FromName can read back.
 */
#include "ui/keyboard/KeyboardLayout.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "engine/core/PlayerPrefs.h"

namespace keyboard_layout {

namespace {

struct Letters {
  const char* top;
  const char* home;
  const char* bottom;  // ending in the comma and full stop
};

Letters LettersOf(KeyboardLayout layout) {
  switch (layout) {
    // On AZERTY the M sits at the end of the home row and the full stop is
    // on the key after the comma (with shift, as children learn it).
    case KeyboardLayout::Azerty: return {"azertyuiop", "qsdfghjklm", "wxcvbn,."};
    case KeyboardLayout::Qwertz: return {"qwertzuiop", "asdfghjkl", "yxcvbnm,."};
    case KeyboardLayout::Qwerty: break;
  }
  return {"qwertyuiop", "asdfghjkl", "zxcvbnm,."};
}

// Places one key per character, each one column wide, from column `first` on; the string's
// terminating null ends the row.
void Row(std::vector<KeySpot>& spots, const char* chars, float first, int row) {
  for (int i = 0; chars[i]; ++i) {
    std::string c(1, chars[i]);
    spots.push_back({c, c, first + static_cast<float>(i), 1, row});
  }
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

// The home row starts half a key in and the bottom row a whole key in, which gives the usual
// stagger. The space bar covers columns 2.5 to 7.5, so the hyphen begins right at its end.
std::vector<KeySpot> Spots(KeyboardLayout layout) {
  const Letters l = LettersOf(layout);
  std::vector<KeySpot> spots;
  Row(spots, "1234567890", 0, 0);
  Row(spots, l.top, 0, 1);
  Row(spots, l.home, 0.5f, 2);
  Row(spots, l.bottom, 1.0f, 3);
  spots.push_back({"'", "'", 1.5f, 1, 4});
  spots.push_back({" ", "space", 2.5f, 5, 4});
  spots.push_back({"-", "-", 7.5f, 1, 4});
  return spots;
}

std::vector<KeySpot> LetterSpots(KeyboardLayout layout) {
  std::vector<KeySpot> letters;
  for (KeySpot& s : Spots(layout)) {
    // Digits, punctuation and the space drop out; the letters keep their columns, so the rows stay
    // staggered.
    if (s.character.size() != 1 || s.character[0] < 'a' || s.character[0] > 'z') continue;
    s.row -= 1;  // no digit row above them
    letters.push_back(std::move(s));
  }
  return letters;
}

// The right edge of the furthest key, or 0 for no keys: 10 on the full QWERTY board but 10.5 on
// AZERTY, whose home row has ten letters from column 0.5.
float Columns(const std::vector<KeySpot>& spots) {
  float widest = 0;
  for (const KeySpot& s : spots) widest = std::max(widest, s.column + s.width);
  return widest;
}

int Rows(const std::vector<KeySpot>& spots) {
  int rows = 0;
  for (const KeySpot& s : spots) rows = std::max(rows, s.row + 1);
  return rows;
}

// Choose stores these spellings; changing one would make a saved choice unreadable and send Chosen
// to the locale.
std::string Name(KeyboardLayout layout) {
  switch (layout) {
    case KeyboardLayout::Azerty: return "azerty";
    case KeyboardLayout::Qwertz: return "qwertz";
    case KeyboardLayout::Qwerty: break;
  }
  return "qwerty";
}

std::string Label(KeyboardLayout layout) {
  std::string name = Name(layout);
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

// Ignores case. An unknown name leaves `layout` untouched, so read it only after a true result.
bool FromName(std::string_view name, KeyboardLayout& layout) {
  for (KeyboardLayout l : {KeyboardLayout::Qwerty, KeyboardLayout::Azerty, KeyboardLayout::Qwertz}) {
    if (Lower(name) == Name(l)) {
      layout = l;
      return true;
    }
  }
  return false;
}

KeyboardLayout ForLocale(std::string_view locale) {
  // language[_TERRITORY][.codeset][@modifier]; "fr-BE" is taken as well.
  const std::string name = Lower(locale.substr(0, locale.find_first_of(".@")));
  const size_t cut = name.find_first_of("_-");
  const std::string language = name.substr(0, cut);
  // Without the npos check, cut + 1 would wrap to 0 and a bare "be" would count as its own
  // territory and get AZERTY.
  const std::string territory = cut == std::string::npos ? "" : name.substr(cut + 1);
  // Belgium types on AZERTY whatever its language.
  if (territory == "be") return KeyboardLayout::Azerty;
  if (language == "de") return KeyboardLayout::Qwertz;
  // "fr_CA.UTF-8" has been cut to "fr" and "ca" by now and gets QWERTY; "fr" with no territory
  // gets AZERTY.
  if (language == "fr") {
    if (territory == "ca") return KeyboardLayout::Qwerty;
    if (territory == "ch") return KeyboardLayout::Qwertz;
    return KeyboardLayout::Azerty;
  }
  return KeyboardLayout::Qwerty;
}

std::string SystemLocale() {
  // LC_ALL goes before LANG, and an empty value counts as unset.
  for (const char* variable : {"LC_ALL", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return value;
  }
  return "";
}

KeyboardLayout Chosen() {
  KeyboardLayout layout;
  if (FromName(engine::PlayerPrefs::GetString(kSetting), layout)) return layout;
  // This answer isn't stored, so it is worked out afresh on each call until Choose saves a layout.
  return ForLocale(SystemLocale());
}

void Choose(KeyboardLayout layout) { engine::PlayerPrefs::SetString(kSetting, Name(layout)); }

}  // namespace keyboard_layout
