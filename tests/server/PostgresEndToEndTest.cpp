// The real server binary on PostgreSQL: two processes on one database, as
// behind a load balancer, sign the same tokens and see the same accounts.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "ServerProcess.h"
#include "support/TestStores.h"

namespace {

using nlohmann::json;
using server_testing::ServerProcess;

constexpr const char* kForm = "application/x-www-form-urlencoded";

// Only the values are encoded; the names go in as they are and must need no encoding.
std::string Form(const std::vector<std::pair<std::string, std::string>>& fields) {
  std::string out;
  for (const auto& [name, value] : fields) {
    if (!out.empty()) out += '&';
    out += name + "=" + httplib::detail::encode_query_param(value);
  }
  return out;
}

// A status of 0 with a null body means that no answer came at all.
struct Answer {
  int status = 0;
  json body;
};

// The server is a parameter so that each request can choose its process. No failure is recorded
// here, so callers have to check the status, where 0 shows a lost connection.
Answer Post(const ServerProcess& server, const std::string& path, const std::string& form,
            const std::string& bearer = "") {
  httplib::Client client("127.0.0.1", server.Port());
  httplib::Headers headers;
  if (!bearer.empty()) headers.emplace("Authorization", "Bearer " + bearer);
  auto r = client.Post(path, headers, form, kForm);
  if (!r) return {};
  return {r->status, json::parse(r->body, nullptr, false)};
}

TEST(PostgresEndToEnd, TwoServersOnOneDatabaseShareAccountsAndTheirSigningKey) {
  const auto base = testing_support::TestPostgres();
  if (!base) GTEST_SKIP() << testing_support::kNoTestPostgres;
  // Declared outside the block that holds the servers, so the database object outlives both
  // processes, also when an ASSERT returns early.
  testing_support::TestPgDatabase database(*base);
  const auto settings = database.Settings();
  const auto dir = testing_support::MakeTempDir("pg-e2e");
  // A guard, because a failed ASSERT returns from the middle of the test and would pass by a
  // removal at its end. The error_code form keeps the destructor from throwing.
  struct RemovedAtEnd {
    std::filesystem::path dir;
    ~RemovedAtEnd() {
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
    }
  } removed{dir};
  const auto passwordFile = dir / "pg-password";
  // The stream closes with this statement, so the password is on disk before the mode is narrowed
  // to the owner and before a server starts. The configuration carries only the file's path.
  std::ofstream(passwordFile) << settings.password << "\n";
  ::chmod(passwordFile.c_str(), 0600);
  const std::string config = json({{"store", "postgresql"},
                                   {"store_connection", settings.connection},
                                   {"store_password_file", passwordFile.string()},
                                   {"store_connections", 2},
                                   {"password_hashing", {{"time_cost", 2}, {"memory_kib", 19456}, {"parallelism", 1}}}})
                                 .dump();
  // Each process gets its own directory, so the database named in the configuration is what the
  // two have in common.
  std::filesystem::create_directories(dir / "a");
  std::filesystem::create_directories(dir / "b");
  {
    ServerProcess a(dir / "a", config), b(dir / "b", config);
    ASSERT_TRUE(a.Start());
    ASSERT_TRUE(b.Start());

    Answer guest = Post(a, "/v1/auth/anonymous-signin",
                        Form({{"countryCode", "Europe/Berlin"}, {"timeZoneName", "CET"},
                              {"timeZoneOffsetInSeconds", "3600000"}, {"game_name", "Glyph Dash"}}));
    ASSERT_EQ(guest.status, 200) << guest.body.dump();
    const std::string token = guest.body["data"]["accessToken"];
    // Made by one process, taken by the other: one signing key for both.
    Answer registered = Post(b, "/v1/auth/signup",
                             Form({{"email", "sam@example.com"}, {"username", "RaceFan7"}, {"name", "Sam"},
                                   {"password", "tiger-stripes"}, {"age", "11"}, {"game_name", "Glyph Dash"},
                                   {"referral_code", ""}, {"onboarding_reward", ""}}),
                             token);
    ASSERT_EQ(registered.status, 200) << registered.body.dump();
    // The account was registered through b and is now signed in through a, so a must find what b
    // wrote. The username identifies the player, as the email is empty.
    Answer signedIn = Post(a, "/v1/auth/signin",
                           Form({{"email", ""}, {"username", "RaceFan7"}, {"password", "tiger-stripes"},
                                 {"game_name", "Glyph Dash"}}));
    EXPECT_EQ(signedIn.status, 200) << signedIn.body.dump();
    // The body is looked into only after a success, as a refusal need not have this shape and has
    // already been reported above.
    if (signedIn.status == 200) EXPECT_EQ(signedIn.body["data"]["isRegisteredUser"], true);

    // Both processes have ended before their logs are read, so the checks also cover what is
    // written during shutdown. Each log must name PostgreSQL, which shows that neither process ran
    // on another store, and must hold neither the database password nor the player's, which both
    // processes received.
    EXPECT_EQ(a.Stop(), 0);
    EXPECT_EQ(b.Stop(), 0);
    for (const ServerProcess* server : {&a, &b}) {
      const std::string log = server->Stderr();
      EXPECT_NE(log.find("database PostgreSQL"), std::string::npos) << log;
      EXPECT_EQ(log.find(settings.password), std::string::npos) << "the database password reached the log";
      EXPECT_EQ(log.find("tiger-stripes"), std::string::npos);
    }
  }
}

}  // namespace
