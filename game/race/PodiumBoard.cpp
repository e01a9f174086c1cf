/*
 * Builds a hidden results panel and shows it once when the race reports its podium. Build lays out
 * the blocks and empty labels and stores the labels by standing, 0 for the winner. LateUpdate then
 * waits for the race's podiumDisplayed flag, turns tournamentPositions into entries and hands them
 * to Fill, which writes them into those labels. Build has to run before Fill, because it gives the
 * label lists the sizes Fill indexes.
 */
#include "game/race/PodiumBoard.h"

#include <array>

#include "engine/core/GameObject.h"
#include "engine/core/Text.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/race/GameManager.h"
#include "ui/shell/UiKit.h"

namespace {
// Canvas units inside the board (its centre is 0, 0).
constexpr float kBlockBottom = -150;
// Columns stand 320 apart, so a width of 290 leaves a gap of 30 between blocks; the outer edges
// lie at 465, inside the board's half width of 500.
constexpr float kBlockWidth = 290;
// Shown left to right as a podium stands: second, first, third.
struct Column {
  // Also the index into places, names and points, so the left-to-right order of the table does not
  // affect which entry a column shows.
  int standing;  // 0 = winner
  float x;
  float height;
  engine::Color colour;
};
constexpr std::array<Column, 3> kColumns{{
    {1, -320, 150, {0.80f, 0.83f, 0.88f, 1}},  // silver
    {0, 0, 200, {0.98f, 0.80f, 0.25f, 1}},     // gold
    {2, 320, 110, {0.86f, 0.56f, 0.30f, 1}},   // bronze
}};
constexpr engine::Color kInk{0.12f, 0.12f, 0.16f, 1};
constexpr engine::Color kWhite{1, 1, 1, 1};
constexpr engine::Color kOwnName{1.0f, 0.86f, 0.35f, 1};

// Takes the text's current font size as the upper limit, so the size must be set before this call;
// the text may then shrink down to min.
engine::Text* Fitted(engine::Text* t, float min) {
  t->enableAutoSizing = true;
  t->fontSizeMin = min;
  t->fontSizeMax = t->fontSize;
  t->raycastTarget = false;
  return t;
}
}  // namespace

std::string PodiumBoard::PlaceName(int place) {
  // 11, 12 and 13 keep "th" in every hundred: 112 gives 12 here and becomes "112th", while 22
  // becomes "22nd".
  const int tens = place % 100;
  const char* suffix = "th";
  if (tens < 11 || tens > 13) {
    if (place % 10 == 1) suffix = "st";
    if (place % 10 == 2) suffix = "nd";
    if (place % 10 == 3) suffix = "rd";
  }
  return std::to_string(place) + suffix;
}

std::string PodiumBoard::PointsText(int points) {
  return std::to_string(points) + (points == 1 ? " point" : " points");
}

// Keeps the order of tournamentPositions without sorting, so that list must already run from best
// to worst: an entry's index becomes its place.
std::vector<PodiumBoard::Entry> PodiumBoard::Entries(const GameManager& race) {
  std::vector<Entry> out;
  for (const Enemy& e : race.tournamentPositions) {
    Entry entry;
    entry.points = e.points;
    // The player's entry is the one whose object also carries the GameManager; names are not
    // compared, so a racer with the same name is not mistaken for the player.
    entry.isPlayer = e.go.get() == race.gameObject();
    entry.name = e.username;
    if (entry.isPlayer && engine::text::Length(entry.name) < 2) entry.name = "You";
    out.push_back(entry);
  }
  return out;
}

PodiumBoard* PodiumBoard::Build(engine::GameObject* canvas, GameManager* race) {
  auto& w = *engine::World::current();
  // The component sits on its own empty node rather than on the board, so hiding the board does
  // not deactivate the object that has to show it later.
  auto* holder = uikit::Node(w, "Podium Board Watcher", canvas->transform(), {0, 0}, {0, 0});
  auto* self = holder->AddComponent<PodiumBoard>();
  self->race = race;
  // Above the bears and below the top bar's numbers.
  auto* board = uikit::Node(w, "Podium Board", canvas->transform(), {0, 400}, {1000, 600});
  auto* back = board->AddComponent<engine::Image>();
  back->color = {0.09f, 0.13f, 0.32f, 0.94f};
  back->raycastTarget = false;
  engine::Transform* t = board->transform();
  self->title = Fitted(uikit::Label(w, "Podium Title", t, "Tournament results", {0, 245}, {900, 80}, 56), 32);
  self->title->color = kWhite;
  self->places.resize(4);
  self->names.resize(4);
  self->points.resize(4);
  for (const Column& c : kColumns) {
    const std::string n = std::to_string(c.standing + 1);
    // The centre is half a height above the common bottom line: gold, 200 high, is centred at -50
    // and reaches from -150 to 50.
    auto* block =
        uikit::Picture(w, "Podium Block " + n, t, {c.x, kBlockBottom + c.height / 2}, {kBlockWidth, c.height});
    block->color = c.colour;
    block->raycastTarget = false;
    auto* place = uikit::Label(w, "Podium Place " + n, block->transform(), PlaceName(c.standing + 1), {0, 0},
                               {kBlockWidth - 20, c.height - 10}, 64);
    place->color = kInk;
    self->places[c.standing] = Fitted(place, 36);
    // Points and name are stacked from the block's top edge: for gold, top is 50, the points sit
    // at 80 and the name at 138.
    const float top = kBlockBottom + c.height;
    auto* points = uikit::Label(w, "Podium Points " + n, t, "", {c.x, top + 30}, {kBlockWidth, 50}, 38);
    points->color = kWhite;
    self->points[c.standing] = Fitted(points, 24);
    auto* name = uikit::Label(w, "Podium Name " + n, t, "", {c.x, top + 88}, {kBlockWidth, 60}, 46);
    name->color = kWhite;
    self->names[c.standing] = Fitted(name, 24);
  }
  // The fourth place has no block: one line under the podium.
  auto* fourth = uikit::Label(w, "Podium Place 4", t, "", {0, -205}, {900, 56}, 40);
  fourth->color = kWhite;
  self->places[3] = Fitted(fourth, 24);
  auto* hint = uikit::Label(w, "Podium Hint", t, "Tap or press Enter for the menu", {0, -262}, {900, 50}, 36);
  hint->color = {0.85f, 0.9f, 1, 1};
  Fitted(hint, 24);
  board->SetActive(false);
  self->board = board;
  return self;
}

void PodiumBoard::Fill(const std::vector<Entry>& entries) {
  for (size_t k = 0; k < 3; ++k) {
    // With fewer than three entries the remaining columns get empty texts, but their blocks stay
    // visible.
    const bool has = k < entries.size();
    if (names[k]) {
      names[k]->text = has ? entries[k].name : "";
      names[k]->color = has && entries[k].isPlayer ? kOwnName : kWhite;
    }
    if (points[k]) points[k]->text = has ? PointsText(entries[k].points) : "";
  }
  if (places[3]) {
    std::string line;
    // Everyone from index 3 on shares this one line; with four racers it reads like "4th  Ann  2
    // points".
    for (size_t k = 3; k < entries.size(); ++k) {
      if (!line.empty()) line += "   ";
      line += PlaceName(static_cast<int>(k) + 1) + "  " + entries[k].name + "  " + PointsText(entries[k].points);
    }
    places[3]->text = line;
    places[3]->color = entries.size() > 3 && entries[3].isPlayer ? kOwnName : kWhite;
  }
}

void PodiumBoard::LateUpdate() {
  if (!race || !board) return;
  // The standings are copied only once, so they must be final when podiumDisplayed turns true;
  // later changes do not reach the board.
  if (race->podiumDisplayed && !filled_) {
    filled_ = true;
    Fill(Entries(*race));
    board->SetActive(true);
  }
}
