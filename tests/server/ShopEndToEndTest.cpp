// The shop's side of the real glyphdash-server over HTTP: level-end coins,
// purchases at the catalogue's price, the Tokari exchange and the advert
// bonus, each for the token's player only.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "ServerProcess.h"
#include "ServerStores.h"
#include "support/FormEncoding.h"
#include "support/TestWorld.h"

namespace {

using nlohmann::json;
using server_testing::ServerProcess;

// The tests send this id with each request that names a game, and Balance reads the result under
// "Sprintvale_coins", so the server has to map this id to that game for any balance check to hold.
constexpr const char* kGameId = "gdh7Kq2mX9pL4vN8sR1t";
constexpr const char* kConsume = "/v1/economy/coins-consumption";
constexpr const char* kLevelEnd = "/v1/economy/calculate-coins";
constexpr const char* kExchange = "/v2/economy/exchange-tokari";
constexpr const char* kBonus = "/eds/add-user-coins";

// One reply as the tests see it. A status of 0 means no reply arrived: raw then holds the
// transport error and body stays null. With a reply, raw keeps the unparsed text so that a failed
// check can print it.
struct Answer {
  int status = 0;
  json body;
  std::string raw;
};



// Each test gets its own server process and its own directory, so balances, purchases and report
// ids start empty. The helpers build on each other: SignIn yields a token, LevelEnd earns coins
// with it, Buy spends them, and Balance and Profile read the stored state back through a separate
// request. That last step shows whether a change was kept and not merely announced in the answer.
class ShopEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing_support::MakeTempDir("shop");
    // The tests count on these values. The max_items limit makes 100001 items the first refused
    // count, and advert_bonus is picked by a position starting at 1, so user_choice 3 pays 50
    // coins. The prices come from the source tree's own shop.json, so changing a price there
    // changes what the purchase tests must send.
    json config = {{"password_hashing", {{"time_cost", 2}, {"memory_kib", 19456}, {"parallelism", 1}}},
                   {"threads", 16},
                   {"shop_catalogue_file", std::string(GLYPHDASH_SOURCE_DIR) + "/assets/data/shop.json"},
                   {"level_end_reward", {{"max_items", 100000}, {"advert_bonus", {10, 20, 50}}}}};
    server_ = std::make_unique<ServerProcess>(dir_, config.dump());
    // A fatal failure here keeps the test body from running against a server that did not start.
    // TearDown still runs, so it must cope with that state.
    ASSERT_TRUE(server_->Start());
  }
  void TearDown() override {
    // The exit code is part of each test: a server that crashes or stops with an error fails the
    // test even when its answers were right.
    if (server_) EXPECT_EQ(server_->Stop(), 0);
    // The process object goes before its directory is removed, so the files are not deleted under
    // a running server.
    server_.reset();
    std::filesystem::remove_all(dir_);
  }

  // Sends one request with a client of its own. Sharing no client lets the 64 threads of the
  // concurrent test call this at the same time. Transport failures come back as status 0 instead
  // of failing the test here, because that test tolerates some of them.
  Answer Post(const std::string& path, const std::string& body, const std::string& type, const std::string& token) {
    httplib::Client client("127.0.0.1", server_->Port());
    // A busy machine (the whole suite at once) can keep 64 requests waiting
    // for longer than the library's 5 s; an unanswered purchase would leave
    // the test unsure whether it was charged.
    client.set_read_timeout(60, 0);
    client.set_connection_timeout(60, 0);
    httplib::Headers headers;
    // With an empty token the header is left out altogether, which is how the tests ask for a 401.
    if (!token.empty()) headers.emplace("authorization", "Bearer " + token);
    auto r = client.Post(path, headers, body, type);
    Answer a;
    if (!r) {
      a.raw = "no answer: " + httplib::to_string(r.error());
      return a;
    }
    a.status = r->status;
    a.raw = r->body;
    // The last argument turns exceptions off: a body that is not JSON gives a discarded value,
    // which is not an object and so fails the check in ExpectRefused with the raw text shown.
    a.body = json::parse(r->body, nullptr, false);
    return a;
  }
  Answer PostForm(const std::string& path, const std::vector<std::pair<std::string, std::string>>& fields,
                  const std::string& token) {
    return Post(path, testing_support::FormEncode(fields), "application/x-www-form-urlencoded", token);
  }

  // Each call creates a new anonymous player and returns that player's token, so calling it twice
  // in a test gives two players with separate coins and items.
  std::string SignIn() {
    Answer a = PostForm(
        "/v1/auth/anonymous-signin",
        {{"countryCode", "GB"}, {"timeZoneName", "GMT"}, {"timeZoneOffsetInSeconds", "0"}, {"game_name", "Sprintvale"}},
        "");
    EXPECT_EQ(a.status, 200) << a.raw;
    return a.body["data"]["accessToken"];
  }
  // The numbers and the flag are strings so that a test can send malformed ones such as "1.5" or
  // "True". No report_id is sent, so two equal calls are two level ends and both are paid.
  Answer LevelEnd(const std::string& token, const std::string& items, const std::string& boss = "false",
                  const std::string& level = "12") {
    return PostForm(
        kLevelEnd, {{"game_id", kGameId}, {"level_no", level}, {"no_of_items", items}, {"is_boss_level", boss}}, token);
  }
  // The price is what the player believes the item costs. The server compares it with the
  // catalogue and does not charge it as given: 2999 for an item of 3000 is refused.
  Answer Buy(const std::string& token, int price, const std::string& type, const std::string& name) {
    return PostForm(
        kConsume,
        {{"game_id", kGameId}, {"deduct_coins", std::to_string(price)}, {"item_type", type}, {"item_name", name}},
        token);
  }
  // Returns the profile's data object, or null when there was no answer, so that a comparison with
  // expected items fails instead of crashing.
  json Profile(const std::string& token) {
    httplib::Client client("127.0.0.1", server_->Port());
    auto r = client.Get("/v1/profile/get-profile-details", {{"authorization", "Bearer " + token}});
    return r ? json::parse(r->body, nullptr, false)["data"] : json();
  }
  // Gives -1 when there was no answer, a value that no expected balance in these tests equals.
  int Balance(const std::string& token) {
    httplib::Client client("127.0.0.1", server_->Port());
    auto r = client.Get("/v1/profile/get-profile-details", {{"authorization", "Bearer " + token}});
    if (!r) return -1;
    return json::parse(r->body)["data"]["coinsList"]["Sprintvale_coins"];
  }

  // Checks the shape shared by refusals: error is true, data is present and message is a string.
  // The message text is compared only when the caller passes one. The fatal check on the body ends
  // this helper, not the calling test.
  static void ExpectRefused(const Answer& a, int status, const std::string& message = "") {
    EXPECT_EQ(a.status, status) << a.raw;
    ASSERT_TRUE(a.body.is_object()) << a.raw;
    EXPECT_EQ(a.body["error"], true) << a.raw;
    EXPECT_TRUE(a.body.contains("data") && a.body["message"].is_string()) << a.raw;
    if (!message.empty()) EXPECT_EQ(a.body["message"], message);
  }

  std::filesystem::path dir_;
  std::unique_ptr<ServerProcess> server_;
};

TEST_F(ShopEndToEnd, ALevelEndPaysItsItemsTimesTheRulesAndChecksItsFields) {
  const std::string me = SignIn();
  // 12 items x 1.5 = 18, x 2 on a boss level = 36.
  Answer boss = LevelEnd(me, "12", "true");
  ASSERT_EQ(boss.status, 200) << boss.raw;
  EXPECT_EQ(boss.body["data"]["added_coins"], 36);
  EXPECT_EQ(boss.body["data"]["coins"], 36);
  EXPECT_EQ(boss.body["data"]["multiplier"], 1.5);
  EXPECT_EQ(boss.body["data"]["boss_multiplier"], 2.0);
  Answer plain = LevelEnd(me, "7", "false");
  EXPECT_EQ(plain.body["data"]["added_coins"], 10) << "7 x 1.5 = 10.5, truncated";
  EXPECT_EQ(plain.body["data"]["boss_multiplier"], 0.0);
  EXPECT_EQ(plain.body["data"]["coins"], 46);

  // Each row spoils one field and leaves the other two valid, so a refusal can be put down to that
  // field. The flag must be exactly "true" or "false" in lower case, 100001 is one over the
  // configured max_items, and level 0 is too low.
  struct Case {
    std::string items, boss, level;
  } bad[] = {{"12", "True", "1"},      {"12", "1", "1"},     {"-1", "false", "1"}, {"1.5", "false", "1"},
             {"100001", "false", "1"}, {"12", "false", "0"}, {"12", "false", "x"}, {"", "false", "1"}};
  for (const auto& c : bad) {
    SCOPED_TRACE(c.items + " " + c.boss + " " + c.level);
    ExpectRefused(LevelEnd(me, c.items, c.boss, c.level), 400);
  }
  ExpectRefused(LevelEnd("", "12"), 401);
  // The balance is still 36 + 10 = 46, so none of the refused reports was paid before its fields
  // were checked.
  EXPECT_EQ(Balance(me), 46) << "refusals change nothing";
}

TEST_F(ShopEndToEnd, APurchaseChargesTheCataloguesPriceOnceAndRefusesWhatItCannotSell) {
  const std::string me = SignIn();
  // 4000 items x 1.5 on a plain level.
  ASSERT_EQ(LevelEnd(me, "4000").status, 200);  // 6000 coins
  ASSERT_EQ(Balance(me), 6000);

  // The refusals differ in cause: a price one coin off, an unknown name, a known name under the
  // wrong type, a correct price beyond the 6000 coins held, a negative price, and no token. The
  // negative price gets a 400 for its form, where the wrong but well-formed 2999 gets a 409.
  ExpectRefused(Buy(me, 2999, "skin", "Chocolate Bear"), 409, "This price has changed. Please open the shop again.");
  ExpectRefused(Buy(me, 3000, "skin", "Dragon Bear"), 404, "This item is not in the shop.");
  ExpectRefused(Buy(me, 3000, "Glasses", "Chocolate Bear"), 404);
  ExpectRefused(Buy(me, 15000, "skin", "Rocket Skin"), 409, "Not enough coins");
  ExpectRefused(Buy(me, -5, "skin", "Chocolate Bear"), 400);
  ExpectRefused(Buy("", 3000, "skin", "Chocolate Bear"), 401);
  EXPECT_EQ(Balance(me), 6000) << "refused purchases change nothing";

  Answer bought = Buy(me, 3000, "skin", "Chocolate Bear");
  ASSERT_EQ(bought.status, 200) << bought.raw;
  EXPECT_EQ(bought.body["error"], false);
  EXPECT_EQ(bought.body["data"]["coins"], 3000);
  // Every change of the coins moves the balance's version on, so the game
  // can tell this answer from an older race report's.
  const auto versionOf = [](const Answer& a) { return a.body["data"].value("balance_version", -1); };
  // A missing balance_version reads as -1, so the check that it is above 0 also proves that the
  // field was sent.
  const int boughtVersion = versionOf(bought);
  EXPECT_GT(boughtVersion, 0) << bought.raw;
  // A purchase whose answer was lost is sent again: it is owned, so free.
  Answer again = Buy(me, 3000, "skin", "Chocolate Bear");
  ASSERT_EQ(again.status, 200) << again.raw;
  EXPECT_EQ(again.body["data"]["coins"], 3000);
  EXPECT_EQ(versionOf(again), boughtVersion) << "nothing changed";
  // Power-ups are counted: each one is charged.
  Answer shield = Buy(me, 1000, "Powerup", "Shield");
  EXPECT_EQ(shield.body["data"]["coins"], 2000);
  EXPECT_EQ(versionOf(shield), boughtVersion + 1);
  EXPECT_EQ(Buy(me, 1000, "Powerup", "Shield").body["data"]["coins"], 1000);
  // 2000 coins against the 1000 left after the skin and two shields.
  Answer hat = Buy(me, 2000, "Hat", "Cap");
  ExpectRefused(hat, 409, "Not enough coins");
  // A price of 0 is still a real purchase: "No Hat" appears among the owned items in the profile
  // below.
  EXPECT_EQ(Buy(me, 0, "Hat", "No Hat").body["data"]["coins"], 1000) << "a free item costs nothing";
  EXPECT_EQ(Balance(me), 1000);

  // The new player has no coins, and the first player's skin does not count as owned here.
  // Otherwise the answer would be a free 200.
  const std::string other = SignIn();
  ExpectRefused(Buy(other, 3000, "skin", "Chocolate Bear"), 409, "Not enough coins");

  // The profile carries what each player owns, in the order it was bought,
  // and the power-ups bought; a repeat and a refusal add nothing.
  EXPECT_EQ(Profile(me)["items"]["Sprintvale"],
            json::parse(R"({"owned":[{"type":"skin","name":"Chocolate Bear"},{"type":"Hat","name":"No Hat"}],)"
                        R"("powerUps":{"Shield":2}})"));
  EXPECT_EQ(Profile(other)["items"]["Sprintvale"], json::parse(R"({"owned":[],"powerUps":{}})"));
}

TEST_F(ShopEndToEnd, ALevelEndWithAReportIdIsPaidOnceAndARepeatGetsTheFirstAnswer) {
  const std::string me = SignIn();
  // Like LevelEnd but with a report_id, and with a boss level fixed, so 12 items pay 36 each time
  // they are counted.
  auto levelEnd = [&](const std::string& token, const std::string& items, const std::string& id) {
    return PostForm(
        kLevelEnd,
        {{"game_id", kGameId}, {"level_no", "3"}, {"no_of_items", items}, {"is_boss_level", "true"}, {"report_id", id}},
        token);
  };
  Answer first = levelEnd(me, "12", "level-end_1");
  ASSERT_EQ(first.status, 200) << first.raw;
  EXPECT_EQ(first.body["data"]["added_coins"], 36);
  ASSERT_EQ(LevelEnd(me, "2").status, 200);  // +3, no id: paid as before
  Answer repeat = levelEnd(me, "12", "level-end_1");
  ASSERT_EQ(repeat.status, 200) << repeat.raw;
  // The balance is 39 by now, yet the repeat must still say 36 coins. It returns the stored first
  // answer and does not build a new one from the current balance.
  EXPECT_EQ(repeat.body, first.body) << "the first answer, members and all";
  // 36 for the first report and 3 for the plain one (2 x 1.5), with nothing for the repeat. The
  // second id then adds 36 to reach 75.
  EXPECT_EQ(Balance(me), 39) << "paid once";
  EXPECT_EQ(levelEnd(me, "12", "level-end_2").body["data"]["coins"], 75) << "another id is another level end";

  // The id is the player's own: another child's same id is its own level end.
  const std::string other = SignIn();
  EXPECT_EQ(levelEnd(other, "12", "level-end_1").body["data"]["coins"], 36);

  // An id that is sent but empty is refused, unlike a report with no report_id field at all, which
  // is paid. The others break the allowed characters or, at 65 characters, the length.
  for (const std::string& bad : std::vector<std::string>{"", "has space", "semi;colon", std::string(65, 'a')}) {
    SCOPED_TRACE(bad);
    ExpectRefused(levelEnd(me, "12", bad), 400);
  }
  EXPECT_EQ(Balance(me), 75) << "refusals change nothing";

  // An id a coin report already used is not a level end's.
  Answer question = Post("/economy/gdh/calculate-coins",
                         json{{"game_id", kGameId},
                              {"game_state", "endOfQuestion"},
                              {"is_correct_answer", true},
                              {"report_id", "coin-report_1"}}
                             .dump(),
                         "application/json", me);
  ASSERT_EQ(question.status, 200) << question.raw;
  // Read after the question rather than assumed, since only the lack of a further change matters
  // here, not what a question pays.
  const int afterQuestion = Balance(me);
  ExpectRefused(levelEnd(me, "12", "coin-report_1"), 409);
  EXPECT_EQ(Balance(me), afterQuestion);
}

TEST_F(ShopEndToEnd, SixtyFourPurchasesAtOnceNeverTakeMoreThanTheBalance) {
  const std::string me = SignIn();
  ASSERT_EQ(LevelEnd(me, "10000").status, 200);  // 15000 coins
  const int start = Balance(me);
  ASSERT_EQ(start, 15000);
  struct Item {
    int price;
    std::string type, name;
  };
  // The 64 threads take these in turn, so the first four are asked for 13 times and the last 12
  // times. Charging 13 of each power-up and one of each other item would cost 32500 + 7500 = 40000
  // coins, far beyond 15000, so some purchases must be refused.
  const std::vector<Item> items = {{1000, "Powerup", "Shield"},
                                   {1500, "Powerup", "Turbo Boots"},
                                   {3000, "skin", "Chocolate Bear"},
                                   {2000, "Hat", "Cap"},
                                   {2500, "Glasses", "Round Glasses"}};
  std::atomic<int> charged{0};
  std::atomic<int> accepted{0};
  std::atomic<int> refused{0};
  std::atomic<int> unanswered{0};
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  // One flag per entry of items, at the same index. The array's size must follow the list's.
  std::atomic<bool> owned[5] = {};
  for (int i = 0; i < 64; ++i) {
    // The index is captured by value because the loop goes on changing it while the threads run.
    // The rest is shared by reference and outlives the threads, which are joined below.
    threads.emplace_back([&, i] {
      const Item& item = items[static_cast<size_t>(i) % items.size()];
      Answer a = Buy(me, item.price, item.type, item.name);
      // An owned item asked for again also answers 200, but with another message. Such an answer
      // matches none of these branches and is deliberately left uncounted, as nothing was charged.
      if (a.status == 200 && a.body["message"] == "Purchased") {
        charged += item.price;
        ++accepted;
        // The exchange sets the flag and returns its old value in one step, so of two threads told
        // "Purchased" for the same item exactly one sees true and reports the double charge.
        if (item.type != "Powerup" && owned[static_cast<size_t>(i) % items.size()].exchange(true)) ++wrong;
      } else if (a.status == 409 && a.body["message"] == "Not enough coins") {
        ++refused;
      } else if (a.status == 0) {
        // A connection the loopback's listen queue dropped on a busy machine.
        ++unanswered;
      } else if (a.status != 200) {
        ++wrong;
        ADD_FAILURE() << "status " << a.status << ": " << a.raw;
      }
    });
  }
  // The counters are complete only after every thread has ended, so the joins must come before all
  // the checks.
  for (auto& t : threads) t.join();
  // The log is printed only when answers were lost, and cut to its last 3000 characters.
  if (unanswered.load() > 0) {
    const std::string log = server_->Stderr();
    std::cerr << "server log tail: " << log.substr(log.size() > 3000 ? log.size() - 3000 : 0) << "\n";
  }
  EXPECT_EQ(wrong.load(), 0) << "no errors, and an owned item is charged only once";
  EXPECT_GT(refused.load(), 0) << "the balance ran out";
  EXPECT_LE(unanswered.load(), 32) << "most purchases are answered";
  const int end = Balance(me);
  EXPECT_GE(end, 0);
  // What the server recorded as accepted, whatever reached the client.
  int recorded = 0, recordedPrices = 0;
  // The database is asked directly because a client without an answer cannot know whether it was
  // charged. The balance must match these rows in either case.
  recorded = std::stoi(server_testing::QueryText(*server_, "SELECT COUNT(*) FROM shop_purchases"));
  // SUM over no rows is NULL in SQL. COALESCE turns that into 0, so stoi gets a number.
  recordedPrices = std::stoi(server_testing::QueryText(*server_, "SELECT COALESCE(SUM(price), 0) FROM shop_purchases"));
  EXPECT_EQ(end, start - recordedPrices);
  // With every answer received, the clients' counts must match exactly. Otherwise each lost answer
  // may or may not have been a purchase: with 8 accepted and 3 unanswered, 8 to 11 rows are right.
  if (unanswered.load() == 0) {
    EXPECT_EQ(recorded, accepted.load());
    EXPECT_EQ(end, start - charged.load());
  } else {
    EXPECT_GE(recorded, accepted.load());
    EXPECT_LE(recorded, accepted.load() + unanswered.load());
  }
}

TEST_F(ShopEndToEnd, TokariAreForRegisteredPlayersAtTheConfiguredRates) {
  const std::string guest = SignIn();
  // The guest gets 15000 coins first, enough for the exchange, so the 403 comes from being
  // unregistered and not from a lack of coins.
  ASSERT_EQ(LevelEnd(guest, "10000").status, 200);
  ExpectRefused(PostForm(kExchange, {{"game_id", kGameId}, {"conversion_rate_id", "0"}}, guest), 403);

  const std::string me = SignIn();
  // Signing up with the anonymous token registers that same player, and the token stays valid for
  // the calls that follow.
  Answer reg = PostForm("/v1/auth/signup",
                        {{"email", "sam@example.com"},
                         {"username", "samracer"},
                         {"name", "Sam"},
                         {"password", "lion-mane-9"},
                         {"age", "11"},
                         {"game_name", "Sprintvale"},
                         {"referral_code", ""},
                         {"onboarding_reward", ""}},
                        me);
  ASSERT_EQ(reg.status, 200) << reg.raw;
  ASSERT_EQ(LevelEnd(me, "10000").status, 200);  // 15000 coins
  // The id must be a plain whole number naming a configured rate: "0.0" is refused although its
  // value is 0.
  for (const char* id : {"4", "-1", "x", "", "0.0"}) {
    SCOPED_TRACE(id);
    ExpectRefused(PostForm(kExchange, {{"game_id", kGameId}, {"conversion_rate_id", id}}, me), 400);
  }
  Answer first = PostForm(kExchange, {{"game_id", kGameId}, {"conversion_rate_id", "0"}}, me);
  ASSERT_EQ(first.status, 200) << first.raw;
  // The whole object is compared, so an extra member fails too. Rate 0 takes 10000 of the 15000
  // coins for 10 Tokari, and version 2 shows that the five refused ids did not move it.
  EXPECT_EQ(first.body["data"],
            json({{"coins", 5000},
                  {"tokari", 10},
                  {"added_tokari", 10},
                  {"deducted_coins", 10000},
                  {"balance_version", 2}}))
      << "the level end was the first change of the coins, the exchange the second";
  ExpectRefused(PostForm(kExchange, {{"game_id", kGameId}, {"conversion_rate_id", "0"}}, me), 409, "Not enough coins");
  EXPECT_EQ(Balance(me), 5000);
}

TEST_F(ShopEndToEnd, TheAdvertBonusIsPaidOncePerVerifiedLevelEnd) {
  const std::string me = SignIn();
  // The choice is passed as JSON, not as a number, so that the test can send a string, a fraction
  // or null.
  auto bonus = [&](json choice) {
    return Post(kBonus, json{{"game_id", kGameId}, {"user_choice", choice}}.dump(), "application/json", me);
  };
  // With no level end yet there is no bonus waiting, and the answer is the same as for one already
  // paid.
  ExpectRefused(bonus(1), 409, "This bonus has already been given.");
  ASSERT_EQ(LevelEnd(me, "10").status, 200);  // 15 coins
  // 0 and 4 lie just outside the three configured amounts. A refused choice must not use up the
  // waiting bonus, which the paid request below proves.
  for (json bad : {json(0), json(4), json("3"), json(2.5), json(nullptr)}) {
    SCOPED_TRACE(bad.dump());
    ExpectRefused(bonus(bad), 400);
  }
  Answer paid = bonus(3);
  ASSERT_EQ(paid.status, 200) << paid.raw;
  // 15 from the level end plus the third amount, 50.
  EXPECT_EQ(paid.body["data"]["coins"], 65);
  EXPECT_FALSE(paid.body["data"].contains("tokari")) << "no advert watched, no Tokari";
  ExpectRefused(bonus(3), 409);
  EXPECT_EQ(Balance(me), 65);

  // A watched advert's Tokari come with the next level end's bonus, once.
  auto watched = [&](json flag) {
    return Post(kBonus, json{{"game_id", kGameId}, {"user_choice", 1}, {"advert_watched", flag}}.dump(),
                "application/json", me);
  };
  ASSERT_EQ(LevelEnd(me, "10").status, 200);  // 80 coins
  // The flag must be a real boolean, and this refusal also leaves the bonus waiting for the next
  // request.
  ExpectRefused(watched("yes"), 400);
  Answer withTokari = watched(true);
  ASSERT_EQ(withTokari.status, 200) << withTokari.raw;
  // 80 plus 10 for choice 1. The 50 Tokari are a separate reward and not the 50 coins of choice 3.
  EXPECT_EQ(withTokari.body["data"]["coins"], 90);
  EXPECT_EQ(withTokari.body["data"]["tokari"], 50);
  ExpectRefused(watched(true), 409);
  EXPECT_EQ(Profile(me)["orvanes"], 50) << "paid once, and kept by the server";
}

}  // namespace
