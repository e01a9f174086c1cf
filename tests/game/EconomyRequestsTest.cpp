// The economy's three requests (a level end's coins, a purchase, a Tokari
// exchange), the Tokari packages and the count-up, on a scripted transport.
#include <gtest/gtest.h>

#include <algorithm>

#include "EconomyTestSupport.h"
#include "engine/core/Application.h"
#include "engine/ui/Text.h"
#include "ui/economy/Config.h"
#include "ui/economy/ConsumeCoins.h"
#include "ui/economy/TokariAnimation.h"
#include "ui/economy/TokariExchange.h"
#include "ui/economy/TokariPackage.h"
#include "ui/economy/VerifyCoins.h"

namespace {

using economy_test::Answer;
using namespace Orvane::Common::UI;
using Orvane::Common::PersistentStorage::PrefsManager;

// Drives the coin and Tokari requesters on a transport that hands out queued answers and records
// what was sent. The fixture adds the service paths, gives the requesters one shared path table
// and token holder, and hangs them on the controller. An online test queues its answers first,
// calls a requester, then runs frames so the callbacks arrive, and compares the recorded forms
// with the answers received. The last test leaves the requesters aside and plays the count-up
// against the clock.
const std::string kVerifyUrl = "https://api.test/v1/economy/calculate-coins";
const std::string kConsumeUrl = "https://api.test/v1/economy/coins-consumption";
const std::string kExchangeUrl = "https://api.test/v2/economy/exchange-tokari";

// The form a request sent, as name=value pairs in order.
std::vector<std::pair<std::string, std::string>> FormOf(const engine::TransportRequest& r) {
  std::vector<std::pair<std::string, std::string>> out;
  size_t start = 0;
  // An empty body gives no pairs at all, not one empty pair. The <= lets a body that ends in '&'
  // yield a last, empty part, since substr at the very end is still valid. For "a=1&b" the first
  // part ends at 3, start moves to 4, and "b" is the last part.
  while (start <= r.body.size() && !r.body.empty()) {
    size_t amp = r.body.find('&', start);
    std::string part = r.body.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
    size_t eq = part.find('=');
    // Split at the first '=', so a value may hold more of them; a part without one becomes a name
    // with an empty value. Nothing is percent-decoded, so tests compare values in the form in
    // which they were sent.
    out.emplace_back(part.substr(0, eq), eq == std::string::npos ? "" : part.substr(eq + 1));
    if (amp == std::string::npos) break;
    start = amp + 1;
  }
  return out;
}

// Adds the requesters to the signed-in world of the base fixture. All of them share one token
// holder, so a single SignIn call changes what each of them sees.
class EconomyRequests : public economy_test::EconomyTest {
 protected:
  void SetUp() override {
    // Must come first: it loads the settings and creates the world, hc and holder that the lines
    // below use.
    EconomyTest::SetUp();
    Config::commonConfig.game_id = economy_test::kGameId;
    // The settings text lists only the configuration and profile paths, so the economy paths are
    // appended here, under the ids the requesters define.
    api = Orvane::Common::API::APIDataSO::FromSettings();
    for (const auto& [id, url] :
         {std::pair{VerifyCoins::COINS_API_ID, kVerifyUrl}, std::pair{ConsumeCoins::COINS_API_ID, kConsumeUrl},
          std::pair{TokariExchange::TOKARI_API_ID, kExchangeUrl}}) {
      api->networkAPI.paths.push_back({id, url, Orvane::Common::API::HTTPMethods::Post});
    }
    // Make runs this inside its build scope, so the path table and token holder are in place
    // before the component wakes.
    auto wire = [this](EconomyRequester& r) {
      r.apiData = api;
      r.authenticationToken = holder;
    };
    verify = Make<VerifyCoins>("Verify", wire);
    consume = Make<ConsumeCoins>("Consume", wire);
    exchange = Make<TokariExchange>("Exchange", wire);
    hc->verifyCoins = verify;
    hc->consumeCoins = consume;
    hc->tokariExchange = exchange;
    // Fixes the network state, so the results don't depend on the machine that runs the tests.
    engine::Application::SetReachabilityOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    Frames(1);
  }
  void TearDown() override {
    // The override is set through a static call and outlives the fixture; left in place, it would
    // reach the tests that run next.
    engine::Application::ClearReachabilityOverride();
    EconomyTest::TearDown();
  }

  std::shared_ptr<Orvane::Common::API::APIDataSO> api;
  VerifyCoins* verify = nullptr;
  ConsumeCoins* consume = nullptr;
  TokariExchange* exchange = nullptr;
};

// Both calls go out before a frame runs, so two requests are pending at once and each must find
// its own callback.
TEST_F(EconomyRequests, ALevelEndSendsDecimalTextsAndLowerCaseBooleansAndPassesTheAnswerOn) {
  transport->EnqueuePost(
      kVerifyUrl,
      Answer::Json(
          R"({"error":false,"message":"ok","data":{"coins":140,"multiplier":1.5,"added_coins":36,"boss_multiplier":2}})"));
  // Queued for the same address as the one above; answers are handed out in order, so the level 12
  // call gets 36 added coins and the level 3 call gets a balance of 150.
  transport->EnqueuePost(
      kVerifyUrl,
      Answer::Json(
          R"({"error":false,"message":"ok","data":{"coins":150,"multiplier":1.5,"added_coins":10,"boss_multiplier":0}})"));
  std::vector<Coin> answers;
  verify->CalculateCoins(12, 7, true, [&](const Coin& c) { answers.push_back(c); });
  verify->CalculateCoins(3, 0, false, [&](const Coin& c) { answers.push_back(c); });
  Frames(5);
  ASSERT_EQ(transport->requests().size(), 2u);
  using Form = std::vector<std::pair<std::string, std::string>>;
  Form first = FormOf(transport->requests()[0]);
  Form second = FormOf(transport->requests()[1]);
  ASSERT_EQ(first.size(), 5u);
  ASSERT_EQ(second.size(), 5u);
  // Each level end carries an id of its own, so a repeat of it is paid once.
  EXPECT_EQ(first[4].first, "report_id");
  // The id differs from call to call, so only its length and its difference from the other one can
  // be checked.
  EXPECT_EQ(first[4].second.size(), 32u);
  EXPECT_EQ(second[4].first, "report_id");
  EXPECT_NE(first[4].second, second[4].second);
  // With the changing id removed, the other four fields can be compared exactly, order included.
  first.pop_back();
  EXPECT_EQ(
      first,
      (Form{{"game_id", economy_test::kGameId}, {"level_no", "12"}, {"no_of_items", "7"}, {"is_boss_level", "true"}}));
  EXPECT_EQ(second[3], (std::pair<std::string, std::string>{"is_boss_level", "false"}));
  const auto& headers = transport->requests()[0].headers;
  EXPECT_NE(std::find(headers.begin(), headers.end(),
                      std::pair<std::string, std::string>{"authorization", "Bearer access-1"}),
            headers.end());
  ASSERT_EQ(answers.size(), 2u) << "each request keeps its own callback";
  EXPECT_EQ(answers[0].added_coins, 36);
  EXPECT_EQ(answers[0].boss_multiplier, 2.0f);
  EXPECT_EQ(answers[1].coins, 150);
}

// The requests column tells where a case stops: 0 means the call gives up before sending, 1 means
// it was sent and then refused or left without an answer. The caller sees the same result either
// way.
TEST_F(EconomyRequests, EveryFailedLevelEndAnswersTheAllZeroCoin) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    size_t requests;
  } cases[] = {
      {"no network", [] { engine::Application::SetReachabilityOverride(engine::NetworkReachability::NotReachable); },
       0},
      {"no token", [this] { SignIn(""); }, 0},
      {"refused",
       [this] { transport->EnqueuePost(kVerifyUrl, Answer::Json(R"({"error":true,"message":"no","data":{}})")); }, 1},
      {"no answer", [this] { transport->EnqueuePost(kVerifyUrl, Answer::ConnectionFailure()); }, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Empties the record left by the previous case, so the count below belongs to this case alone.
    transport->ClearRecord();
    c.arrange();
    int calls = 0;
    // Starts with ones, so IsFailure can only hold if the callback really delivered the zeros.
    Coin got{1, 1, 1, 1};
    verify->CalculateCoins(4, 3, false, [&](const Coin& coin) {
      ++calls;
      got = coin;
    });
    Frames(5);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(got.IsFailure());
    EXPECT_EQ(transport->requests().size(), c.requests);
    // Puts network and sign-in back whatever the case changed; otherwise "refused" would inherit
    // the missing network or token and send nothing.
    engine::Application::SetReachabilityOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    SignIn("access-1");
  }
}

TEST_F(EconomyRequests, APurchasePassesTheServicesMessageOrTheErrorPayloadsThrough) {
  transport->EnqueuePost(kConsumeUrl, Answer::Json(R"({"error":false,"message":"Purchased","data":{"coins":700}})"));
  // Here data is a string instead of an object, and the status is 409; the service's message must
  // still reach the caller.
  transport->EnqueuePost(kConsumeUrl,
                         Answer::Json(R"({"error":true,"message":"Not enough coins","data":"not_enough_coins"})", 409));
  transport->EnqueuePost(kConsumeUrl, Answer::Json(R"({"error":true,"message":"Sold out today","data":{}})"));
  transport->EnqueuePost(kConsumeUrl, Answer::ConnectionFailure());
  std::vector<ConsumeCoinsReturnData> answers;
  for (int i = 0; i < 4; ++i) {
    consume->DeductCoins(300, "skin", "Snow Bear", [&](const ConsumeCoinsReturnData& a) { answers.push_back(a); });
  }
  Frames(5);
  ASSERT_EQ(answers.size(), 4u);
  EXPECT_FALSE(answers[0].error);
  EXPECT_EQ(answers[0].data.coins, 700);
  EXPECT_TRUE(answers[1].error);
  EXPECT_EQ(answers[1].message, "Not enough coins");
  EXPECT_EQ(answers[2].message, "Sold out today");
  // The empty data object carries no balance, so coins stays 0.
  EXPECT_EQ(answers[2].data.coins, 0);
  EXPECT_TRUE(answers[3].error);
  // With no connection there is no service message to pass on, so only the presence of some text
  // is checked, not its wording.
  EXPECT_FALSE(answers[3].message.empty());
  using Form = std::vector<std::pair<std::string, std::string>>;
  // The space in "Snow Bear" travels as %20, and FormOf leaves it encoded.
  EXPECT_EQ(FormOf(transport->requests()[0]), (Form{{"game_id", economy_test::kGameId},
                                                    {"deduct_coins", "300"},
                                                    {"item_type", "skin"},
                                                    {"item_name", "Snow%20Bear"}}));

  // Without a sign-in nothing is sent, and the caller still hears.
  SignIn("");
  // Drops the four requests recorded above, so the emptiness check speaks only of the call made
  // without a token.
  transport->ClearRecord();
  answers.clear();
  consume->DeductCoins(300, "skin", "Snow Bear", [&](const ConsumeCoinsReturnData& a) { answers.push_back(a); });
  Frames(3);
  EXPECT_TRUE(transport->requests().empty());
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_TRUE(answers[0].error);
}

// The first purchase takes 500 to 200; the second also asks for 300, is refused, and must leave
// the stored 200 untouched. The refusal uses the same wording as the service's answer in the test
// above.
TEST_F(EconomyRequests, OfflineAPurchaseIsChargedOnTheDevice) {
  HCUIManager::IsOfflineVersion = true;
  PrefsManager::SetCoins(500);
  std::vector<ConsumeCoinsReturnData> answers;
  consume->DeductCoins(300, "Powerup", "Shield", [&](const ConsumeCoinsReturnData& a) { answers.push_back(a); });
  consume->DeductCoins(300, "Powerup", "Shield", [&](const ConsumeCoinsReturnData& a) { answers.push_back(a); });
  Frames(2);
  EXPECT_TRUE(transport->requests().empty());
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0].data.coins, 200);
  EXPECT_TRUE(answers[1].error);
  EXPECT_EQ(answers[1].message, "Not enough coins");
  EXPECT_EQ(PrefsManager::Coins(), 200);
}

// SetData takes the coins first and the Tokari second, so {500, 10} reads "10 Tokari" for "500".
TEST_F(EconomyRequests, APackageShowsItsRateSendsItsSlotAndTreatsFourZerosAsFailure) {
  auto* package = Make<TokariPackage>("Package 0", [](TokariPackage&) {});
  package->tokariText = world->CreateGameObject("Tokari")->AddComponent<engine::Text>();
  package->coinsText = world->CreateGameObject("Coins")->AddComponent<engine::Text>();
  package->SetData({500, 10});
  EXPECT_EQ(package->tokariText->text, "10 Tokari");
  EXPECT_EQ(package->coinsText->text, "500");

  // The service reports no error here, yet all four numbers are zero; IsFailure goes by the
  // numbers, so the caller must treat it as failed.
  transport->EnqueuePost(
      kExchangeUrl,
      Answer::Json(
          R"({"error":false,"message":"ok","data":{"coins":0,"tokari":0,"added_tokari":0,"deducted_coins":0}})"));
  transport->EnqueuePost(
      kExchangeUrl,
      Answer::Json(
          R"({"error":false,"message":"ok","data":{"coins":100,"tokari":25,"added_tokari":10,"deducted_coins":500}})"));
  std::vector<Tokari> answers;
  exchange->ExchangeTokari("0", [&](const Tokari& t) { answers.push_back(t); });
  exchange->ExchangeTokari("0", [&](const Tokari& t) { answers.push_back(t); });
  Frames(5);
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_TRUE(answers[0].IsFailure());
  EXPECT_FALSE(answers[1].IsFailure());
  EXPECT_EQ(FormOf(transport->requests()[0]), (std::vector<std::pair<std::string, std::string>>{
                                                  {"game_id", economy_test::kGameId}, {"conversion_rate_id", "0"}}));
  SignIn("");
  answers.clear();
  exchange->ExchangeTokari("0", [&](const Tokari& t) { answers.push_back(t); });
  // No frame has run since the call: without a token the callback fires before ExchangeTokari
  // returns.
  ASSERT_EQ(answers.size(), 1u) << "no sign-in: the caller hears the failure";
  EXPECT_TRUE(answers[0].IsFailure());
}

TEST_F(EconomyRequests, TheCountUpShowsTheOldBalanceInFlightAndTheNewOneAtTheEnd) {
  // Play builds its object from this template, so the texts the test reads must be created and
  // assigned here.
  TokariAnimation::Template = {
      "Tokari Animation", [](engine::GameObject& go) {
        auto* a = go.AddComponent<TokariAnimation>();
        a->buxText = go.world().CreateGameObject("Bux", go.transform())->AddComponent<engine::Text>();
        a->coinsToAddText = go.world().CreateGameObject("Add", go.transform())->AddComponent<engine::Text>();
      }};
  // The balance before the gain; the count-up should go from 40 to 40 + 10 = 50.
  PrefsManager::SetTokari(40);
  bool finished = false;
  TokariAnimation* a = TokariAnimation::Play(
      10, [&] { finished = true; }, /*skipCoinsAnimation=*/false, 0, 0);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->coinsToAddText->text, "+ 10");
  // The text is already filled in but stays hidden until the flight is over.
  EXPECT_FALSE(a->coinsToAddText->gameObject()->activeSelf());
  Seconds(2.0);
  EXPECT_EQ(a->buxText->text, "40") << "during the flight";
  // 2.6 seconds in: the new balance and the "+ 10" are up, but the end callback is still to come.
  // It must have fired by 4.2 seconds.
  Seconds(0.6);
  EXPECT_EQ(a->buxText->text, "50");
  EXPECT_TRUE(a->coinsToAddText->gameObject()->activeSelf());
  EXPECT_FALSE(finished);
  Seconds(1.6);
  EXPECT_TRUE(finished);
}

}  // namespace
