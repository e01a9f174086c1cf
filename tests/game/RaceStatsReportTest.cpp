// The race records a registered player's device sends to the backend: once
// each, again after a lost answer, never for a guest.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/api/WebRequest.h"
#include "game/progress/RaceStatsBook.h"
#include "game/progress/RaceStatsReporter.h"
#include "tests/game/OnlineTestSupport.h"

namespace {

using online_test::Answer;
// Runs the race-record reporter against a scripted transport and checks two things: what was
// posted to this address and whether the book marks the record as sent. Each test signs a player
// in, stores a record, queues the backend's answer and only then starts the sending, after which a
// few frames let the answer arrive. The mark decides about resending: an unsent record goes out
// again with the next sending, a marked one does not.
constexpr const char* kUrl = "http://backend.test/v1/progress/race-stats";

class RaceStatsReportTest : public online_test::OnlineTest {
 protected:
  // Signing in gives a token whose registered flag is then set as the test needs. t is a copy, so
  // the change counts only once SetToken hands it back.
  Orvane::Common::UI::WebRequest* Web(bool registered) {
    auto* token = SignIn("access-7");
    auto t = token->token();
    t.isRegisteredUser = registered;
    token->SetToken(t);
    auto* web = world->CreateGameObject("Web")->AddComponent<Orvane::Common::UI::WebRequest>();
    web->authenticationToken = token;
    return web;
  }
  // Records differ only in their id, so the id alone shows which one was posted.
  static RaceRecord Record(const std::string& id) {
    RaceRecord r;
    r.report_id = id;
    r.kind = "race";
    r.played_at = 1767000000;
    r.wpm = 20;
    r.accuracy = 1;
    r.keys = {{"a", true, 150}};
    return r;
  }
  // Counts posts since the start of the test, not since the last call, and leaves out requests to
  // other addresses. The comparison adds 1 or 0.
  int Posts() const {
    int n = 0;
    for (const auto& r : transport->requests()) n += r.url == kUrl;
    return n;
  }
};

TEST_F(RaceStatsReportTest, ARecordGoesWithTheBearerTokenAndIsKeptUntilConfirmed) {
  auto* web = Web(true);
  RaceStatsBook::Add(Record("r1"));
  transport->EnqueuePost(kUrl, Answer::ConnectionFailure());
  RaceStatsReporter::SendWaiting(web);
  Frames(3);
  ASSERT_EQ(Posts(), 1);
  EXPECT_EQ(Header(transport->lastRequest(), "authorization"), "Bearer access-7");
  EXPECT_EQ(nlohmann::json::parse(transport->lastRequest().body)["report_id"], "r1");
  // A failed connection says nothing about whether the record arrived, so it stays unsent.
  // Repeating it under the same id lets both posts be recognised as one race.
  EXPECT_FALSE(RaceStatsBook::All().at(0).sent);

  // The same report again, the same id; now confirmed.
  transport->EnqueuePost(kUrl, Answer::Json(R"({"error":false,"data":{}})"));
  RaceStatsReporter::SendWaiting(web);
  Frames(3);
  ASSERT_EQ(Posts(), 2);
  EXPECT_EQ(nlohmann::json::parse(transport->lastRequest().body)["report_id"], "r1");
  EXPECT_TRUE(RaceStatsBook::All().at(0).sent);
  // No answer is queued this time: a confirmed record must not cause a request, so the count stays
  // at 2.
  RaceStatsReporter::SendWaiting(web);
  Frames(3);
  EXPECT_EQ(Posts(), 2);
}

TEST_F(RaceStatsReportTest, AGuestsRecordsStayOnTheDevice) {
  auto* web = Web(false);
  RaceStatsBook::Add(Record("g1"));
  RaceStatsReporter::SendWaiting(web);
  Frames(3);
  EXPECT_EQ(Posts(), 0);
  // The record is kept and stays unsent, so being a guest does not use it up.
  EXPECT_FALSE(RaceStatsBook::All().at(0).sent);
}

TEST_F(RaceStatsReportTest, ARefusalForGoodStopsTheResendingButKeepsTheRecord) {
  auto* web = Web(true);
  RaceStatsBook::Add(Record("bad"));
  transport->EnqueuePost(kUrl, Answer::Json(R"({"error":true,"data":"invalid_keys"})", 400));
  RaceStatsReporter::SendWaiting(web);
  Frames(3);
  ASSERT_EQ(Posts(), 1);
  ASSERT_EQ(RaceStatsBook::All().size(), 1u);
  // Here sent means that nothing more is to be done, not that the backend accepted the race. A 400
  // would come back on every try, so the record leaves the queue but stays in the book.
  EXPECT_TRUE(RaceStatsBook::All().at(0).sent);
}

// The server's "too many at once" is no refusal of the race: it stays and
// goes again, under its id, with the next record.
TEST_F(RaceStatsReportTest, TooManyAtOnceKeepsTheRecordForTheNextSending) {
  auto* web = Web(true);
  RaceStatsBook::Add(Record("r1"));
  transport->EnqueuePost(
      kUrl, Answer::Json(R"({"error":true,"message":"Too many races at once.","data":"too_many_reports"})", 429));
  RaceStatsReporter::SendWaiting(web);
  Frames(3);
  ASSERT_EQ(Posts(), 1);
  ASSERT_EQ(RaceStatsBook::All().size(), 1u);
  EXPECT_FALSE(RaceStatsBook::All().at(0).sent);

  // Two answers are needed, one for the waiting r1 and one for the new r2.
  transport->EnqueuePost(kUrl, Answer::Json(R"({"error":false,"data":{}})"));
  transport->EnqueuePost(kUrl, Answer::Json(R"({"error":false,"data":{}})"));
  // Keep stores the record and starts the sending by itself, so no SendWaiting call follows.
  RaceStatsReporter::Keep(Record("r2"));
  Frames(3);
  std::vector<std::string> sent;
  for (const auto& r : transport->requests())
    if (r.url == kUrl) sent.push_back(nlohmann::json::parse(r.body)["report_id"]);
  // The search skips the first post, which was r1's refused try. That post exists because of the
  // assertion on Posts() above, so begin() + 1 is valid.
  EXPECT_NE(std::find(sent.begin() + 1, sent.end(), "r1"), sent.end()) << "r1 sent again";
  ASSERT_EQ(RaceStatsBook::All().size(), 2u);
  EXPECT_TRUE(RaceStatsBook::All().at(0).sent);
  EXPECT_TRUE(RaceStatsBook::All().at(1).sent);
}

}  // namespace
