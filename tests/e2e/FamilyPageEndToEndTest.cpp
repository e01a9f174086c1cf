// The family page end to end: a real glyphdash-server, children registered
// and their race statistics reported over HTTP as the game reports them, and
// a parent in a real browser (Debian's headless Chromium over WebDriver) who
// signs in through the outbox link, reads the charts and is refused another
// family's child.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sqlite3.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/BrowserDriver.h"
#include "e2e/GameFiles.h"
#include "e2e/GameProcess.h"
#include "server/ServerProcess.h"
#include "support/TestWorld.h"

namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

constexpr const char* kStats = "/v1/progress/race-stats";
// Already percent-encoded, because Form posts its body as it stands: "%2F" is the slash in the
// time zone's name.
constexpr const char* kGuestForm =
    "countryCode=Europe%2FBerlin&timeZoneName=CET&timeZoneOffsetInSeconds=3600000&game_name=Glyph+Dash";

// The configuration as JSON text. The limits are wide (1000 requests in 600 seconds) because a
// test sends its requests from one address in quick succession. The default for `raceStatsLimit`
// is a JSON null, which stands for "the same wide limit"; a test about the limit itself passes its
// own.
std::string ServerConfig(const std::string& publicUrl = "", const Json& raceStatsLimit = nullptr) {
  Json limit = {{"count", 1000}, {"window_seconds", 600}};
  Json config = Json({{"password_hashing", {{"time_cost", 2}, {"memory_kib", 19456}, {"parallelism", 1}}},
                      {"rate_limits",
                       {{"signin_per_address", limit},
                        {"signin_per_account", limit},
                        {"reset_per_address", limit},
                        {"reset_per_account", limit},
                        {"anonymous_signin_per_address", limit}}}});
  // Left out when empty, so the server runs without the setting rather than with an empty address.
  if (!publicUrl.empty()) config["public_url"] = publicUrl;
  // The tests post a week of races at once.
  config["rate_limits"]["race_stats_per_player"] = raceStatsLimit.is_null() ? limit : raceStatsLimit;
  return config.dump();
}

// A file that cannot be opened reads as an empty string, not as an error.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Status 0 means that no HTTP answer came at all: Send then returns this struct with its defaults,
// so a comparison with a real status fails cleanly instead of reading a missing response.
struct Answer {
  int status = 0;
  std::string body;
  httplib::Headers headers;
};

// Gives a test its own folder, server and database. The helpers talk to the server over HTTP and
// look into its database and outbox directly, so a test can compare what was answered with what
// was stored. Access tokens and sign-in codes met on the way are collected in `secrets_`, and
// TearDown searches the server's log for them.
class FamilyPageEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = testing_support::MakeTempDir("family-page");
    fs::create_directories(root_ / "server");
    server_ = std::make_unique<server_testing::ServerProcess>(root_ / "server", ServerConfig());
    ASSERT_TRUE(server_->Start());
  }
  void TearDown() override {
    // Read before the server is stopped and its folder removed.
    const std::string log = server_ ? server_->Stderr() : "";
    for (const std::string& secret : secrets_) {
      // An empty secret is found at position 0 of any text, so a registration that gave no token
      // fails here too.
      EXPECT_EQ(log.find(secret), std::string::npos) << "the server's log shows " << secret;
    }
    if (server_) server_->Stop();
    // With an error code the removal reports a failure instead of throwing out of TearDown.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  // Built from the current `server_` at the moment of the call, so it stays right after a test has
  // replaced the server.
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(server_->Port()); }

  // One request on a client of its own: no cookie or connection carries over, so a test states in
  // `headers` whatever session it wants to have. Any method but "GET" is sent as a POST, and for a
  // GET `body` and `type` are ignored.
  Answer Send(const std::string& method, const std::string& path, const std::string& body = "",
              const std::string& type = "", httplib::Headers headers = {}) {
    httplib::Client client("127.0.0.1", server_->Port());
    auto r = method == "GET" ? client.Get(path, headers) : client.Post(path, headers, body, type);
    if (!r) return {};
    return {r->status, r->body, r->headers};
  }
  Json SendJson(const std::string& path, const Json& body, const std::string& bearer) {
    Answer a = Send("POST", path, body.dump(), "application/json", {{"Authorization", "Bearer " + bearer}});
    // Parsing without exceptions: a body that is not JSON gives a discarded value. Calling value()
    // on that throws, as it needs an object.
    return Json::parse(a.body, nullptr, false);
  }
  // The body must arrive here already form-encoded. Status and headers are dropped, and a request
  // without an answer gives an empty string.
  std::string Form(const std::string& path, const std::string& body, const std::string& bearer = "") {
    httplib::Headers h;
    if (!bearer.empty()) h.emplace("Authorization", "Bearer " + bearer);
    return Send("POST", path, body, "application/x-www-form-urlencoded", h).body;
  }
  // `id` is the account's id from the database, which the family page's addresses use; `access`
  // and `refresh` are the tokens the sign-up answered with.
  struct Child {
    std::string id, access, refresh;
  };
  // A guest who registers with the parent's address; the new access token.
  // `guestToken`: a guest's token of the game's own (else a new guest's).
  Child Register(const std::string& username, const std::string& email, std::string guestToken = "") {
    // A sign-up is sent with a guest's token as bearer, so without one given a fresh guest is
    // signed in first.
    if (guestToken.empty()) {
      Json guest = Json::parse(Form("/v1/auth/anonymous-signin", kGuestForm), nullptr, false);
      guestToken = guest["data"].value("accessToken", "");
    }
    const std::string& token = guestToken;
    // `email` and `username` go into the form unescaped, so callers write "%40" for the at sign
    // and keep to plain letters and digits in the name.
    Json done = Json::parse(Form("/v1/auth/signup",
                                 "email=" + email + "&username=" + username + "&name=Kid+" + username +
                                     "&password=secret-" + username + "&age=10&game_name=Glyph+Dash",
                                 token),
                            nullptr, false);
    // The default is true, so an answer without an "error" field counts as a failure.
    EXPECT_EQ(done.value("error", true), false) << done.dump();
    Child c{"", done["data"].value("accessToken", ""), done["data"].value("refreshToken", "")};
    secrets_.push_back(c.access);
    // The account's id, as the database has it.
    sqlite3* db = nullptr;
    // Read-only, as the server is running on the same file. If no row is found, `id` stays empty.
    sqlite3_open_v2(server_->Database().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT id FROM accounts WHERE username = ?", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, username.c_str(), -1, SQLITE_TRANSIENT);
    // The text belongs to the statement and is gone once it is finalized, so it is copied into the
    // string first.
    if (sqlite3_step(st) == SQLITE_ROW) c.id = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return c;
  }
  // The first column of the query's first row. A query that fails or has no row gives -1, so an
  // expected 0 can't be met by a broken query.
  int Count(const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(server_->Database().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    int n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
    sqlite3_finalize(st);
    sqlite3_close(db);
    return n;
  }
  // The newest family sign-in link in the outbox.
  std::string Link() {
    // Newest means the greatest file name in string order, since directory iteration has no set
    // order. This relies on the outbox naming its files so that later ones sort later.
    std::string newest, link;
    const fs::path outbox = server_->Database().parent_path() / "outbox";
    // No outbox folder reads as no message, which is also what a test expects after refused
    // requests.
    if (!fs::exists(outbox)) return "";
    for (const auto& entry : fs::directory_iterator(outbox)) {
      const std::string mail = ReadFile(entry.path());
      if (mail.find("/family/sign-in?code=") == std::string::npos || entry.path().filename().string() < newest) {
        continue;
      }
      newest = entry.path().filename().string();
      const auto at = mail.find("http://");
      link = mail.substr(at, mail.find('\r', at) - at);
    }
    // The 5 skips "code=" itself, leaving the bare code for TearDown to look for in the log.
    if (!link.empty()) secrets_.push_back(link.substr(link.find("code=") + 5));
    return link;
  }

  fs::path root_;
  std::unique_ptr<server_testing::ServerProcess> server_;
  // What must not show up in the server's log: access tokens added by Register and sign-in codes
  // added by Link.
  std::vector<std::string> secrets_;
};

// Each inner pair begins with a string, which makes the list a JSON object and not an array of
// arrays.
Json Key(const std::string& c, bool ok, int ms) { return {{"c", c}, {"ok", ok}, {"ms", ms}}; }

TEST_F(FamilyPageEndToEnd, RaceStatisticsAreCheckedAndKeptOncePerReport) {
  Child mia = Register("Mia2015", "parent%40example.com");
  const int64_t now = std::time(nullptr);
  const Json race = {{"report_id", "r-1"}, {"kind", "race"},  {"played_at", now},
                     {"wpm", 25},          {"accuracy", 0.9}, {"keys", {Key("a", true, 200), Key("s", false, 500)}}};
  const Json first = SendJson(kStats, race, mia.access);
  // Json is the ordered kind, which compares members in sequence, so this also fixes the order of
  // the answer's fields.
  EXPECT_EQ(first, (Json{{"error", false}, {"message", "Your race is saved."}, {"data", Json::object()}}));
  Json changed = race;
  // Same report_id, other content: the repeat must be recognised by its id alone. The two counts
  // below show that the 99 neither replaced the stored 25 nor added a second row.
  changed["wpm"] = 99;
  EXPECT_EQ(SendJson(kStats, changed, mia.access), first) << "a repeat gets the first answer";
  EXPECT_EQ(Count("SELECT COUNT(*) FROM race_stats WHERE wpm = 25"), 1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM race_stats"), 1);

  // A valid token without a registered account, to tell 403 (known but not permitted) from 401 (no
  // usable token).
  Json guest = Json::parse(Form("/v1/auth/anonymous-signin", kGuestForm), nullptr, false);
  const std::string guestToken = guest["data"].value("accessToken", "");
  struct Case {
    const char* what;
    std::string body, type, bearer;
    int status;
  };
  // Bodies are kept as text because some can't be built as a JSON value: "not JSON" is cut off,
  // and "a huge number" has 1e999, too large for a double, inserted right after the opening brace.
  // Apart from such a defect the requests use Mia's valid token, so the status can be put down to
  // the one thing named in `what`.
  const std::vector<Case> cases = {
      {"no token", race.dump(), "application/json", "", 401},
      {"a forged token", race.dump(), "application/json", "abc.def.ghi", 401},
      {"a guest", race.dump(), "application/json", guestToken, 403},
      {"not JSON", "{\"report_id\":", "application/json", mia.access, 400},
      {"a form", "report_id=1", "application/x-www-form-urlencoded", mia.access, 415},
      {"an array", "[1,2]", "application/json", mia.access, 400},
      {"a huge number", Json(race).dump().replace(1, 0, "\"wpm\":1e999,"), "application/json", mia.access, 400},
      {"a nested key list",
       Json({{"report_id", "x"},
             {"kind", "race"},
             {"played_at", now},
             {"wpm", 1},
             {"accuracy", 1},
             {"keys", {{{"c", {{"c", "a"}}}, {"ok", true}, {"ms", 1}}}}})
           .dump(),
       "application/json", mia.access, 400},
      {"a future race",
       Json({{"report_id", "y"},
             {"kind", "race"},
             {"played_at", now + 86400},
             {"wpm", 1},
             {"accuracy", 1},
             {"keys", Json::array()}})
           .dump(),
       "application/json", mia.access, 400},
  };
  for (const auto& c : cases) {
    httplib::Headers h;
    if (!c.bearer.empty()) h.emplace("Authorization", "Bearer " + c.bearer);
    Answer a = Send("POST", kStats, c.body, c.type, h);
    EXPECT_EQ(a.status, c.status) << c.what << ": " << a.body;
    Json body = Json::parse(a.body, nullptr, false);
    // Refusals must carry the JSON envelope too, whatever their status; a missing "error" field
    // counts as false and fails.
    EXPECT_EQ(body.value("error", false), true) << c.what << ": " << a.body;
  }
  EXPECT_EQ(Count("SELECT COUNT(*) FROM race_stats"), 1);

  // A deleted player's races go with the account.
  Form("/v1/auth/delete-user", "", mia.access);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM race_stats"), 0);
}

TEST_F(FamilyPageEndToEnd, AParentSignsInThroughTheOutboxLinkReadsTheChartsAndSeesNoOtherFamily) {
  Child mia = Register("Mia2015", "parent%40example.com");
  // The same address as Mia's in other letter case. The page must treat the two as siblings, so
  // addresses have to match regardless of case.
  Child leo = Register("Leo2013", "Parent%40Example.com");
  Child zoe = Register("Zoe2014", "other%40example.com");
  // A week of races: day d (0 = six days ago) has d % 3 + 1 races, getting faster.
  const int64_t now = std::time(nullptr);
  // Midnight UTC, as the seconds since the epoch are cut to whole days of 86400.
  const int64_t today = now - now % 86400;
  std::vector<int> perDay;
  std::vector<std::string> wpms;
  int n = 0;
  // The days get 1, 2, 3, 1, 2, 3 and 1 races, so `n` ends at 13 and the speeds run from 18 to 30.
  for (int d = 0; d < 7; ++d) {
    perDay.push_back(d % 3 + 1);
    for (int r = 0; r < d % 3 + 1; ++r, ++n) {
      // Races fall at 01:00, 02:00 and 03:00 UTC of their day. Shortly after midnight today's
      // 01:00 is still ahead, and min() moves that race back to now, because a report from the
      // future may be refused.
      const int64_t at = std::min(now, today - (6 - d) * 86400 + 3600 * (r + 1));
      // "q" is missed once in a day's first race and twice in the others, 19 times out of 26 over
      // the week, while "a" and "e" are not missed. That makes "q" the clear weakest key.
      Json keys = {Key("a", true, 200), Key("q", r == 0, 700), Key("q", false, 650), Key("e", true, 180)};
      // Races 0, 4, 8 and 12 are sent as "boss", the rest as "race". Both kinds are expected in
      // the charts below.
      Json race = {{"report_id", "race-" + std::to_string(n)},
                   {"kind", n % 4 ? "race" : "boss"},
                   {"played_at", at},
                   {"wpm", 18 + n},
                   {"accuracy", 0.8},
                   {"keys", keys}};
      ASSERT_EQ(SendJson(kStats, race, mia.access).value("error", true), false);
      wpms.push_back(std::to_string(18 + n));
    }
  }
  // A race of the other family at a speed none of Mia's has, so it would stand out if it got into
  // her charts.
  SendJson(
      kStats,
      {{"report_id", "z"}, {"kind", "race"}, {"played_at", now}, {"wpm", 77}, {"accuracy", 1}, {"keys", Json::array()}},
      zoe.access);

  // Skipped only here, so the registrations and the reports above are still tried on a machine
  // without the browser.
  if (!e2e::Browser::Available()) GTEST_SKIP() << "chromium and chromium-driver are not installed (scripts/setup)";
  e2e::Browser browser(root_ / "browser-profile", "1100,2000");
  ASSERT_TRUE(browser.ok()) << "chromedriver started no session: " << browser.last();
  browser.Open(Url() + "/family/");
  browser.Type("#email", "parent@example.com");
  browser.Click("#send");
  EXPECT_TRUE(browser.Reads(
      "#outcome",
      "If children signed up with this address, we sent it a sign-in link. The link works once, for 15 minutes."));
  const std::string link = Link();
  ASSERT_FALSE(link.empty());
  browser.Open(link);
  browser.Click("#open");
  // Siblings who signed up in the same second may come in either order.
  EXPECT_EQ(browser.Execute("return Array.from(document.querySelectorAll('#children a.child')).map(a => "
                            "a.textContent).sort()"),
            Json({"Leo2013", "Mia2015"}))
      << "both siblings, and only they";

  browser.Click("#children a.child[href$=\"id=" + mia.id + "\"]");
  EXPECT_TRUE(browser.Reads("h1", "Mia2015"));
  // The script drew the figures; the last seven days are the week played.
  Json bars = browser.Execute(
      "return Array.from(document.querySelectorAll('#races-per-day svg rect')).map(r => "
      "Number(r.getAttribute('data-value')))");
  // Fourteen bars are two weeks: seven days before the first report, then the seven in `perDay`.
  ASSERT_TRUE(bars.is_array() && bars.size() == 14) << bars.dump() << browser.last();
  EXPECT_EQ(std::vector<int>(bars.begin() + 7, bars.end()), perDay);
  Json dots = browser.Execute(
      "return Array.from(document.querySelectorAll('#wpm-over-time svg circle')).map(c => "
      "c.getAttribute('data-value'))");
  ASSERT_TRUE(dots.is_array());
  // Compares values and order: the dots have to run from 18 to 30, oldest race first.
  EXPECT_EQ(dots.get<std::vector<std::string>>(), wpms);
  EXPECT_EQ(browser.Execute("return document.querySelectorAll('#accuracy-over-time svg circle').length"),
            Json(wpms.size()));
  EXPECT_TRUE(browser.Reads("#weak-keys tr:nth-child(2) td.key", "q")) << "the key missed most";
  // With 13 races this is 18 + 13 - 1 = 30, the speed of the last one.
  EXPECT_TRUE(browser.Reads("#best-wpm", std::to_string(18 + n - 1)));
  // A picture is taken only when the environment variable names a file for it.
  if (const char* shot = std::getenv("GLYPHDASH_FAMILY_SCREENSHOT")) EXPECT_TRUE(browser.Screenshot(shot));

  // Another family's child: refused, and nothing of it shows.
  browser.Open(Url() + "/family/child?id=" + zoe.id);
  EXPECT_TRUE(browser.Reads("#outcome", "This page shows only the children of your e-mail address."));
  // Searches the whole document, not just the visible text, so a name left in an attribute or a
  // hidden element would be found as well.
  EXPECT_EQ(browser.Execute("return document.body.innerHTML.includes('Zoe2014')"), Json(false));
  // The same session still opens the sibling's page, so the refusal above was about the child and
  // had not ended the session.
  browser.Open(Url() + "/family/child?id=" + leo.id);
  EXPECT_TRUE(browser.Reads("h1", "Leo2013"));

  // The link was used up.
  browser.Open(link);
  browser.Click("#open");
  EXPECT_TRUE(browser.Reads("h1", "This link does not work any more"));
}

TEST_F(FamilyPageEndToEnd, TheFamilyPageRefusesWithoutASessionAndGuardsItsForms) {
  Child mia = Register("Mia2015", "parent%40example.com");
  Answer page = Send("GET", "/family/");
  EXPECT_EQ(page.status, 200);
  // An absent header gives an empty string. Header names are matched without regard to case.
  auto header = [](const Answer& a, const char* name) {
    auto it = a.headers.find(name);
    return it == a.headers.end() ? std::string() : it->second;
  };
  EXPECT_NE(header(page, "Content-Security-Policy").find("script-src 'self'"), std::string::npos);
  // A missing header would pass this check as well; the one before it rules that out.
  EXPECT_EQ(header(page, "Content-Security-Policy").find("unsafe"), std::string::npos);
  const std::string cookie = header(page, "Set-Cookie");
  EXPECT_NE(cookie.find("; HttpOnly"), std::string::npos) << cookie;
  EXPECT_NE(cookie.find("; SameSite=Strict"), std::string::npos) << cookie;
  EXPECT_EQ(cookie.find("Secure"), std::string::npos) << "plain http on loopback: " << cookie;
  EXPECT_EQ(page.body.find("http://"), std::string::npos) << "nothing from elsewhere";
  EXPECT_EQ(page.body.find("https://"), std::string::npos) << "nothing from elsewhere";

  // No cookie at all, a session the server did not issue, and a session with an empty value. The
  // three have to look alike from outside: 401, and the child's name nowhere.
  for (const std::string& cookieLine : {std::string(), std::string("gd_family_session=forged-session-value-123456"),
                                        std::string("gd_family_session=")}) {
    httplib::Headers h;
    if (!cookieLine.empty()) h.emplace("Cookie", cookieLine);
    Answer child = Send("GET", "/family/child?id=" + mia.id, "", "", h);
    EXPECT_EQ(child.status, 401) << cookieLine;
    EXPECT_EQ(child.body.find("Mia2015"), std::string::npos);
    EXPECT_EQ(Send("GET", "/family/", "", "", h).body.find("Mia2015"), std::string::npos);
  }
  // Forms without their token, or with another one, do nothing.
  const std::string formCookie = cookie.substr(0, cookie.find(';'));
  const std::string token = formCookie.substr(formCookie.find('=') + 1);
  auto post = [&](const std::string& path, const std::string& body, const std::string& cookies) {
    return Send("POST", path, body, "application/x-www-form-urlencoded", {{"Cookie", cookies}}).status;
  };
  // In turn: the cookie without a token, the cookie with another token, and the right token
  // without the cookie.
  EXPECT_EQ(post("/family/link", "email=parent%40example.com", formCookie), 400);
  EXPECT_EQ(post("/family/link", "email=parent%40example.com&form_token=other-token-of-20-chars", formCookie), 400);
  EXPECT_EQ(post("/family/link", "email=parent%40example.com&form_token=" + token, ""), 400);
  // Must come before the valid request below, which does write a message.
  EXPECT_EQ(Link(), "") << "no message was written";
  EXPECT_EQ(post("/family/link", "email=parent%40example.com&form_token=" + token, formCookie), 200);
  EXPECT_NE(Link(), "");
  // The form token is right here, so the refusal is for the unknown code.
  EXPECT_EQ(post("/family/sign-in", "code=unknown&form_token=" + token, formCookie), 400);
  EXPECT_EQ(post("/family/sign-out", "csrf=x", "gd_family_session=forged"), 400);
  EXPECT_EQ(Send("GET", "/family/sign-in").status, 400);
}

TEST_F(FamilyPageEndToEnd, CookiesAreSecureWhenTheServerIsReachedOverTls) {
  // The second server uses the same folder and database, so the first has to be stopped before it
  // starts.
  server_->Stop();
  // The test still connects over plain http on loopback; the https in public_url is the only
  // difference, and the Secure attribute has to follow from it.
  server_ = std::make_unique<server_testing::ServerProcess>(root_ / "server", ServerConfig("https://dash.example.org"));
  ASSERT_TRUE(server_->Start());
  Answer page = Send("GET", "/family/");
  auto it = page.headers.find("Set-Cookie");
  ASSERT_NE(it, page.headers.end());
  EXPECT_NE(it->second.find("; Secure"), std::string::npos) << it->second;
  EXPECT_NE(it->second.find("; HttpOnly"), std::string::npos) << it->second;
}

// A child races a few times a minute; a device (or a token's thief) sending
// faster is told to wait, and a repeat of a kept race is no new race.
TEST_F(FamilyPageEndToEnd, RaceStatisticsOfOnePlayerAreRateLimited) {
  server_->Stop();
  // Three reports an hour: few enough to reach, with a window long enough that none of them
  // expires while the test runs.
  server_ = std::make_unique<server_testing::ServerProcess>(root_ / "server",
                                                            ServerConfig("", {{"count", 3}, {"window_seconds", 3600}}));
  ASSERT_TRUE(server_->Start());
  Child mia = Register("Mia2015", "parent%40example.com");
  Child leo = Register("Leo2014", "other%40example.com");
  const int64_t now = std::time(nullptr);
  auto race = [&](const std::string& id) {
    return Json{{"report_id", id}, {"kind", "race"}, {"played_at", now},
                {"wpm", 20},       {"accuracy", 1},  {"keys", {Key("a", true, 200)}}};
  };
  auto post = [&](const Child& who, const std::string& id) {
    return Send("POST", kStats, race(id).dump(), "application/json", {{"Authorization", "Bearer " + who.access}});
  };
  // Uses up the whole allowance of three.
  for (const char* id : {"r1", "r2", "r3"}) EXPECT_EQ(post(mia, id).status, 200) << id;
  const Answer refused = post(mia, "r4");
  EXPECT_EQ(refused.status, 429) << refused.body;
  const Json envelope = Json::parse(refused.body, nullptr, false);
  EXPECT_EQ(envelope.value("error", false), true) << refused.body;
  // Here "data" holds a code as a string, where a saved race has an object.
  EXPECT_EQ(envelope.value("data", ""), "too_many_reports") << refused.body;
  EXPECT_FALSE(envelope.value("message", "").empty());
  // The allowance is spent by now, so a kept report has to be recognised before the limit can
  // refuse it.
  EXPECT_EQ(post(mia, "r2").status, 200) << "a repeat (a lost answer) is answered as before";
  EXPECT_EQ(post(mia, "r4").status, 429) << "and costs nothing, nor does a refusal add a race";
  // The same report id as one of Mia's: ids, like the limit, count per player.
  EXPECT_EQ(post(leo, "r1").status, 200) << "the limit is the player's own";
  EXPECT_EQ(Count("SELECT COUNT(*) FROM race_stats WHERE account_id = '" + mia.id + "'"), 3);
}

// The figures a chart of the child's page carries (what its script draws).
std::vector<std::string> ChartValues(const std::string& page, const std::string& id) {
  // The pattern needs data-values after the id within the same tag. `id` goes into it unescaped,
  // so it must hold no characters special to a regular expression; the chart ids used are letters
  // and hyphens.
  std::smatch m;
  const std::regex figure("<figure class=\"chart\" id=\"" + id + "\"[^>]* data-values=\"([^\"]*)\"");
  // A value that equals no real list, so the failed comparison names the missing chart.
  if (!std::regex_search(page, m, figure)) return {"no chart " + id};
  std::vector<std::string> values;
  std::stringstream list(m[1].str());
  for (std::string v; std::getline(list, v, ',');) values.push_back(v);
  return values;
}

// A whole number as text, the form the page's values are compared in: 23.7 gives "24".
std::string Rounded(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f", v);
  return text;
}

// "2027-01-15T18:50:00" in the local zone, as the game's --clock reads it.
std::string LocalClock(int64_t t) {
  std::time_t when = static_cast<std::time_t>(t);
  std::tm local{};
  localtime_r(&when, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  return text;
}

// A week of a registered child's races in the real game, headless, against
// the real server, each day on the server's clock file and the game's own
// clock; the parent's page then shows what the game's save file holds.
TEST_F(FamilyPageEndToEnd, TheFamilyPagesChartsAgreeWithTheGamesSaveFileAfterAWeekOfRaces) {
  // Writing to a pipe whose reader has ended would otherwise kill the whole test process; ignored,
  // the write just fails and the test can report it.
  signal(SIGPIPE, SIG_IGN);
  const fs::path clock = root_ / "clock";
  // Written beside the clock file and then renamed over it, so a reader sees the old time or the
  // new one, not half a number. The stream is a temporary, closed at the end of its statement and
  // so before the rename.
  auto setClock = [&](int64_t t) {
    std::ofstream(root_ / "clock.tmp") << t;
    fs::rename(root_ / "clock.tmp", clock);
  };
  // Seven days ending yesterday, so no clock runs ahead of the real one.
  const int64_t realNow = std::time(nullptr);
  // 09:00 UTC seven days ago. The last day played, start + 6 * 86400, is then yesterday at 09:00.
  const int64_t start = realNow - realNow % 86400 - 7 * 86400 + 9 * 3600;
  // The clock file has to exist before the server is started with it.
  setClock(start);
  server_->Stop();
  server_ = std::make_unique<server_testing::ServerProcess>(root_ / "server", ServerConfig());
  server_->extraArguments = {"--clock-file", clock.string()};
  ASSERT_TRUE(server_->Start());

  const fs::path data = root_ / "mia";
  // One complete run of the game, from start to exit, with the server's clock and the game's set
  // to the same moment. Runs share the data folder, so sign-in and saved races carry over from one
  // to the next.
  auto play = [&](int64_t at, const std::vector<std::string>& lines) {
    setClock(at);
    e2e::GameProcess game(data, {"--server", Url(), "--seed", "11", "--clock", LocalClock(at)});
    EXPECT_TRUE(game.Start());
    game.Send("until /loading/startUpDone true 60");
    for (const auto& l : lines) game.Send(l);
    auto dump = game.Dump();
    EXPECT_TRUE(dump.has_value()) << game.StderrTail();
    EXPECT_EQ(game.Finish(), 0) << game.StderrTail();
    return dump.value_or(Json());
  };
  // The game's guest registers with the parent's address; the game keeps the
  // registered sign-in as after its own sign-up.
  play(start, {});
  const char* kToken = "user_authentication_token";
  const char* kPhrase = "/persistence/authenticationTokenPassphrase";
  Json token = e2e::EncryptedFile(data, kToken, kPhrase);
  ASSERT_TRUE(token.is_object());
  Child mia = Register("Mia2015", "parent%40example.com", token.value("accessToken", ""));
  ASSERT_FALSE(mia.access.empty());
  // Changed between two runs, while no game is using the file. The next start then reports its
  // races as the registered child, and the server refuses race statistics from guests.
  token["accessToken"] = mia.access;
  token["refreshToken"] = mia.refresh;
  token["isRegisteredUser"] = true;
  ASSERT_TRUE(e2e::WriteEncryptedFile(data, kToken, kPhrase, token));

  // Day d: one warm-up a start of the game, two starts on days 1 and 4,
  // each with wrong keys of its own.
  int runs = 0;
  // Nine runs in all. The speed rises from 10 to 18, and the two wrong keys lie in 1 to 4 and 6 to
  // 10, so they don't coincide: run 0 has "wrong 1,6", run 8 "wrong 1,9". The last command waits
  // until no request is in flight, or the game could end before its report is answered.
  for (int d = 0; d < 7; ++d) {
    for (int r = 0; r < (d % 3 == 1 ? 2 : 1); ++r, ++runs) {
      Json end = play(start + d * 86400 + r * 1800,
                      {"until /menu/playInteractable true 20", "click Play", "until /race/started true 60",
                       "type-sentence " + std::to_string(10 + runs) + " wrong " + std::to_string(1 + runs % 4) + "," +
                           std::to_string(6 + runs % 5),
                       "until /race/hasWon true 60", "wait 1", "until /network/inFlight 0 30"});
      ASSERT_EQ(end.value("race", Json::object()).value("hasWon", false), true) << "day " << d << " run " << r;
    }
  }

  // What the game kept: every race, each confirmed by the server.
  std::ifstream file(data / "glyphdash-racestats");
  const Json saved = Json::parse(file, nullptr, false);
  ASSERT_TRUE(saved.is_object() && saved["races"].is_array()) << saved.dump();
  ASSERT_EQ(saved["races"].size(), static_cast<size_t>(runs));
  std::vector<std::string> wpm, accuracy;
  // Races per day, keyed by the day's midnight UTC in seconds.
  std::map<int64_t, int> perDay;
  double best = 0;
  for (const Json& race : saved["races"]) {
    EXPECT_EQ(race.value("sent", false), true) << race.dump();
    wpm.push_back(Rounded(race["wpm"].get<double>()));
    // Saved as a fraction, charted in percent: 0.8 becomes "80".
    accuracy.push_back(Rounded(race["accuracy"].get<double>() * 100));
    // The maximum of the unrounded speeds; it is rounded once, when compared with the page.
    best = std::max(best, race["wpm"].get<double>());
    const int64_t at = race["played_at"].get<int64_t>();
    ++perDay[at - at % 86400];
  }

  // The parent signs in through the outbox link and opens the child's page.
  Answer first = Send("GET", "/family/");
  const auto formCookie = first.headers.find("Set-Cookie");
  ASSERT_NE(formCookie, first.headers.end());
  // The steps a browser would take, done by hand: the first page's cookie and its value as form
  // token go with both posts, and the session cookie then opens the child's page.
  const std::string formLine = formCookie->second.substr(0, formCookie->second.find(';'));
  const std::string formToken = formLine.substr(formLine.find('=') + 1);
  httplib::Headers withForm{{"Cookie", formLine}};
  ASSERT_EQ(Send("POST", "/family/link", "email=parent%40example.com&form_token=" + formToken,
                 "application/x-www-form-urlencoded", withForm)
                .status,
            200);
  const std::string link = Link();
  ASSERT_FALSE(link.empty());
  Answer signedIn =
      Send("POST", "/family/sign-in", "code=" + link.substr(link.find("code=") + 5) + "&form_token=" + formToken,
           "application/x-www-form-urlencoded", withForm);
  std::string session;
  // The answer may set several cookies under the same header name, so all of them are looked
  // through for the one whose line begins with the session's name.
  for (auto [it, end] = signedIn.headers.equal_range("Set-Cookie"); it != end; ++it) {
    if (it->second.rfind("gd_family_session=", 0) == 0) session = it->second.substr(0, it->second.find(';'));
  }
  ASSERT_FALSE(session.empty()) << signedIn.status << " " << signedIn.body;
  Answer page = Send("GET", "/family/child?id=" + mia.id, "", "", {{"Cookie", session}});
  ASSERT_EQ(page.status, 200) << page.body;

  EXPECT_EQ(ChartValues(page.body, "wpm-over-time"), wpm);
  EXPECT_EQ(ChartValues(page.body, "accuracy-over-time"), accuracy);
  // Fourteen days ending the server's today (the last day played).
  std::vector<std::string> days;
  // Yesterday's midnight by the real time, since the clock file still stands at the last run.
  const int64_t today = (start + 6 * 86400) - (start + 6 * 86400) % 86400;
  // Looking up a day without races adds it with 0, so the first seven entries are "0".
  for (int i = 13; i >= 0; --i) days.push_back(std::to_string(perDay[today - i * 86400]));
  EXPECT_EQ(ChartValues(page.body, "races-per-day"), days);
  // Written out rather than derived from the save file, so a race the game and the page both put
  // on the same wrong day would still be noticed.
  EXPECT_EQ(std::vector<std::string>(days.begin() + 7, days.end()),
            (std::vector<std::string>{"1", "2", "1", "1", "2", "1", "1"}))
      << "each race on the day the game played it";
  // The "<" closes the number: without it an expected 9 would also match 90.
  EXPECT_NE(page.body.find("id=\"races\">" + std::to_string(runs) + "<"), std::string::npos);
  EXPECT_NE(page.body.find("id=\"best-wpm\">" + Rounded(best) + "<"), std::string::npos);
}

}  // namespace
