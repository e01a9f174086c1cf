/*
 * Answers the game's requests that change a player's coins and Tokari: pay for a level end, a
 * purchase, an exchange of coins for Tokari, and the advert bonus. Each handler authenticates the
 * caller, finds the game, checks the remaining fields and only then makes a single call to the
 * store, whose outcome picks the reply. Prices, rates and bonuses come from the catalogue or the
 * configuration; the request only selects among them or, for a level end, reports the items
 * collected.
 */
#include "server/ShopService.h"

#include <cmath>

namespace server {

namespace {

const char* const kTryAgain = "Something went wrong. Please try again.";
const char* const kSignInAgain = "Please sign in again.";

// The code tells the game which check failed, while the player sees only the general message.
Reply Refuse(const std::string& code, int status = 400) { return Reply::Refusal(status, code, kTryAgain); }

// The envelope shared by the successful replies. An ordered_json keeps the members of `data` in
// the order they are written.
Reply Answer(const std::string& message, nlohmann::ordered_json data) {
  return Reply{200, {{"error", false}, {"message", message}, {"data", std::move(data)}}};
}

// Multiplies and drops the fraction, as the game does (the factors are small,
// the items few, so a double holds the product exactly enough).
int64_t Truncated(int64_t value, double factor) { return static_cast<int64_t>(std::trunc(value * factor)); }

// The optional "report_id" of a level end: 1 to 64 letters, digits, '-' or
// '_' (the game makes it from random bytes). "" when absent, nullopt when bad.
std::optional<std::string> ReportIdOf(const FormBody& form) {
  const std::string* id = form.Find("report_id");
  if (!id) return std::string();
  // An id that is present but empty is refused, so an empty result can only mean that the field
  // was absent.
  if (id->empty() || id->size() > 64) return std::nullopt;
  for (char c : *id) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!ok) return std::nullopt;
  }
  return *id;
}

}  // namespace

ShopService::ShopService(AccountService& accounts, ShopStore& store, const ServerConfig& config, ShopCatalog catalog,
                         AccountService::Clock clock)
    : accounts_(accounts), store_(store), config_(config), catalog_(std::move(catalog)), clock_(std::move(clock)) {}

// Reads a decimal whole number from `min` to `max`. A null pointer gives nullopt just like bad
// text, so callers pass form.Find's result straight in and refuse an absent field as out of range.
// Spaces, a plus sign and fractions are refused; leading zeros are not. The limit of 12 characters
// keeps the sum far below what an int64_t holds, so the loop needs no overflow check. "-15" starts
// at index 1, builds 1, then 15, and is negated at the end.
std::optional<int64_t> ShopService::ReadWhole(const std::string* text, int64_t min, int64_t max) {
  if (!text || text->empty() || text->size() > 12) return std::nullopt;
  size_t start = (*text)[0] == '-' ? 1 : 0;
  // A lone "-" has no digits and would otherwise be read as 0.
  if (start == text->size()) return std::nullopt;
  int64_t value = 0;
  for (size_t i = start; i < text->size(); ++i) {
    char c = (*text)[i];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (start == 1) value = -value;
  if (value < min || value > max) return std::nullopt;
  return value;
}

// Gives either a game pointer that is never null or the refusal to send: 400 when the field is
// absent, 404 when the id is not configured. Callers must test for the Reply first.
std::variant<const GameConfig*, Reply> ShopService::GameOf(const std::string* gameId) const {
  if (!gameId) return Refuse("missing_field: game_id");
  const GameConfig* game = config_.FindGameById(*gameId);
  if (!game) return Reply::Refusal(404, "unknown_game", "This game is not set up on this server.");
  return game;
}

// Works out a level end's pay here rather than taking a sum from the request. The pay depends on
// the number of items and on whether it was a boss level.
Reply ShopService::CalculateCoins(const FormBody& form, std::string_view authorization) {
  auto who = accounts_.AuthenticateToken(authorization);
  if (auto* refusal = std::get_if<Reply>(&who)) return *refusal;
  auto game = GameOf(form.Find("game_id"));
  if (auto* refusal = std::get_if<Reply>(&game)) return *refusal;
  const LevelEndReward& rule = config_.levelEndReward;
  auto level = ReadWhole(form.Find("level_no"), 1, rule.maxLevel);
  if (!level) return Refuse("out_of_range: level_no");
  auto items = ReadWhole(form.Find("no_of_items"), 0, rule.maxItems);
  if (!items) return Refuse("out_of_range: no_of_items");
  const std::string* boss = form.Find("is_boss_level");
  // Only the exact words "true" and "false" pass; an absent field is refused rather than taken as
  // false.
  if (!boss || (*boss != "true" && *boss != "false")) return Refuse("not_a_boolean: is_boss_level");
  const bool isBoss = *boss == "true";
  auto reportId = ReportIdOf(form);
  if (!reportId) return Refuse("bad_report_id");

  const double multiplier = 1 + rule.multiplier;
  // The order of the two truncations matters. With the default factors, 7 items give 7 * 1.5 =
  // 10.5, cut to 10, and a boss level doubles that to 20; multiplying by 3 in one step would give
  // 21.
  int64_t added = Truncated(*items, multiplier);
  if (isBoss) added = Truncated(added, rule.bossMultiplier);
  // An empty report id tells the store that the game sent none. The reply below takes its sum from
  // the result, not from `added`, because a repeated report may have been paid a different amount
  // the first time.
  auto result =
      store_.AddLevelEnd(std::get<std::string>(who), std::get<const GameConfig*>(game)->id, added, clock_(), *reportId);
  if (result.outcome == ShopStore::Outcome::NoAccount) return Reply::Refusal(401, "invalid_token", kSignInAgain);
  if (result.outcome == ShopStore::Outcome::IdInUse) return Refuse("report_id_in_use", 409);
  // A repeat (its first answer lost) is answered as the first time.
  return Answer("Coins added", {{"coins", result.coins},
                                {"multiplier", multiplier},
                                {"added_coins", result.added},
                                {"boss_multiplier", isBoss ? rule.bossMultiplier : 0.0},
                                {"balance_version", result.version}});
}

// Sells one catalogue item. The price in the request is only compared with the catalogue's; the
// sum charged is the catalogue's own.
Reply ShopService::ConsumeCoins(const FormBody& form, std::string_view authorization) {
  auto who = accounts_.AuthenticateToken(authorization);
  if (auto* refusal = std::get_if<Reply>(&who)) return *refusal;
  auto game = GameOf(form.Find("game_id"));
  if (auto* refusal = std::get_if<Reply>(&game)) return *refusal;
  auto price = ReadWhole(form.Find("deduct_coins"), 0, ShopCatalog::kMaxPrice);
  if (!price) return Refuse("out_of_range: deduct_coins");
  const std::string* type = form.Find("item_type");
  const std::string* name = form.Find("item_name");
  if (!type || !name) return Refuse(!type ? "missing_field: item_type" : "missing_field: item_name");
  const ShopCatalog::Item* item = catalog_.Find(*type, *name);
  if (!item) return Reply::Refusal(404, "unknown_item", "This item is not in the shop.");
  // The game shows the catalogue's price; any other figure is an old shop or
  // a forged request, and the player should see the real price first.
  if (*price != item->price) {
    return Reply::Refusal(409, "price_changed", "This price has changed. Please open the shop again.");
  }
  // Skins and accessories are owned once, so the store can answer AlreadyOwned for them; a
  // power-up may be bought repeatedly.
  const bool ownedOnce = item->kind != ShopCatalog::Kind::PowerUp;
  auto result = store_.Purchase(std::get<std::string>(who), std::get<const GameConfig*>(game)->id, item->type,
                                item->name, item->price, ownedOnce, clock_());
  switch (result.outcome) {
    case ShopStore::Outcome::Done:
      return Answer("Purchased", {{"coins", result.coins}, {"balance_version", result.version}});
    // Asking again for an owned item is answered as a success, with the balance and its version,
    // so the game can handle it like a finished purchase.
    case ShopStore::Outcome::AlreadyOwned:
      return Answer("Already yours", {{"coins", result.coins}, {"balance_version", result.version}});
    case ShopStore::Outcome::TooFewCoins:
      return Reply::Refusal(409, "not_enough_coins", "Not enough coins");
    // The outcomes not named above are answered as a token whose account is gone, which sends the
    // player back to signing in.
    default:
      return Reply::Refusal(401, "invalid_token", kSignInAgain);
  }
}

// Swaps coins for Tokari at one of the game's configured rates. It uses Authenticate, not
// AuthenticateToken as the other handlers do, because it needs the whole account to turn away
// players who have not registered.
Reply ShopService::ExchangeTokari(const FormBody& form, std::string_view authorization) {
  auto who = accounts_.Authenticate(authorization);
  if (auto* refusal = std::get_if<Reply>(&who)) return *refusal;
  const Account& account = std::get<Account>(who);
  if (!account.registered) return Reply::Refusal(403, "not_registered", "Sign in to your account to get Tokari.");
  auto game = GameOf(form.Find("game_id"));
  if (auto* refusal = std::get_if<Reply>(&game)) return *refusal;
  const GameConfig& g = *std::get<const GameConfig*>(game);
  if (g.conversionRates.empty()) return Refuse("unknown_rate: conversion_rate_id");
  // The rate id is the rate's place in the list, counted from 0: with three rates, 0 to 2 are
  // valid. Reordering the configured list therefore changes what an id buys.
  auto index = ReadWhole(form.Find("conversion_rate_id"), 0, static_cast<int64_t>(g.conversionRates.size()) - 1);
  if (!index) return Refuse("unknown_rate: conversion_rate_id");
  const GameConfig::ConversionRate& rate = g.conversionRates[static_cast<size_t>(*index)];
  // Both sums come from the same configured rate, and the store gets them in one call, so the
  // coins taken and the Tokari given belong together.
  auto result = store_.ExchangeTokari(account.id, g.id, rate.coins, rate.tokari);
  switch (result.outcome) {
    case ShopStore::Outcome::Done:
      return Answer("Tokari added", {{"coins", result.coins},
                                     {"tokari", result.tokari},
                                     {"added_tokari", rate.tokari},
                                     {"deducted_coins", rate.coins},
                                     {"balance_version", result.version}});
    case ShopStore::Outcome::TooFewCoins:
      return Reply::Refusal(409, "not_enough_coins", "Not enough coins");
    default:
      return Reply::Refusal(401, "invalid_token", kSignInAgain);
  }
}

// Pays the bonus picked on the gauge after a level end. Unlike the other handlers it takes a JSON
// body, so the types of the members are checked here instead of being read from text.
Reply ShopService::AddUserCoins(const nlohmann::json& body, std::string_view authorization) {
  auto who = accounts_.AuthenticateToken(authorization);
  if (auto* refusal = std::get_if<Reply>(&who)) return *refusal;
  if (!body.is_object()) return Refuse("not_an_object");
  auto id = body.find("game_id");
  if (id == body.end() || !id->is_string()) return Refuse("not_text: game_id");
  // GameOf takes a pointer to a string, so the id is kept in a local variable that outlives the
  // call.
  const std::string gameId = id->get<std::string>();
  auto game = GameOf(&gameId);
  if (auto* refusal = std::get_if<Reply>(&game)) return *refusal;
  const auto& table = config_.levelEndReward.advertBonus;
  auto choice = body.find("user_choice");
  // The choice counts from 1, unlike the rate id of ExchangeTokari. The type test comes before the
  // reads, as get would throw on text. The last test compares unsigned numbers as unsigned, so one
  // too large for an int64_t is judged by its real size.
  if (choice == body.end() || !choice->is_number_integer() || choice->get<int64_t>() < 1 ||
      choice->get<int64_t>() > static_cast<int64_t>(table.size()) ||
      (choice->is_number_unsigned() && choice->get<uint64_t>() > table.size())) {
    return Refuse("out_of_range: user_choice");
  }
  // With the default list of 10, 20 and 50, choice 2 reads index 1 and pays 20.
  const int64_t bonus = table[static_cast<size_t>(choice->get<int64_t>() - 1)];
  // A watched advert also pays its Tokari, with the bonus and only with it.
  auto watched = body.find("advert_watched");
  // Left out, it counts as false; when present it must be a JSON boolean, so the text "true" is
  // refused.
  if (watched != body.end() && !watched->is_boolean()) return Refuse("not_a_boolean: advert_watched");
  const bool paysTokari = watched != body.end() && watched->get<bool>();
  const int64_t tokari = paysTokari ? config_.levelEndReward.advertTokari : 0;
  // The bonus and the Tokari go to the store in one call. When no bonus is waiting, the answer is
  // a refusal that names no payment.
  auto result = store_.PayAdvertBonus(std::get<std::string>(who), std::get<const GameConfig*>(game)->id, bonus, tokari);
  switch (result.outcome) {
    case ShopStore::Outcome::Done:
      // The Tokari balance is reported only when an advert was watched, so the member's absence
      // tells the game that none was paid.
      if (paysTokari) {
        return Answer("Bonus added",
                      {{"coins", result.coins}, {"balance_version", result.version}, {"tokari", result.tokari}});
      }
      return Answer("Bonus added", {{"coins", result.coins}, {"balance_version", result.version}});
    case ShopStore::Outcome::NothingWaiting:
      return Reply::Refusal(409, "no_bonus_waiting", "This bonus has already been given.");
    default:
      return Reply::Refusal(401, "invalid_token", kSignInAgain);
  }
}

}  // namespace server
