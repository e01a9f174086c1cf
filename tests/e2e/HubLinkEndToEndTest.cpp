// The hub's links in the real game, headless: an address reaches the system's
// opener only after a right answer to the grown-up check.
#include <gtest/gtest.h>

#include <string>

#include "e2e/GameProcess.h"
#include "support/TestWorld.h"

namespace {

using Json = e2e::GameProcess::Json;

// "7 + 5 =" -> 12.
int SumOf(const std::string& question) {
  int a = 0, b = 0;
  // A question in another form fails the test without stopping it, and a number that wasn't read
  // counts as 0.
  EXPECT_EQ(std::sscanf(question.c_str(), "%d + %d =", &a, &b), 2) << question;
  return a + b;
}

TEST(HubLinkEndToEnd, AGameOpensOnlyAfterARightAnswerAWrongOneOrACancelOpensNothing) {
  const auto root = testing_support::MakeTempDir("hub-link");
  // The data folder sits one level below root, so the game's standard error, written beside it as
  // data.err, is removed with root at the end.
  e2e::GameProcess game(root / "data", {"--offline", "--seed", "3"});
  ASSERT_TRUE(game.Start());
  // Sends the lines, then reads the state through a `dump` queued behind them; a missing dump
  // fails the test and gives a null document.
  auto openedAfter = [&game](const std::vector<std::string>& lines) {
    for (const auto& l : lines) game.Send(l);
    auto dump = game.Dump();
    EXPECT_TRUE(dump.has_value()) << game.StderrTail();
    return dump.value_or(Json());
  };
  Json s = openedAfter({"until /menu/playInteractable true 30", "click Games", "until /hub/shown true 5",
                        "click \"Number Ninja\"", "click Open", "until /gate/shown true 5"});
  ASSERT_EQ(s["hub"]["detail"]["game"], "Number Ninja") << s["hub"].dump();
  EXPECT_EQ(s["platform"]["openedUrls"], Json::array()) << "the check comes first";
  const int sum = SumOf(s["gate"]["question"].get<std::string>());

  // One above the sum is wrong for any question: 7 + 5 gets 13.
  s = openedAfter({"fill Answer " + std::to_string(sum + 1), "click Check", "wait 0.2"});
  EXPECT_EQ(s["platform"]["openedUrls"], Json::array()) << "a wrong answer";
  EXPECT_EQ(s["gate"]["shown"], true) << "the check stays to be tried again";

  s = openedAfter({"click \"Not now\"", "wait 0.2"});
  EXPECT_EQ(s["gate"]["shown"], false);
  EXPECT_EQ(s["platform"]["openedUrls"], Json::array()) << "a cancel";

  // The sum is read afresh, so the test doesn't rely on the same question coming back.
  s = openedAfter({"click Open", "until /gate/shown true 5"});
  const int again = SumOf(s["gate"]["question"].get<std::string>());
  s = openedAfter({"fill Answer " + std::to_string(again), "click Check", "wait 0.2"});
  EXPECT_EQ(s["gate"]["shown"], false);
  // Comparing the whole list also proves that the address was opened just once.
  EXPECT_EQ(s["platform"]["openedUrls"], (Json{"https://play.example.org/store/apps/number-ninja"}));
  EXPECT_EQ(game.Finish(), 0) << game.StderrTail();
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}

}  // namespace
