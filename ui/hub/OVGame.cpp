/*
 * Holds the fixed list of games the hub offers and the rule for choosing where each one opens.
 */
#include "ui/hub/OVGame.h"

#include <algorithm>

namespace Orvane::Common::UI {

std::string OVGame::Address(bool iPhone) const {
  // An empty deep link counts as blank too, since all_of is true for an empty range. Number
  // Ninja's three spaces are blank and lead to its store page; Star Speller's link is not, so it
  // wins on both platforms.
  const bool blank = std::all_of(deeplink.begin(), deeplink.end(), [](char c) { return c == ' '; });
  if (!blank) return deeplink;
  return iPhone ? iOSUrl : androidUrl;
}

const std::vector<OVGame>& OVGame::Catalogue() {
  // Built on the first call and kept until the program ends, so the reference stays valid. Values
  // match OVGame's fields by position; swapping the two store addresses would still compile.
  static const std::vector<OVGame> games = {
      {"Word Woods", "Find the hidden words among the trees before the sun goes down.", Orientation::Portrait,
       "hub_word_woods", {"hub_word_woods_1", "hub_word_woods_2", "hub_word_woods_3"},
       "https://play.example.org/store/apps/word-woods", "https://apps.example.org/app/word-woods", ""},
      {"Number Ninja", "Slice through sums and beat the clock in the dojo.", Orientation::Landscape,
       "hub_number_ninja", {"hub_number_ninja_1", "hub_number_ninja_2"},
       "https://play.example.org/store/apps/number-ninja", "https://apps.example.org/app/number-ninja", "   "},
      {"Star Speller", "Spell words to light up the night sky, one star at a time.", Orientation::Portrait,
       "hub_star_speller", {"hub_star_speller_1", "hub_star_speller_2"},
       "https://play.example.org/store/apps/star-speller", "https://apps.example.org/app/star-speller",
       "https://games.example.org/open/star-speller"},
      {HUB_APP_NAME, "All our games in one place.", Orientation::Portrait, "hub_app", {},
       "https://play.example.org/store/apps/orvane-hub", "https://apps.example.org/app/orvane-hub", ""},
  };
  return games;
}

}  // namespace Orvane::Common::UI
