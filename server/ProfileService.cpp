#include "server/ProfileService.h"

#include <cctype>

#include "server/Utf8.h"

namespace server {

namespace {

const char* const kTryAgain = "Something went wrong. Please try again.";

nlohmann::ordered_json SplitHobbies(const std::string& text) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  size_t start = 0;
  while (!text.empty()) {
    size_t comma = text.find(',', start);
    list.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return list;
}

bool FitsIn(const std::string& text, size_t most) {
  auto length = Utf8::Length(text);
  return length && *length <= most;
}

}  // namespace

ProfileService::ProfileService(AccountService& accounts, Store& store, const ServerConfig& config)
    : accounts_(accounts), store_(store), config_(config) {}

std::string ProfileService::ReferralCodeOf(const std::string& accountId) {
  std::string code = "GD";
  for (size_t i = 0; i < accountId.size() && code.size() < 10; ++i) {
    code += static_cast<char>(std::toupper(static_cast<unsigned char>(accountId[i])));
  }
  return code;
}

Reply ProfileService::GetProfile(std::string_view authorization) {
  auto who = accounts_.Authenticate(authorization);
  if (auto* refusal = std::get_if<Reply>(&who)) return *refusal;
  const Account& a = std::get<Account>(who);
  // XP is per game; the profile shows that of the game the account started
  // in, or of the first game when that is not one of ours.
  const GameConfig* own = config_.FindGameByName(a.gameName);
  if (!own) own = &config_.games.front();
  nlohmann::ordered_json coins = nlohmann::ordered_json::object();
  std::string xp = "0";
  for (const auto& game : config_.games) {
    GameProgress p = store_.GetGameProgress(a.id, game.id);
    coins[game.name + "_coins"] = p.coins;
    if (&game == own && p.xp) xp = std::to_string(*p.xp);
  }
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
                                 {"referralCode", ReferralCodeOf(a.id)},
                                 {"coinsList", coins},
                                 {"creationTime", a.createdAt},
                                 {"show_onboarding_reward", a.showOnboardingReward}};
  return Reply{200, {{"error", false}, {"message", "Profile"}, {"data", data}}};
}

Reply ProfileService::SetHobbies(const FormBody& form, std::string_view authorization) {
  auto who = accounts_.Authenticate(authorization);
  if (auto* refusal = std::get_if<Reply>(&who)) return *refusal;
  const std::string* hobbies = form.Find("hobbies");
  if (!hobbies) return Reply::Refusal(400, "missing_field: hobbies", kTryAgain);
  nlohmann::ordered_json list = SplitHobbies(*hobbies);
  if (list.size() > kMaxHobbies) return Reply::Refusal(400, "too_many: hobbies", kTryAgain);
  for (const auto& h : list) {
    if (h.get<std::string>().empty() || !FitsIn(h.get<std::string>(), kMaxHobby)) {
      return Reply::Refusal(400, "bad_hobby", kTryAgain);
    }
  }
  if (!store_.SetHobbies(std::get<Account>(who).id, *hobbies)) {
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
  if (!store_.SetFavouriteGame(std::get<Account>(who).id, *game)) {
    return Reply::Refusal(401, "invalid_token", "Please sign in again.");
  }
  return Reply{200, {{"error", false}, {"message", "Favourite game saved"}, {"data", {{"game", *game}}}}};
}

}  // namespace server
