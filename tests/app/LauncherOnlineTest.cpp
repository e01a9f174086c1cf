// How the launcher finds the server it plays against: the service addresses
// of the settings pointed at one origin, the game's own server as a child,
// and the options that choose between them.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

#include "app/EmbeddedServer.h"
#include "app/ServiceAddresses.h"
#include "engine/core/Settings.h"
#include "support/TestWorld.h"

namespace {

namespace fs = std::filesystem;

TEST(ServiceAddresses, AnAddressKeepsItsPathAndQueryUnderTheNewOrigin) {
  struct Case {
    const char* url;
    std::optional<std::string> rewritten;
  };
  const std::string origin = "http://127.0.0.1:5000";
  for (const Case& c : {
           Case{"http://127.0.0.1:8470", "http://127.0.0.1:5000"},
           Case{"http://127.0.0.1:8470/", "http://127.0.0.1:5000/"},
           Case{"https://geo.example.org/lookup/country", "http://127.0.0.1:5000/lookup/country"},
           Case{"http://127.0.0.1:8470/content/sheet.tsv?tab=2", "http://127.0.0.1:5000/content/sheet.tsv?tab=2"},
           Case{"", std::nullopt},
           Case{"/v1/token?key=k", std::nullopt},
           Case{"ftp://files.example.org/sheet", std::nullopt},
       }) {
    EXPECT_EQ(ServiceAddresses::WithOrigin(c.url, origin), c.rewritten) << c.url;
  }
}

TEST(ServiceAddresses, OnlyABareServerAddressIsAnOrigin) {
  struct Case {
    const char* url;
    std::optional<std::string> origin;
  };
  for (const Case& c : {
           Case{"http://127.0.0.1:8470", "http://127.0.0.1:8470"},
           Case{"http://127.0.0.1:8470/", "http://127.0.0.1:8470"},
           Case{"https://Games.Example.org", "https://games.example.org"},
           Case{"http://[::1]:8470", "http://[::1]:8470"},
           Case{"http://127.0.0.1:8470/v1", std::nullopt},
           Case{"http://127.0.0.1:8470/?a=b", std::nullopt},
           Case{"http://kid:secret@127.0.0.1:8470", std::nullopt},
           Case{"127.0.0.1:8470", std::nullopt},
           Case{"file:///etc/passwd", std::nullopt},
       }) {
    EXPECT_EQ(ServiceAddresses::OriginOf(c.url), c.origin) << c.url;
  }
}

TEST(ServiceAddresses, PointAtRewritesEveryServiceButLeavesSwitchedOffOnesAndPaths) {
  ASSERT_TRUE(engine::Settings::LoadText(R"({
    "api": {"baseUrl": "http://127.0.0.1:8470", "refreshTokenUrl": "/v1/token?key=k"},
    "backend": {"baseUrl": "http://127.0.0.1:8470"},
    "economy": {"baseUrl": "http://127.0.0.1:8470", "gameId": "gdh7Kq2mX9pL4vN8sR1t"},
    "analytics": {"serviceUrl": ""},
    "content": {"liveLevelURL": "http://127.0.0.1:8470/content/sheet.tsv",
                "testLevelURL": "http://127.0.0.1:8470/content/test-sheet.tsv"},
    "geo": {"countryUrl": "http://127.0.0.1:8470/geo/country"}})"));
  auto changed = ServiceAddresses::PointAt("http://127.0.0.1:6001");
  EXPECT_EQ(changed.size(), 6u);
  EXPECT_EQ(engine::Settings::GetString("/api/baseUrl"), "http://127.0.0.1:6001");
  EXPECT_EQ(engine::Settings::GetString("/backend/baseUrl"), "http://127.0.0.1:6001");
  EXPECT_EQ(engine::Settings::GetString("/economy/baseUrl"), "http://127.0.0.1:6001");
  EXPECT_EQ(engine::Settings::GetString("/content/liveLevelURL"), "http://127.0.0.1:6001/content/sheet.tsv");
  EXPECT_EQ(engine::Settings::GetString("/content/testLevelURL"), "http://127.0.0.1:6001/content/test-sheet.tsv");
  EXPECT_EQ(engine::Settings::GetString("/geo/countryUrl"), "http://127.0.0.1:6001/geo/country");
  EXPECT_EQ(engine::Settings::GetString("/analytics/serviceUrl"), "") << "a service switched off stays off";
  EXPECT_EQ(engine::Settings::GetString("/api/refreshTokenUrl"), "/v1/token?key=k");
  EXPECT_EQ(engine::Settings::GetString("/economy/gameId"), "gdh7Kq2mX9pL4vN8sR1t");
  engine::Settings::Clear();
}

TEST(SettingsSet, PutsAValueAndMakesTheObjectsOnTheWayButNeverReplacesOneThatIsNot) {
  ASSERT_TRUE(engine::Settings::LoadText(R"({"a": {"b": 1}, "list": [1, 2], "text": "x"})"));
  EXPECT_TRUE(engine::Settings::Set("/a/c", "new"));
  EXPECT_TRUE(engine::Settings::Set("/fresh/deep/key", 7));
  EXPECT_EQ(engine::Settings::GetString("/a/c"), "new");
  EXPECT_EQ(engine::Settings::GetInt("/a/b"), 1);
  EXPECT_EQ(engine::Settings::GetInt("/fresh/deep/key"), 7);
  for (const char* refused : {"", "no-slash", "/text/inner", "/list/0/inner"}) {
    EXPECT_FALSE(engine::Settings::Set(refused, 1)) << refused;
  }
  EXPECT_EQ(engine::Settings::GetString("/text"), "x");
  EXPECT_EQ(engine::Settings::Document()["list"].size(), 2u);
  engine::Settings::Clear();
}

TEST(EmbeddedServer, OnlyTheServersListeningLineGivesAPort) {
  struct Case {
    const char* line;
    std::optional<int> port;
  };
  for (const Case& c : {
           Case{"listening on http://127.0.0.1:8470", 8470},
           Case{"listening on http://127.0.0.1:41234\n", 41234},
           Case{"listening on http://127.0.0.1:0", std::nullopt},
           Case{"listening on http://127.0.0.1:70000", std::nullopt},
           Case{"listening on http://0.0.0.0:8470", std::nullopt},
           Case{"listening on http://127.0.0.1:84x0", std::nullopt},
           Case{"glyphdash-server: cannot listen", std::nullopt},
       }) {
    EXPECT_EQ(EmbeddedServer::ParseListeningLine(c.line), c.port) << c.line;
  }
}

class EmbeddedServerRun : public ::testing::Test {
 protected:
  void SetUp() override { dir = testing_support::MakeTempDir("embedded"); }
  void TearDown() override { fs::remove_all(dir); }
  EmbeddedServer::Options OptionsFor(const fs::path& program) {
    EmbeddedServer::Options o;
    o.program = program;
    o.database = dir / "server.db";
    o.logFile = dir / "server.log";
    return o;
  }
  // A stand-in program: a shell script.
  fs::path Script(const std::string& name, const std::string& body) {
    auto p = dir / name;
    std::ofstream(p) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(p, fs::perms::owner_all);
    return p;
  }
  fs::path dir;
};

TEST_F(EmbeddedServerRun, TheRealServerListensOnAFreePortAndStopsWhenAsked) {
  auto program = EmbeddedServer::FindProgram();
  ASSERT_TRUE(program) << "glyphdash-server beside the test binaries";
  EmbeddedServer server;
  std::string error;
  auto options = OptionsFor(*program);
  options.extraArgs = {"--exit-with-parent"};
  ASSERT_TRUE(server.Start(options, &error)) << error;
  EXPECT_GT(server.port(), 0);
  EXPECT_EQ(server.origin(), "http://127.0.0.1:" + std::to_string(server.port()));
  const pid_t pid = server.pid();
  EXPECT_TRUE(fs::exists(dir / "server.db"));
  server.Stop();
  EXPECT_FALSE(server.running());
  // Reaped: no longer a child of this process (a pid alone could be another
  // process's by now).
  errno = 0;
  EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), -1) << "stopped and reaped";
  EXPECT_EQ(errno, ECHILD);
}

TEST_F(EmbeddedServerRun, AServerThatDoesNotListenIsAClearErrorAndIsStopped) {
  struct Case {
    std::string body;
    std::chrono::milliseconds timeout;
    std::string reason;
  };
  for (const Case& c : {
           Case{"exit 1", std::chrono::milliseconds(10000), "ended before listening"},
           Case{"echo 'serving somewhere'; exec sleep 30", std::chrono::milliseconds(10000), "unexpected first line"},
           // No time at all to listen: the silent one is given up at once.
           Case{"exec sleep 30", std::chrono::milliseconds(0), "did not report listening within 0 s"},
       }) {
    EmbeddedServer server;
    auto options = OptionsFor(Script("stand-in.sh", c.body));
    options.startTimeout = c.timeout;
    std::string error;
    EXPECT_FALSE(server.Start(options, &error)) << c.body;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_NE(error.find("server.log"), std::string::npos) << "the error names where to look";
    EXPECT_FALSE(server.running());
  }
}

// The options that choose the server, through the real binary.
TEST(LauncherOptions, ABadServerAddressOrOfflineWithAServerStopsBeforeTheGame) {
  auto dir = testing_support::MakeTempDir("options");
  auto run = [&](const std::string& args) {
    std::string cmd = std::string(GLYPHDASH_BIN_DIR) + "/glyphdash --headless --script - --data-dir " +
                      (dir / "data").string() + " " + args + " < /dev/null 2> " + (dir / "err.txt").string();
    int status = std::system(cmd.c_str());
    std::ifstream e(dir / "err.txt");
    std::string err((std::istreambuf_iterator<char>(e)), {});
    return std::make_pair(WIFEXITED(status) ? WEXITSTATUS(status) : -1, err);
  };
  auto [badCode, badErr] = run("--server 127.0.0.1:8470");
  EXPECT_EQ(badCode, 2);
  EXPECT_NE(badErr.find("--server wants a server address"), std::string::npos) << badErr;
  auto [bothCode, bothErr] = run("--offline --server http://127.0.0.1:8470");
  EXPECT_NE(bothCode, 0);
  EXPECT_NE(bothErr.find("excludes"), std::string::npos) << bothErr;
  fs::remove_all(dir);
}

}  // namespace

namespace {

// `scripts/run` with no display: the online demo gets past a new player's
// first-time flow on its own server and plays a tournament.
TEST(LauncherOptions, TheHeadlessDemoPlaysOnlineOnItsOwnServer) {
  auto dir = testing_support::MakeTempDir("demo");
  std::string cmd = std::string(GLYPHDASH_BIN_DIR) + "/glyphdash --headless --seed 3 --data-dir " +
                    (dir / "data").string() + " 2> " + (dir / "err.txt").string();
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  std::array<char, 4096> buf{};
  for (size_t n; (n = fread(buf.data(), 1, buf.size(), p)) > 0;) out.append(buf.data(), n);
  int status = pclose(p);
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << out;
  EXPECT_NE(out.find("tournament over: "), std::string::npos) << out;
  EXPECT_TRUE(fs::exists(dir / "data" / "glyphdash-server.db"));
  fs::remove_all(dir);
}

}  // namespace
