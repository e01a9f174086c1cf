/*
 * Plays one simulated child against the server: sign-in, configuration, profile, perhaps
 * registration, then races with their XP, coins, scores and purchases until the run ends. Control
 * passes through callbacks: each step sends one call, and its `done` starts the next step or asks
 * the driver for a wake-up, so a child has one thing pending at a time. On the way ledger_
 * collects what the answers confirmed; the final check reads the server's figures into balance_
 * for comparison. The callbacks hold `this`, so the child must outlive its pending calls.
 */
#include "tools/glyphdash-tool/load/LoadChild.h"

#include <array>

#include "common/auth/AuthRegisterNetworkFormData.h"
#include "common/auth/HTTPAnonymousLoginHandler.h"
#include "common/auth/LoginReturnData.h"
#include "engine/core/Json.h"
#include "game/content/APIManager.h"
#include "game/content/EconomyReport.h"
#include "ui/competition/GameEndPopup.h"
#include "ui/economy/ConfigNetworkFormData.h"
#include "ui/economy/EconomyRecords.h"

namespace {

using Json = engine::json::Json;

// Sentences of the packed sheet's kind: what a child types in a race.
constexpr std::array<const char*, 6> kSentences = {
    "The quick brown fox jumps over the lazy dog.", "Bears love honey and a long nap in the sun.",
    "Seven little ducks swim across the pond.",     "My favourite colour is the blue of the sky.",
    "We planted tomatoes in the school garden.",    "A rainbow has seven colours after the rain.",
};
// Indexed by place - 1, like kXpByPlace below.
constexpr std::array<const char*, 4> kRanks = {"rank_1", "rank_2", "rank_3", "rank_4"};
// XP a race adds by place, first place first.
constexpr std::array<int, 4> kXpByPlace = {100, 75, 50, 25};
// A child's typing: 150 to 450 ms a letter, and one wrong key in 12.
constexpr int kFastestMsPerLetter = 150;
constexpr int kSlowestMsPerLetter = 450;
constexpr int kOneWrongKeyIn = 12;
// Every fourth race the child opens the menu, which loads its profile.
constexpr int kProfileEveryRaces = 4;
// A competition race's score is about the child's words a minute.
constexpr int kLowestScore = 10;
constexpr int kHighestScore = 60;
// Registered children's user names: a letter and 11 hexadecimal digits (the
// server takes 3 to 12 letters and digits).
constexpr int kUsernameDigits = 11;
constexpr int kPasswordDigits = 16;
// The game is made for children of 8 to 14 (both included).
constexpr int kYoungest = 8;
constexpr int kOldest = 14;

bool IsSuccess(long status) { return status >= 200 && status < 300; }

// The "data" object of an answer with "error" false, or null.
Json DataOf(long status, const std::string& body) {
  // Failed statuses and unusable bodies both become null, so callers need only test is_object().
  if (!IsSuccess(status)) return nullptr;
  auto answer = EconomyReport::AnswerData(body);
  return answer ? *answer : Json(nullptr);
}

// Accepts an integer or a string of digits, so 120 and "120" both give 120. A missing field,
// another type, or text that std::stoll rejects or finds too large gives 0.
int64_t IntegerOf(const Json& data, const char* name) {
  if (!data.is_object() || !data.contains(name)) return 0;
  const Json& v = data[name];
  if (v.is_number_integer()) return v.get<int64_t>();
  if (v.is_string()) {
    try {
      return std::stoll(v.get<std::string>());
    } catch (const std::exception&) {
      return 0;
    }
  }
  return 0;
}

// Counts the bytes that do not continue a UTF-8 character (continuation bytes look like 10xxxxxx).
// An "é" is the two bytes C3 A9, of which only C3 counts, giving 1.
int CodePoints(const std::string& text) {
  int n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

}  // namespace

LoadChild::LoadChild(int index, const LoadGame& game, LoadDriver& driver, uint64_t seed)
    : index_(index), game_(game), driver_(driver), random_(seed) {}

// Both ends are included, and lo must not exceed hi.
int LoadChild::Between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }

void LoadChild::Start() { SignIn(); }

void LoadChild::Wake() {
  // A wake-up outside the playing phase is dropped, so it cannot start a race during or after the
  // final check.
  if (phase_ != Phase::Playing) return;
  if (driver_.Ending()) return Check();
  Race();
}

void LoadChild::SignIn() {
  phase_ = Phase::SigningIn;
  LoadCall call;
  call.route = "anonymous-signin";
  call.path = game_.signInPath;
  call.form = Orvane::Common::Authentication::HTTPAnonymousLoginHandler::BuildForm(game_.options->gameName).toForm();
  // There is no token yet; this call is what brings it.
  call.authorized = false;
  call.done = [this](long status, const std::string& body) {
    Orvane::Common::Authentication::LoginReturnData answer;
    if (!IsSuccess(status) || !engine::json::Parse(body, answer) || answer.error || answer.data.accessToken.empty()) {
      phase_ = Phase::Finished;  // a child that cannot sign in plays nothing
      return;
    }
    token_ = answer.data.accessToken;
    LoadConfig();
  };
  driver_.Send(index_, std::move(call));
}

void LoadChild::LoadConfig() {
  Orvane::Common::UI::ConfigNetworkFormData form;
  form.game_name = game_.options->gameName;
  LoadCall call;
  call.route = "get-game-configs";
  call.path = game_.configPath;
  call.form = form.toForm();
  // The answer is not looked at: the request is made for its load, and a failure does not stop the
  // child.
  call.done = [this](long, const std::string&) { LoadProfile(false); };
  driver_.Send(index_, std::move(call));
}

// Serves three moments: the first read after sign-in, the menu visit between races and the final
// check. finalCheck marks the last; phase_ tells the first two apart.
void LoadChild::LoadProfile(bool finalCheck) {
  LoadCall call;
  // The final reads all come in the same few seconds: figures of their own.
  call.route = finalCheck ? "final-check: profile" : "get-profile-details";
  call.method = engine::HttpMethod::Get;
  call.path = game_.profilePath;
  call.done = [this, finalCheck](long status, const std::string& body) {
    Json data = DataOf(status, body);
    if (data.is_object()) {
      if (data.contains("userId") && data["userId"].is_string()) ledger_.userId = data["userId"].get<std::string>();
      ServerBalance b;
      // Set only when a profile arrived, so a real balance of 0 differs from one that was never
      // read.
      b.read = true;
      if (data.contains("coinsList"))
        b.coins = IntegerOf(data["coinsList"], (game_.options->gameName + "_coins").c_str());
      b.xp = IntegerOf(data, "brainPoints");
      // A missing level falls back to an empty object or array, so a child that owns nothing
      // simply skips the loop.
      const Json items = data.value("items", Json::object()).value(game_.options->gameName, Json::object());
      for (const auto& item : items.value("owned", Json::array())) {
        if (item.is_object()) b.owned.emplace(item.value("type", ""), item.value("name", ""));
      }
      // Each profile read refreshes the coins the child shops with, but only the final one becomes
      // balance_.
      lastCoins_ = b.coins;
      if (finalCheck) balance_ = std::move(b);
    }
    if (finalCheck) {
      // The competition standing is read by sending a score of 0, which lies below the 10 to 60 a
      // race sends and so cannot better it. A bestScore below 0 means no score was confirmed, and
      // the request is left out.
      if (ledger_.bestScore >= 0) return ReportScore(0, true, [this] { phase_ = Phase::Finished; });
      phase_ = Phase::Finished;
      return;
    }
    if (phase_ == Phase::SigningIn) {
      // Without its account id the child could not be checked at the end.
      if (ledger_.userId.empty()) {
        phase_ = Phase::Finished;
        return;
      }
      // The draw lies from 0 up to but not including 1, so a share of 0 registers no child and a
      // share of 1 every child that gets here.
      if (!registered_ && std::uniform_real_distribution<double>(0, 1)(random_) < game_.options->registeredShare) {
        return Register();
      }
      phase_ = Phase::Playing;
      // The first race comes after a part of the usual pause, so the children
      // do not all race in step.
      driver_.WakeAfter(index_, std::uniform_real_distribution<double>(0, game_.options->raceMaxSeconds)(random_));
      return;
    }
    Rest();
  };
  driver_.Send(index_, std::move(call));
}

void LoadChild::Register() {
  static const char* kHex = "0123456789abcdef";
  Orvane::Common::Authentication::AuthRegisterNetworkFormData form;
  form.username = "k";
  // Drawn once, before sending: a repeated sending carries the same name, which is how the 409
  // below can come from the child's own first attempt.
  for (int i = 0; i < kUsernameDigits; ++i) form.username += kHex[Between(0, 15)];
  form.name = "Load Child";
  form.email = "load-test@school.example";
  for (int i = 0; i < kPasswordDigits; ++i) form.password += kHex[Between(0, 15)];
  form.age = Between(kYoungest, kOldest);
  form.game_name = game_.options->gameName;
  LoadCall call;
  call.route = "signup";
  call.path = game_.signUpPath;
  call.form = form.toForm();
  call.done = [this](long status, const std::string& body) {
    Orvane::Common::Authentication::LoginReturnData answer;
    if (IsSuccess(status) && engine::json::Parse(body, answer) && !answer.error && !answer.data.accessToken.empty()) {
      token_ = answer.data.accessToken;
      registered_ = true;
    } else if (status == 409) {
      // Registered by a sending whose answer was lost: the account is the
      // token's, and the token still works.
      registered_ = body.find("already_registered") != std::string::npos;
    }
    // Played on in any case: after a failed registration the child keeps its anonymous token.
    phase_ = Phase::Playing;
    driver_.WakeAfter(index_, std::uniform_real_distribution<double>(0, game_.options->raceMaxSeconds)(random_));
  };
  driver_.Send(index_, std::move(call));
}

// Sends a score and calls `next` whatever the answer was, so a failed report cannot stall the
// child. In the final check the answer fills balance_ and the ledger stays as it is.
void LoadChild::ReportScore(int64_t score, bool finalCheck, std::function<void()> next) {
  LoadCall call;
  call.route = finalCheck ? "final-check: competition" : "competition-progress";
  call.path = Orvane::Common::UI::GameEndPopup::PROGRESS_PATH;
  call.form = Orvane::Common::API::Form{{"score", std::to_string(score)}};
  call.done = [this, score, finalCheck, next = std::move(next)](long status, const std::string& body) {
    Json data = DataOf(status, body);
    if (finalCheck) {
      // -2 marks an answer without usable data, which no score sent here can equal.
      balance_.bestScore = data.is_object() ? IntegerOf(data, "score") : -2;
    } else if (data.is_object()) {
      // Keeps the highest confirmed score: after 30, 45 and 20 it stays at 45.
      ledger_.bestScore = std::max(ledger_.bestScore, score);
    } else if (status == 0) {
      ++ledger_.unsettled;
    }
    next();
  };
  driver_.Send(index_, std::move(call));
}

// Starts the chain of one race: XP, then coins, then a score if registered, then perhaps a
// purchase, then the pause. Place, sentence and typing time are drawn here once and handed on, so
// the coin report describes the same race.
void LoadChild::Race() {
  ++races_;
  const int place = Between(1, 4);
  const std::string sentence = kSentences[static_cast<size_t>(Between(0, static_cast<int>(kSentences.size()) - 1))];
  // For the first sentence, 44 characters long, this gives 6600 to 19800 ms.
  const int typingMs = CodePoints(sentence) * Between(kFastestMsPerLetter, kSlowestMsPerLetter);
  const int gain = kXpByPlace[static_cast<size_t>(place - 1)];
  APIManager::xpDataToSend xp{game_.gameId, gain, 0};
  LoadCall call;
  call.route = "add-xp";
  call.path = APIManager::ADD_XP_PATH;
  // The id is put into the body before sending, so repeats of this call share it while the coin
  // report gets one of its own.
  call.json = EconomyReport::WithReportId(engine::json::Dump(xp), EconomyReport::NewReportId());
  call.done = [this, gain, place, sentence, typingMs](long status, const std::string& body) {
    if (DataOf(status, body).is_object()) {
      ledger_.xp += gain;
    } else if (status == 0) {
      // Status 0 means no final answer came, so whether the server booked the report is unknown.
      // It is counted apart instead of being added to the ledger.
      ++ledger_.unsettled;
    }
    SendCoins(place, sentence, typingMs);
  };
  driver_.Send(index_, std::move(call));
}

void LoadChild::SendCoins(int place, const std::string& sentence, int typingMs) {
  // The playing time may have run out while the XP call was pending; the coins are then not
  // reported at all.
  if (driver_.Ending()) return Check();
  APIManager::DataToSendGame race;
  race.game_id = game_.gameId;
  race.input_sentence = sentence;
  // One result for each character of the sentence, each false with a chance of 1 in 12.
  for (int i = 0, n = CodePoints(sentence); i < n; ++i) race.input_results.push_back(Between(1, kOneWrongKeyIn) != 1);
  race.level_end_rank = kRanks[static_cast<size_t>(place - 1)];
  race.typing_ms = typingMs;
  LoadCall call;
  call.route = "calculate-coins";
  call.path = APIManager::CALCULATE_COINS_PATH;
  call.json = EconomyReport::WithReportId(engine::json::Dump(race), EconomyReport::NewReportId());
  call.done = [this](long status, const std::string& body) {
    Json data = DataOf(status, body);
    if (data.is_object()) {
      // The amount comes from the server's answer, as the child cannot work it out; "coins" is the
      // new balance and limits the next purchase.
      ledger_.coins += IntegerOf(data, "added_coins");
      lastCoins_ = IntegerOf(data, "coins");
    } else if (status == 0) {
      ++ledger_.unsettled;
    }
    if (registered_ && !driver_.Ending())
      return ReportScore(Between(kLowestScore, kHighestScore), false, [this] { MaybeBuy(); });
    MaybeBuy();
  };
  driver_.Send(index_, std::move(call));
}

// Buys at most one item a race, picked at random from those the last known balance covers and the
// ledger does not list as owned.
void LoadChild::MaybeBuy() {
  if (driver_.Ending()) return Check();
  std::vector<const LoadShopItem*> affordable;
  for (const auto& item : game_.items) {
    if (item.price <= lastCoins_ && !ledger_.owned.count({item.type, item.name})) affordable.push_back(&item);
  }
  // The test for an empty list comes first and also protects the pick below: Between(0, -1) would
  // break the distribution's precondition. A purchaseChance of 0 never buys.
  if (affordable.empty() || std::uniform_real_distribution<double>(0, 1)(random_) >= game_.options->purchaseChance) {
    // Reached only when nothing is bought, so a purchase in race 4 skips that menu visit until
    // race 8.
    if (races_ % kProfileEveryRaces == 0) return LoadProfile(false);
    return Rest();
  }
  const LoadShopItem& item = *affordable[static_cast<size_t>(Between(0, static_cast<int>(affordable.size()) - 1))];
  Orvane::Common::UI::ConsumeCoinsNetworkData form;
  form.game_id = game_.gameId;
  form.deduct_coins = item.price;
  form.item_type = item.type;
  form.item_name = item.name;
  LoadCall call;
  call.route = "coins-consumption";
  call.path = game_.purchasePath;
  call.form = form.toForm();
  // `item` refers to an element of game_.items, not to the local list of pointers, so it outlives
  // this method; the items must stay in place until the answer comes.
  call.done = [this, &item](long status, const std::string& body) {
    Json data = DataOf(status, body);
    if (data.is_object()) {
      // "Purchased" or "Already yours" (the first sending was charged, its
      // answer lost): either way the item was paid for once.
      if (ledger_.owned.emplace(item.type, item.name).second) ledger_.coins -= item.price;
      lastCoins_ = IntegerOf(data, "coins");
    } else if (status == 0) {
      ++ledger_.unsettled;
    }
    Rest();
  };
  driver_.Send(index_, std::move(call));
}

void LoadChild::Rest() {
  if (driver_.Ending()) return Check();
  // The distribution leaves out its upper end; nextafter moves that end one step up, so
  // raceMaxSeconds itself can be drawn.
  const double pause = std::uniform_real_distribution<double>(
      game_.options->raceMinSeconds, std::nextafter(game_.options->raceMaxSeconds, 1e300))(random_);
  driver_.WakeAfter(index_, pause);
}

// The phase changes before the read, so the profile's answer leads to the end and Wake ignores the
// child from here on.
void LoadChild::Check() {
  phase_ = Phase::Checking;
  LoadProfile(true);
}
