// The economy, profile, onboarding, analytics, content and country services of
// the real glyphdash-server, spoken to over HTTP as the game speaks to them.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "ServerProcess.h"
#include "ServerStores.h"
#include "server/HttpApi.h"
#include "support/TestWorld.h"

namespace {

using nlohmann::json;
using server::HttpApi;
using server_testing::ServerProcess;

constexpr const char* kGameId = "gdh7Kq2mX9pL4vN8sR1t";
// The two sheets below are built from this one when the program loads, so it must stay defined
// above them. The newline that ends the header is part of it; the single data row after it has
// none.
const std::string kSheetHeader =
    "topic\tsubject\tsentence\tquestion\tanswerA\tanswerB\tanswerC\tanswerD\tcorrectAnswer\tbossWords\n";
// Differs from the test sheet only in its sentence, which is enough for the exact comparison later
// to notice if the server swapped the two files.
const std::string kLiveSheet = kSheetHeader + "A\tB\tlive sentence\tq\ta\tb\tc\td\tA\tw";
const std::string kTestSheet = kSheetHeader + "A\tB\ttest sentence\tq\ta\tb\tc\td\tA\tw";

// What one request brought back. The status stays 0 when no answer came; the raw text is kept
// beside the parsed body for answers that are not JSON or must match byte for byte.
struct Answer {
  int status = 0;
  json body;
  std::string raw;
  std::string contentType;
};

// Every test gets a fresh folder and a server of its own, so balances, events and players never
// carry over from one test to the next.
class ServiceEndToEnd : public ::testing::Test {
 protected:
  // The sheet files are written first because the configuration names them by path and the server
  // is started at the end. Should the start fail, the fatal assertion skips the test body, but
  // TearDown still runs.
  void SetUp() override {
    dir_ = testing_support::MakeTempDir("services");
    std::ofstream(dir_ / "live.tsv") << kLiveSheet;
    std::ofstream(dir_ / "test.tsv") << kTestSheet;
    // The analytics limits are set very low so that a test can pass them with a handful of
    // requests: three documents kept, 512 bytes each.
    json config = {
        {"password_hashing", {{"time_cost", 2}, {"memory_kib", 19456}, {"parallelism", 1}}},
        {"country_code", "GB"},
        {"sheet_file", (dir_ / "live.tsv").string()},
        {"test_sheet_file", (dir_ / "test.tsv").string()},
        {"onboarding_rewards_file", std::string(GLYPHDASH_SOURCE_DIR) + "/server/data/onboarding-rewards.json"},
        {"analytics", {{"max_document_bytes", 512}, {"max_documents", 3}}}};
    server_ = std::make_unique<ServerProcess>(dir_, config.dump());
    ASSERT_TRUE(server_->Start());
  }

  // The server is stopped before its log is read, so lines written during shutdown are searched
  // too. Stopping must give exit status 0: a server that was killed or ended by a signal yields -1
  // and fails the test here.
  void TearDown() override {
    if (server_) {
      EXPECT_EQ(server_->Stop(), 0);
      const std::string log = server_->Stderr();
      for (const auto& token : tokens_) EXPECT_EQ(log.find(token), std::string::npos) << "a token reached the log";
    }
    // The process object goes before its folder, as it may still own a PostgreSQL database to drop
    // and its files lie in that folder.
    server_.reset();
    std::filesystem::remove_all(dir_);
  }

  // Any method other than "GET" is sent as a POST, and a GET ignores the body and content type. An
  // empty token means that no authorization header is sent at all, which is how the tests call an
  // operation without signing in.
  Answer Send(const std::string& method, const std::string& path, const std::string& body = "",
              const std::string& contentType = "application/json", const std::string& token = "") {
    httplib::Client client("127.0.0.1", server_->Port());
    httplib::Headers headers;
    if (!token.empty()) headers.emplace("authorization", "Bearer " + token);
    auto r = method == "GET" ? client.Get(path, headers) : client.Post(path, headers, body, contentType);
    Answer a;
    // Without an answer the test is marked failed but goes on, with status 0 and a null body, so
    // the caller's own checks fail as well instead of reading a missing result.
    if (!r) {
      ADD_FAILURE() << method << " " << path << ": no answer";
      return a;
    }
    a.status = r->status;
    a.raw = r->body;
    a.contentType = r->get_header_value("Content-Type");
    // Parsing without exceptions: a picture or a sheet gives a discarded value here, and the test
    // then looks at the raw text.
    a.body = json::parse(r->body, nullptr, false);
    return a;
  }
  Answer PostJson(const std::string& path, const json& body, const std::string& token = "") {
    return Send("POST", path, body.dump(), "application/json", token);
  }
  Answer PostForm(const std::string& path, const std::string& form, const std::string& token) {
    return Send("POST", path, form, "application/x-www-form-urlencoded", token);
  }

  // Creates a new anonymous player and returns its token. The token is also remembered so that
  // TearDown can search the log for it. The check is EXPECT because a fatal assertion cannot be
  // used in a function that returns a value.
  std::string SignIn(const std::string& game = "Sprintvale") {
    Answer a = PostForm("/v1/auth/anonymous-signin",
                        "countryCode=GB&timeZoneName=GMT&timeZoneOffsetInSeconds=0&game_name=" + game, "");
    EXPECT_EQ(a.status, 200) << a.raw;
    std::string token = a.body["data"]["accessToken"];
    tokens_.push_back(token);
    return token;
  }

  Answer Profile(const std::string& token) { return Send("GET", "/v1/profile/get-profile-details", "", "", token); }

  std::filesystem::path dir_;
  std::unique_ptr<ServerProcess> server_;
  std::vector<std::string> tokens_;
};

TEST_F(ServiceEndToEnd, ConfigurationXpCoinsAndProfileAgreeForOnePlayer) {
  const std::string me = SignIn();
  const std::string other = SignIn();

  Answer config = PostForm("/v1/economy/get-game-configs", "game_name=Sprintvale", me);
  ASSERT_EQ(config.status, 200) << config.raw;
  // The data field is a string that itself contains JSON, so it has to be parsed a second time
  // before its keys can be read.
  ASSERT_TRUE(config.body["data"].is_string()) << "the configuration comes as JSON text";
  json c = json::parse(config.body["data"].get<std::string>());
  EXPECT_EQ(c["game_id"], kGameId);
  for (const char* key : {"game_name", "conversion_rates", "android_version", "ios_version", "question_reward",
                          "level_rank_reward", "character_input_reward", "tournament_rank_reward", "wpm_reward"}) {
    EXPECT_TRUE(c.contains(key)) << key;
  }
  EXPECT_EQ(PostForm("/v1/economy/get-game-configs", "game_name=Nowhere", me).status, 404);

  // The total counts the XP the game says it already had: 200 + 40 = 240. The profile must show
  // the same number further down.
  Answer xp = PostJson(HttpApi::kAddXpPath, {{"game_id", kGameId}, {"to_add_xp", 40}, {"existing_xp", 200}}, me);
  ASSERT_EQ(xp.status, 200) << xp.raw;
  EXPECT_EQ(xp.body["error"], false);
  EXPECT_EQ(xp.body["data"]["total_xp"], 240);

  // B = 1: 1 + 2 + ... + 5 for the letters and 1 for the two words reaching the end.
  json race = {{"game_id", kGameId},
               {"game_state", "endOfTournament"},
               {"input_sentence", "ab cd"},
               {"input_results", {true, true, true, true, true}},
               {"level_end_rank", "rank_2"},
               {"tournament_end_rank", "rank_1"},
               {"wpm_count", 35},
               {"typing_ms", 2000}};
  Answer coins = PostJson(HttpApi::kCalculateCoinsPath, race, me);
  ASSERT_EQ(coins.status, 200) << coins.raw;
  // The letters give 1 + 2 + 3 + 4 + 5 = 15 and the words 1, hence the 16; the whole race comes to
  // 5116. A new player starts with no coins, so the amount added and the balance are equal this
  // once.
  const int expected = 700 + 16 + 3000 + 1400;
  EXPECT_EQ(coins.body["data"]["added_coins"], expected);
  EXPECT_EQ(coins.body["data"]["coins"], expected);
  // A second award shows that the balance accumulates: 5116 + 1500 = 6616, the figure the profile
  // must repeat.
  Answer boss = PostJson(HttpApi::kCalculateCoinsPath,
                         {{"game_id", kGameId}, {"game_state", "bossLevel"}, {"boss_attempts", 3}}, me);
  EXPECT_EQ(boss.body["data"]["coins"], expected + 1500) << boss.raw;

  // %2C is an encoded comma, so one form field carries three hobbies; the profile must return them
  // as a list in the same order.
  EXPECT_EQ(PostForm("/v1/profile/set-hobbies", "hobbies=Drawing%2CChess%2CFootball", me).status, 200);
  Answer favourite = PostForm("/v1/profile/set-favourite-game", "game=Sprintvale", me);
  EXPECT_EQ(favourite.body["data"]["game"], "Sprintvale") << favourite.raw;

  const int64_t now = std::time(nullptr);
  Answer profile = Profile(me);
  ASSERT_EQ(profile.status, 200) << profile.raw;
  const json& p = profile.body["data"];
  // Brain points come as text while the coins below are a number, and the comparison is strict
  // about that.
  EXPECT_EQ(p["brainPoints"], "240");
  EXPECT_EQ(p["coinsList"]["Sprintvale_coins"], expected + 1500);
  EXPECT_EQ(p["hobbies"], json({"Drawing", "Chess", "Football"}));
  EXPECT_EQ(p["game"], "Sprintvale");
  EXPECT_EQ(p["country"], "GB");
  EXPECT_EQ(p["show_onboarding_reward"], true);
  // Both times are in seconds; two minutes of tolerance covers a slow run between sign-in and this
  // check.
  EXPECT_NEAR(p["creationTime"].get<int64_t>(), now, 120);
  for (const char* key : {"userId", "name", "username", "parentEmail", "age", "orvanes", "referralCode"}) {
    EXPECT_TRUE(p.contains(key)) << key;
  }

  // The second player did nothing after signing in, so anything but starting values here would
  // mean that one player's data reached another.
  Answer theirs = Profile(other);
  const json& q = theirs.body["data"];
  EXPECT_EQ(q["brainPoints"], "0") << "another player's XP is not mine";
  EXPECT_EQ(q["coinsList"]["Sprintvale_coins"], 0);
  EXPECT_EQ(q["hobbies"], json::array());
  EXPECT_NE(q["referralCode"], p["referralCode"]);
}

TEST_F(ServiceEndToEnd, EveryPlayerOperationWantsTheServersOwnToken) {
  SignIn();
  // Has the three dotted parts of a real token but was not issued by this server, so it must be
  // refused just like a missing one.
  const std::string forged = "eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9.eyJzdWIiOiJ4In0.AAAA";
  const json xp = {{"game_id", kGameId}, {"to_add_xp", 1}, {"existing_xp", 0}};
  for (const std::string& token : {std::string(), forged}) {
    // All six requests are sent while the list is built, before the first answer is checked. With
    // the two tokens that makes twelve refusals.
    for (Answer a : {PostJson(HttpApi::kAddXpPath, xp, token),
                     PostJson(HttpApi::kCalculateCoinsPath,
                              {{"game_id", kGameId}, {"game_state", "bossLevel"}, {"boss_attempts", 1}}, token),
                     PostForm("/v1/economy/get-game-configs", "game_name=Sprintvale", token),
                     PostForm("/v1/profile/set-hobbies", "hobbies=Chess", token),
                     PostForm("/v1/profile/set-favourite-game", "game=Chess", token), Profile(token)}) {
      EXPECT_EQ(a.status, 401) << a.raw;
      EXPECT_EQ(a.body["error"], true) << a.raw;
    }
  }
}

TEST_F(ServiceEndToEnd, RequestsThatCannotBeReadGetAnEnvelopeAndA4xx) {
  const std::string me = SignIn();
  struct Bad {
    const char* what;
    std::string method, body, contentType;
    int status;
  };
  // Each row is tried on each of the four paths below, sixteen requests in all. They carry a valid
  // token, so the refusal is due to the request and not to the sign-in.
  const std::vector<Bad> bad = {
      {"a form instead of JSON", "POST", "game_id=x", "application/x-www-form-urlencoded", 415},
      {"broken JSON", "POST", "{\"game_id\": ", "application/json", 400},
      {"a list", "POST", "[1, 2]", "application/json", 400},
      {"a GET", "GET", "", "", 405},
  };
  for (const char* path :
       {HttpApi::kAddXpPath, HttpApi::kCalculateCoinsPath, HttpApi::kOnboardingRewardsPath, HttpApi::kAddEventPath}) {
    for (const auto& b : bad) {
      Answer a = Send(b.method, path, b.body, b.contentType, me);
      EXPECT_EQ(a.status, b.status) << path << ": " << b.what << " " << a.raw;
      EXPECT_EQ(a.body["error"], true) << path << ": " << b.what << " " << a.raw;
    }
  }
  EXPECT_EQ(Send("POST", "/v1/profile/get-profile-details", "", "", me).status, 405);
  EXPECT_EQ(PostForm("/v1/profile/set-hobbies", "hobbies=" + std::string(41, 'a'), me).status, 400);
  // Decodes to "a,,b": an empty hobby between two good ones makes the whole request fail.
  EXPECT_EQ(PostForm("/v1/profile/set-hobbies", "hobbies=a%2C%2Cb", me).status, 400);
}

TEST_F(ServiceEndToEnd, OnboardingRewardsAndTheirPicturesComeFromTheServer) {
  for (const char* platform : {"android", "ios"}) {
    // Sent without a token: the rewards are available before any sign-in.
    Answer a = PostJson(HttpApi::kOnboardingRewardsPath, {{"platform", platform}, {"countryCode", "US"}});
    ASSERT_EQ(a.status, 200) << a.raw;
    ASSERT_TRUE(a.body.is_array() && !a.body.empty()) << a.raw;
    for (const auto& reward : a.body) {
      EXPECT_FALSE(reward["rewardName"].get<std::string>().empty());
      const std::string url = reward["imageUrl"];
      // The server picks its port at each start, so the picture addresses cannot be fixed text and
      // must name the port it is really listening on. The origin is cut off again because Send
      // takes only a path.
      const std::string origin = "http://127.0.0.1:" + std::to_string(server_->Port());
      ASSERT_EQ(url.rfind(origin, 0), 0u) << url;
      Answer picture = Send("GET", url.substr(origin.size()));
      EXPECT_EQ(picture.status, 200) << url;
      EXPECT_EQ(picture.contentType, "image/png");
      // The first eight bytes of every PNG file, so a wrong body under the right content type is
      // still noticed.
      EXPECT_EQ(picture.raw.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << url;
    }
  }
  // A time-zone id stands in for the country when the lookup failed: no list.
  for (const json& body : {json{{"platform", "android"}, {"countryCode", "Europe/Berlin"}},
                           json{{"platform", "windows"}, {"countryCode", "US"}}}) {
    Answer a = PostJson(HttpApi::kOnboardingRewardsPath, body);
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(a.raw, "[]");
  }
  // A missing country is an error, unlike an unknown one, which gives the empty list above.
  EXPECT_EQ(PostJson(HttpApi::kOnboardingRewardsPath, {{"platform", "android"}}).status, 400);
  EXPECT_EQ(Send("GET", "/onboarding/pictures/nothing.png").status, 404);
  // %2F is an encoded slash, so the name decodes to a step up and the name of the rewards file; it
  // must be answered like any unknown picture.
  EXPECT_EQ(Send("GET", "/onboarding/pictures/..%2Fonboarding-rewards.json").status, 404);
}

TEST_F(ServiceEndToEnd, AnalyticsKeepsOnlyTheNewestDocumentsOfBoundedSize) {
  std::vector<std::string> sent;
  for (int i = 0; i < 5; ++i) {
    json doc = {{"user_id", ""},
                {"event", "event-" + std::to_string(i)},
                {"properties", {{"country_code", "GB"}, {"os", "android"}}}};
    // The exact text is kept and sent as it is, because the stored documents are compared with it
    // character by character.
    sent.push_back(doc.dump());
    Answer a = Send("POST", HttpApi::kAddEventPath, sent.back());
    ASSERT_EQ(a.status, 200) << a.raw;
    EXPECT_EQ(a.body["error"], false);
  }
  // The padding alone is 600 characters, over the limit of 512 bytes. Neither this document nor
  // the next, which has no event, may push out a stored one.
  Answer big = PostJson(HttpApi::kAddEventPath, {{"event", "big"}, {"pad", std::string(600, 'x')}});
  EXPECT_EQ(big.status, 413) << big.raw;
  EXPECT_EQ(PostJson(HttpApi::kAddEventPath, {{"user_id", ""}}).status, 400) << "a document names its event";

  // Reads the database directly while the server is still running. Of events 0 to 4 the last three
  // remain, listed oldest first.
  auto store = server_testing::OpenStore(*server_);
  EXPECT_EQ(store->ListAnalyticsEvents(), (std::vector<std::string>{sent[2], sent[3], sent[4]}))
      << "the documents as sent, keys in their order, the newest three";
}

TEST_F(ServiceEndToEnd, TheSheetsAndTheCountryAreTheConfiguredOnes) {
  Answer live = Send("GET", HttpApi::kLiveSheetPath);
  EXPECT_EQ(live.status, 200);
  EXPECT_EQ(live.raw, kLiveSheet);
  // Only the start of the content type is compared, so a parameter such as a character set may
  // follow.
  EXPECT_EQ(live.contentType.rfind("text/tab-separated-values", 0), 0u) << live.contentType;
  EXPECT_EQ(Send("GET", HttpApi::kTestSheetPath).raw, kTestSheet);
  Answer country = Send("GET", HttpApi::kCountryPath);
  EXPECT_EQ(country.status, 200);
  EXPECT_EQ(country.raw, R"({"countryCode":"GB"})");
  EXPECT_EQ(Send("GET", HttpApi::kHealthPath).status, 200);
}

// The game starts its own server with --exit-with-parent; when the game dies,
// the server must not live on holding the database.
TEST(ServerBinary, ExitsWithItsParent) {
  auto dir = testing_support::MakeTempDir("server-parent");
  // The server, orphaned when its parent dies, becomes this test's child: the
  // test then waits for it by its own handle instead of guessing from a pid
  // that another process may have taken since.
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  // Carries the server's process id from the first child to this test, which did not fork the
  // server itself and could not know it otherwise.
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  pid_t parent = fork();
  if (parent == 0) {
    close(report[0]);
    int out[2];
    if (pipe(out) != 0) _exit(1);
    pid_t child = fork();
    if (child == 0) {
      dup2(out[1], STDOUT_FILENO);
      int devnull = open("/dev/null", O_WRONLY);
      dup2(devnull, STDERR_FILENO);
      const std::string bin = std::string(GLYPHDASH_BIN_DIR) + "/glyphdash-server";
      const std::string db = (dir / "server.db").string();
      execl(bin.c_str(), bin.c_str(), "--port", "0", "--db", db.c_str(), "--exit-with-parent", nullptr);
      _exit(127);
    }
    // Waits for the server's first output, so that the parent dies only once the server is up.
    char line[128];
    ssize_t n = read(out[0], line, sizeof line);  // the listening line
    // The id is written even if reading the line failed, so the test can read it first and learn
    // of the failure from the exit status.
    if (write(report[1], &child, sizeof child) != static_cast<ssize_t>(sizeof child) || n <= 0) _exit(1);
    _exit(0);  // the "game" dies without stopping its server
  }
  // With its own writing end closed, the read below returns instead of waiting forever if the
  // first child exits before it has forked a server.
  close(report[1]);
  pid_t server = 0;
  ASSERT_EQ(read(report[0], &server, sizeof server), static_cast<ssize_t>(sizeof server));
  close(report[0]);
  int status = 0;
  waitpid(parent, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the server never said it was listening";

  // Adopted by this test, it ends by itself; the bound only ends a hung test.
  pid_t ended = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // waitpid gives 0 while the server runs and its id once it has ended. This works only because
  // the test adopted the orphan; otherwise it would not be a child to wait for.
  while ((ended = waitpid(server, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // A server still running is killed and reaped so that it does not outlast the test; ended stays
  // 0, which makes the final check fail.
  if (ended == 0) {
    kill(server, SIGKILL);
    waitpid(server, &status, 0);
  }
  // The setting belongs to the whole test process, so it is undone before other tests run.
  prctl(PR_SET_CHILD_SUBREAPER, 0);
  EXPECT_EQ(ended, server) << "the server outlived its parent";
  std::filesystem::remove_all(dir);
}

}  // namespace
