/*
 * Answers three requests about the signed-in player's profile: one read and two changes. Each
 * handler authenticates first and returns a refusal as it stands, so no form field is looked at
 * and no store is touched for an unknown caller. The read puts its answer together from the
 * account, the store's per-game progress and, when there is one, the shop. The changes match what
 * was typed against a fixed list and store the list's own spelling, which lets hobbies be kept as
 * one comma-joined text and split again on reading.
 */
#include "server/ProfileService.h"

#include <algorithm>
#include <cctype>

#include "server/ReferralCode.h"
#include "server/Utf8.h"

namespace server {

namespace {

const char* const kTryAgain = "Something went wrong. Please try again.";

// Empty text gives an empty array, not one empty name. Otherwise empty pieces are kept and nothing
// is trimmed: "Chess,, Music" gives "Chess", "" and " Music", and the last two then match no
// hobby.
nlohmann::ordered_json SplitHobbies(const std::string& text) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  size_t start = 0;
  // The text does not change in the loop, so this only keeps empty text out; the break after the
  // last piece ends it.
  while (!text.empty()) {
    size_t comma = text.find(',', start);
    list.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return list;
}

// Works byte by byte. The cast to unsigned char is needed because std::tolower is undefined for
// negative values, which bytes above 0x7f can be as plain char.
std::string Lower(std::string_view text) {
  std::string out;
  for (char c : text) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The name as the list spells it, or nullptr when it is not on the list.
const std::string* Allowed(const std::vector<std::string>& list, std::string_view name) {
  for (const auto& allowed : list) {
    // Both sides are lowered, so "word woods" finds "Word Woods". The result points into the list,
    // which must outlive it; the lists used here are static.
    if (Lower(allowed) == Lower(name)) return &allowed;
  }
  return nullptr;
}

// False also when Utf8::Length gives no value, so text it cannot measure is refused like text that
// is too long.
bool FitsIn(const std::string& text, size_t most) {
  auto length = Utf8::Length(text);
  return length && *length <= most;
}

// A game's items as the profile carries them: owned skins and accessories in
// the order they were bought (so the last of a type is the one to wear) and
// the number of each power-up bought.
nlohmann::ordered_json ItemsJson(const ShopStore::Items& items) {
  // Starting from array() and object() makes a game without items go out as [] and {}; a
  // default-constructed value would be null.
  nlohmann::ordered_json owned = nlohmann::ordered_json::array();
  for (const auto& item : items.owned) owned.push_back({{"type", item.type}, {"name", item.name}});
  nlohmann::ordered_json powerUps = nlohmann::ordered_json::object();
  for (const auto& p : items.powerUps) powerUps[p.name] = p.count;
  return {{"owned", owned}, {"powerUps", powerUps}};
}

}  // namespace

// Keeps references and a bare pointer and owns none of them, so all four must outlive the service.
ProfileService::ProfileService(AccountService& accounts, Store& store, const ServerConfig& config, ShopStore* shop)
    : accounts_(accounts), store_(store), config_(config), shop_(shop) {}

// The tiles of the game's two pickers (assets/data/profile-tiles.json; a
// test keeps the two lists the same).
const std::vector<std::string>& ProfileService::HobbyNames() {
  // No name may contain a comma, since the chosen names are stored joined by commas.
  static const std::vector<std::string> names = {"Drawing", "Reading", "Music",  "Dancing", "Football", "Swimming",
                                                 "Chess",   "Cooking", "Coding", "Science", "Animals",  "Cycling"};
  return names;
}

const std::vector<std::string>& ProfileService::GameNames() {
  // Only the favourite game is checked against this list. Coins, XP and items in GetProfile follow
  // config_.games, so a game added to one is not thereby in the other.
  static const std::vector<std::string> names = {"Sprintvale",   "Glyph Dash",   "Word Woods",
                                                 "Number Ninja", "Puzzle Peaks", "Star Speller"};
  return names;
}

std::string ProfileService::ReferralCodeOf(const std::string& accountId) { return ReferralCode::For(accountId); }

Reply ProfileService::GetProfile(std::string_view authorization) {
  auto who = accounts_.Authenticate(authorization);
  if (auto* refusal = std::get_if<Reply>(&who)) return *refusal;
  const Account& a = std::get<Account>(who);
  // XP is per game; the profile shows that of the game the account started
  // in, or of the first game when that is not one of ours.
  const GameConfig* own = config_.FindGameByName(a.gameName);
  // Needs at least one configured game, as front() on an empty list is undefined.
  if (!own) own = &config_.games.front();
  nlohmann::ordered_json coins = nlohmann::ordered_json::object();
  nlohmann::ordered_json items = nlohmann::ordered_json::object();
  std::string xp = "0";
  for (const auto& game : config_.games) {
    GameProgress p = store_.GetGameProgress(a.id, game.id);
    coins[game.name + "_coins"] = p.coins;
    // Compared by address, so own must point at an element of config_.games, not at a copy.
    // Without XP in that game the text stays "0".
    if (&game == own && p.xp) xp = std::to_string(*p.xp);
    if (shop_) items[game.name] = ItemsJson(shop_->ItemsOf(a.id, game.id));
  }
  // "game" is the favourite the player picked, while "brainPoints" follows the game the account
  // started in, so the two can concern different games. A referral code kept in the store wins
  // over the one computed from the id.
  nlohmann::ordered_json data = {{"userId", a.id},
                                 {"name", a.name},
                                 {"username", a.username},
                                 {"parentEmail", a.email},
                                 {"age", a.age},
                                 {"hobbies", SplitHobbies(a.hobbies)},
                                 {"game", a.favouriteGame},
                                 {"orvanes", store_.GetProgress(a.id).tokari},
                                 {"brainPoints", xp},
                                 {"country", a.country},
                                 {"referralCode", store_.ReferralCodeOf(a.id).value_or(ReferralCodeOf(a.id))},
                                 {"coinsList", coins},
                                 {"items", items},
                                 {"creationTime", a.createdAt},
                                 {"show_onboarding_reward", a.showOnboardingReward}};
  return Reply{200, {{"error", false}, {"message", "Profile"}, {"data", data}}};
}

Reply ProfileService::SetHobbies(const FormBody& form, std::string_view authorization) {
  auto who = accounts_.Authenticate(authorization);
  if (auto* refusal = std::get_if<Reply>(&who)) return *refusal;
  // A missing field is refused, but an empty one passes the checks below and stores empty text,
  // which clears the hobbies.
  const std::string* hobbies = form.Find("hobbies");
  if (!hobbies) return Reply::Refusal(400, "missing_field: hobbies", kTryAgain);
  nlohmann::ordered_json typed = SplitHobbies(*hobbies);
  // Counted before the names are looked up, and empty pieces count too: "Chess,Music,Coding," is
  // four and gets too_many, not bad_hobby.
  if (typed.size() > kMaxHobbies) return Reply::Refusal(400, "too_many: hobbies", kTryAgain);
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  std::string kept;
  for (const auto& h : typed) {
    const std::string* name = Allowed(HobbyNames(), h.get<std::string>());
    if (!name) return Reply::Refusal(400, "bad_hobby", kTryAgain);
    // Compares the list's spelling, so "chess,Chess" is a duplicate although the typed texts
    // differ.
    if (std::find(list.begin(), list.end(), *name) != list.end()) return Reply::Refusal(400, "bad_hobby", kTryAgain);
    list.push_back(*name);
    kept += (kept.empty() ? "" : ",") + *name;
  }
  // Authenticate found the account but the write did not take, so the player is asked to sign in
  // again.
  if (!store_.SetHobbies(std::get<Account>(who).id, kept)) {
    return Reply::Refusal(401, "invalid_token", "Please sign in again.");
  }
  return Reply{200, {{"error", false}, {"message", "Hobbies saved"}, {"data", {{"hobbies", list}}}}};
}

Reply ProfileService::SetFavouriteGame(const FormBody& form, std::string_view authorization) {
  auto who = accounts_.Authenticate(authorization);
  if (auto* refusal = std::get_if<Reply>(&who)) return *refusal;
  const std::string* game = form.Find("game");
  if (!game) return Reply::Refusal(400, "missing_field: game", kTryAgain);
  if (!FitsIn(*game, kMaxGame)) return Reply::Refusal(400, "too_long: game", kTryAgain);
  // "star speller" is stored and answered as "Star Speller". Empty text matches no name, so unlike
  // hobbies the favourite cannot be cleared this way.
  const std::string* name = Allowed(GameNames(), *game);
  if (!name) return Reply::Refusal(400, "bad_game", kTryAgain);
  if (!store_.SetFavouriteGame(std::get<Account>(who).id, *name)) {
    return Reply::Refusal(401, "invalid_token", "Please sign in again.");
  }
  return Reply{200, {{"error", false}, {"message", "Favourite game saved"}, {"data", {{"game", *name}}}}};
}

}  // namespace server
