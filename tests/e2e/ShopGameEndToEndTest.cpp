// The shop end to end: the real glyphdash binary, headless, buying with the
// coins of a real tournament from a real glyphdash-server.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>

#include "common/persistence/EncryptedFileManager.h"
#include "e2e/GameProcess.h"
#include "engine/core/Application.h"
#include "engine/core/World.h"
#include "engine/web/WebRequest.h"
#include "engine/web/WebSystem.h"
#include "support/TestWorld.h"

namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// Each test starts a server process in a temporary directory, starts the game as a second process
// pointed at the server's address, and drives it with script lines whose effect is read back as a
// JSON dump. Coins are checked from two sides: the text the game's shop shows, and the profile the
// server returns for the access token found in the game's own encrypted file. That second check
// works only once the game has signed in and saved its token. StartServer has to come before Game,
// because the address goes on the game's command line.
constexpr const char* kGameId = "gdh7Kq2mX9pL4vN8sR1t";

std::string Source(const std::string& path) { return std::string(GLYPHDASH_SOURCE_DIR) + "/" + path; }

// A file that cannot be opened gives an empty string rather than an error, so Start can add
// server.err to its message even when that file was not created.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// One request through the game's own web layer; the answer's body (empty
// when none came). The bound only ends a hung test.
std::string Ask(std::shared_ptr<engine::WebRequest> request, const std::string& accessToken) {
  request->SetRequestHeader("authorization", "Bearer " + accessToken);
  std::string body;
  bool done = false;
  request->SendWebRequest([&](engine::WebRequest& r) {
    body = r.text();
    done = true;
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // Nothing else drives the world here, so its frames are run by hand until the callback sets
  // done. A World must already be current, which is why both callers declare one just before
  // asking.
  while (!done && std::chrono::steady_clock::now() < deadline) {
    engine::World::current()->Frame(1.0 / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return body;
}

// The zeroed address leaves the port at 0, which makes the kernel choose a free one; getsockname
// then reads the choice back.
int FreePort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  close(fd);
  // The port is stored in network byte order. Port 8080 is 0x1F90; read without the swap on a
  // little-endian machine it would come out as 0x901F, or 36895.
  return ntohs(a.sin_port);
}

// glyphdash-server on a fixed port, so that it can be stopped and started
// again under the address the game knows.
class Server {
 public:
  // The config is written once, here, and the database path depends only on dir_. A Stop followed
  // by a Start therefore brings back the same accounts, coins and purchases.
  Server(fs::path dir, int port, Json config) : dir_(std::move(dir)), port_(port) {
    fs::create_directories(dir_);
    std::ofstream(dir_ / "config.json") << config.dump();
  }
  ~Server() { Stop(); }
  ::testing::AssertionResult Start() {
    const std::string bin = std::string(GLYPHDASH_BIN_DIR) + "/glyphdash-server";
    // These strings are built before the fork so that the child only has to pass their pointers
    // on. Allocating memory between fork and exec can hang when the parent has other threads.
    const std::string port = std::to_string(port_), db = (dir_ / "server.db").string(),
                      cfg = (dir_ / "config.json").string(), err = (dir_ / "server.err").string();
    int out[2];
    // O_CLOEXEC closes both original pipe ends at the exec. The copy that dup2 places on stdout
    // does not carry the flag, so that one stays open in the server.
    if (pipe2(out, O_CLOEXEC) != 0) return ::testing::AssertionFailure() << "pipe";
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      // Appending keeps the messages of an earlier run when the server is started a second time.
      int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
      if (errFd >= 0) dup2(errFd, STDERR_FILENO);
      execl(bin.c_str(), bin.c_str(), "--host", "127.0.0.1", "--port", port.c_str(), "--db", db.c_str(), "--config",
            cfg.c_str(), nullptr);
      // If the exec fails, the child must end here, or it would go on running the tests as a
      // second copy. Its exit also closes the pipe, which the parent sees as a failed start.
      _exit(127);
    }
    // The parent has to drop its own write end. While it held one, the death of the server would
    // not show as end of file, and the wait below would last its full 30 seconds.
    close(out[1]);
    pollfd p{out[0], POLLIN, 0};
    char buf[256];
    // The first bytes on the server's stdout count as the sign that it is up. Both tests are
    // needed: poll also returns when the child dies and the pipe hangs up, but read then gives 0.
    const bool up = poll(&p, 1, 30000) > 0 && read(out[0], buf, sizeof buf) > 0;
    close(out[0]);
    if (!up) return ::testing::AssertionFailure() << "the server did not start: " << ReadFile(dir_ / "server.err");
    return ::testing::AssertionSuccess();
  }
  // Can be called twice, as happens when a test stops the server and the destructor follows. The
  // guard also keeps -1 away from kill, where it would mean every process this user may signal.
  // Waiting for the exit means the old process is gone before a new Start.
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  int port() const { return port_; }

 private:
  fs::path dir_;
  int port_;
  pid_t pid_ = -1;
};

// Only the catalogue varies between tests, so that a server can sell other goods, or ask other
// prices, than the game expects.
Json ServerConfig(const std::string& catalogue) {
  Json limit = {{"count", 1000}, {"window_seconds", 600}};
  return {{"password_hashing", {{"time_cost", 2}, {"memory_kib", 19456}, {"parallelism", 1}}},
          {"rate_limits", {{"anonymous_signin_per_address", limit}}},
          {"country_code", "ZZ"},
          {"sheet_file", Source("assets/data/offline-sheet.tsv")},
          {"onboarding_rewards_file", Source("server/data/onboarding-rewards.json")},
          {"shop_catalogue_file", catalogue}};
}

// The game's data directory belongs to the fixture and not to the process, so a second call to
// Game is a restart of the same player on the same device.
class ShopGame : public ::testing::Test {
 protected:
  void SetUp() override {
    // An ignored signal stays ignored across fork and exec, so this reaches the server too. Start
    // closes the read end of its stdout after the first bytes; a later write there then gives an
    // error instead of ending the process, unless the server sets its own handling.
    signal(SIGPIPE, SIG_IGN);
    root = testing_support::MakeTempDir("shop-game");
    data = root / "data";
  }
  void TearDown() override {
    // The server is stopped before its directory, with the open database in it, is removed.
    server.reset();
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  ::testing::AssertionResult StartServer(const std::string& catalogue = Source("assets/data/shop.json")) {
    server = std::make_unique<Server>(root / "server", FreePort(), ServerConfig(catalogue));
    return server->Start();
  }
  std::unique_ptr<e2e::GameProcess> Game() {
    auto game =
        std::make_unique<e2e::GameProcess>(data, std::vector<std::string>{"--server", server->Url(), "--seed", "11"});
    EXPECT_TRUE(game->Start());
    return game;
  }
  // The dump is asked for after the last line, so it shows the state once all of them have run.
  // Without a dump the test is marked failed and the caller gets a null value.
  Json Run(e2e::GameProcess& game, const std::vector<std::string>& lines) {
    for (const auto& l : lines) game.Send(l);
    auto dump = game.Dump();
    EXPECT_TRUE(dump.has_value()) << game.StderrTail();
    return dump.value_or(Json());
  }
  std::string AccessToken() {
    Json settings = Json::parse(ReadFile(Source("assets/settings.json")));
    // This points the test process at the game's data directory, so that the file manager below
    // opens the token the game saved.
    engine::Application::SetPersistentDataPath(data);
    Orvane::Common::PersistentStorage::EncryptedFileManager files(
        settings.at(Json::json_pointer("/persistence/authenticationTokenPassphrase")).get<std::string>());
    std::string text;
    if (!files.LoadFromFile("user_authentication_token", text)) return "";
    return Json::parse(text)["accessToken"];
  }
  // Gives -1 when no usable answer came, which cannot be mistaken for an empty purse. Parsing
  // without exceptions turns an empty or broken body into a value that is not an object, so it
  // ends up there too.
  int ServerBalance() {
    const std::string token = AccessToken();
    engine::World world;
    Json answer = Json::parse(Ask(engine::WebRequest::Get(server->Url() + "/v1/profile/get-profile-details"), token),
                              nullptr, false);
    engine::WebSystem::Reset();
    if (!answer.is_object() || !answer.contains("data")) return -1;
    return answer["data"]["coinsList"]["Sprintvale_coins"];
  }
  // An unknown name gives null, and null equals neither true nor false. A check that an item is
  // not owned therefore fails if the item is missing from the list.
  static Json Item(const Json& dump, const char* list, const std::string& name) {
    for (const auto& i : dump["shop"][list]) {
      if (i["name"] == name) return i;
    }
    return Json();
  }
  // Opens the shop after a whole tournament.
  static std::vector<std::string> EarnAndOpenTheShop() {
    return {"until /loading/startUpDone true 60", "autoplay 1 8", "until /menu/playInteractable true 60", "click Shop",
            "until /shop/shown true 10"};
  }
  // Presses a buy button, says YES and waits for the answer's popup.
  static std::vector<std::string> BuyAndAnswer(const std::string& button) {
    // No popup may be left open from before, so callers send "click OK" between two purchases.
    return {"click \"" + button + "\"", "click YES", "until /waiting/shown false 70", "wait 0.2"};
  }

  fs::path root, data;
  std::unique_ptr<Server> server;
};

TEST_F(ShopGame, ATournamentsCoinsBuyASkinTheNextRaceAndARestartWear) {
  ASSERT_TRUE(StartServer());
  auto game = Game();
  Json shop = Run(*game, EarnAndOpenTheShop());
  const int earned = std::stoi(shop["shop"]["coinsText"].get<std::string>());
  ASSERT_GE(earned, 3000) << "a tournament pays for the cheapest skin";
  EXPECT_EQ(Item(shop, "skins", "Honey Bear")["chosen"], true) << "the default skin is ticked on a first start";
  EXPECT_EQ(shop["shop"]["tokariTabShown"], false) << "guests have no Tokari";
  EXPECT_EQ(shop["player"]["look"]["skin"], "Honey Bear");

  Json bought = Run(*game, BuyAndAnswer("Chocolate Bear"));
  EXPECT_EQ(bought["popup"]["title"], "Success") << bought["popup"].dump();
  // The skin costs 3000. A player who earned 4200 must see 1200 here, and the server must report
  // the same 1200 below.
  EXPECT_EQ(bought["shop"]["coinsText"], std::to_string(earned - 3000));
  EXPECT_EQ(Item(bought, "skins", "Chocolate Bear")["chosen"], true);
  EXPECT_EQ(bought["player"]["look"]["skin"], "Chocolate Bear") << "the preview wears it";
  EXPECT_EQ(ServerBalance(), earned - 3000);

  // Choosing an owned skin again costs nothing and asks nothing.
  Json again = Run(*game, {"click OK", "click \"Honey Bear\"", "click \"Chocolate Bear\"", "wait 0.2"});
  // The OK sent first closed the popup of the purchase, so one showing now would be a new
  // question.
  EXPECT_EQ(again["popup"]["shown"], false);
  EXPECT_EQ(again["shop"]["coinsText"], std::to_string(earned - 3000));

  Json race =
      Run(*game, {"click Back", "until /menu/playInteractable true 10", "click Play",
                  "until /spinner/resultShown true 60", "click \"Spin Result\"", "until /race/started true 60"});
  ASSERT_EQ(race["scene"], "Game_1") << "the seed must give a topic, not a boss";
  EXPECT_EQ(race["player"]["look"]["skin"], "Chocolate Bear");
  EXPECT_EQ(game->Finish(), 0) << game->StderrTail();

  auto restarted = Game();
  Json back = Run(*restarted, {"until /loading/startUpDone true 60", "click Shop", "until /shop/shown true 10"});
  EXPECT_EQ(back["player"]["look"]["skin"], "Chocolate Bear");
  EXPECT_EQ(Item(back, "skins", "Chocolate Bear")["owned"], true);
  // Compared with the server and not with earned - 3000, so the check holds whatever the race in
  // between did to the coins.
  EXPECT_EQ(back["shop"]["coinsText"], std::to_string(ServerBalance()));
  EXPECT_EQ(restarted->Finish(), 0) << restarted->StderrTail();
}

TEST_F(ShopGame, TheServersRefusalsReachThePlayerAndChangeNothing) {
  // This server sells the Cap dearer than the game's catalogue and no Snow Bear.
  Json catalogue = Json::parse(ReadFile(Source("assets/data/shop.json")));
  for (auto& group : catalogue["accessories"]) {
    for (auto& item : group["items"]) {
      // The game still offers the Cap at 2000, the price the last test pays, so its request names
      // a price this server no longer accepts.
      if (item["name"] == "Cap") item["price"] = 2500;
    }
  }
  auto& skins = catalogue["skins"];
  for (size_t i = 0; i < skins.size(); ++i) {
    if (skins[i]["name"] == "Snow Bear") skins.erase(i);
  }
  fs::create_directories(root);
  std::ofstream(root / "shop.json") << catalogue.dump();
  ASSERT_TRUE(StartServer((root / "shop.json").string()));
  auto game = Game();
  Json shop = Run(*game, EarnAndOpenTheShop());
  const std::string coins = shop["shop"]["coinsText"];
  // With too few coins the game would refuse by itself, and the server's refusals would not be
  // reached.
  ASSERT_GE(std::stoi(coins), 4000);

  Json cap = Run(*game, BuyAndAnswer("Cap"));
  EXPECT_EQ(cap["popup"]["title"], "Failed");
  EXPECT_EQ(cap["popup"]["message"], "This price has changed. Please open the shop again.");
  Json snow = Run(*game, {"click OK", "click \"Snow Bear\"", "click YES", "until /waiting/shown false 70", "wait 0.2"});
  EXPECT_EQ(snow["popup"]["message"], "This item is not in the shop.");
  Json after = Run(*game, {"click OK"});
  // Too few coins is refused before anything is asked or sent: the dearest
  // skin is bought first when the tournament paid for it.
  std::string balance = coins;
  if (std::stoi(coins) >= 15000) {
    Json rocket = Run(*game, BuyAndAnswer("Rocket Skin"));
    ASSERT_EQ(rocket["popup"]["title"], "Success");
    balance = rocket["shop"]["coinsText"];
    after = Run(*game, {"click OK"});
  }
  std::string dear;
  // Looks for a skin the player neither owns nor can pay for; the last match is kept. With 4500
  // coins a skin at 3000 is passed over and one at 15000 is taken.
  for (const auto& s : after["shop"]["skins"]) {
    if (s["price"].get<int>() > std::stoi(balance) && s["owned"] == false) dear = s["name"];
  }
  ASSERT_FALSE(dear.empty());
  // No YES is sent, because the refusal has to come before the question.
  Json refused = Run(*game, {"click \"" + dear + "\"", "wait 0.2"});
  EXPECT_EQ(refused["popup"]["message"], "Not enough coins");
  EXPECT_EQ(refused["shop"]["coinsText"], balance);
  EXPECT_EQ(Item(refused, "accessories", "Cap")["owned"], false);
  EXPECT_EQ(Item(refused, "skins", "Snow Bear")["owned"], false);
  EXPECT_EQ(ServerBalance(), std::stoi(balance));
  EXPECT_EQ(game->Finish(), 0) << game->StderrTail();
}

TEST_F(ShopGame, AStoppedServerLosesNeitherCoinsNorTheItemAndARepeatIsNotChargedTwice) {
  ASSERT_TRUE(StartServer());
  auto game = Game();
  Json shop = Run(*game, EarnAndOpenTheShop());
  const int coins = std::stoi(shop["shop"]["coinsText"].get<std::string>());
  // Enough for both purchases: 3000 for the skin and 2000 for the Cap.
  ASSERT_GE(coins, 5000);

  server->Stop();
  Json failed = Run(*game, BuyAndAnswer("Chocolate Bear"));
  EXPECT_EQ(failed["popup"]["title"], "Failed");
  EXPECT_EQ(failed["shop"]["coinsText"], std::to_string(coins));
  EXPECT_EQ(Item(failed, "skins", "Chocolate Bear")["owned"], false);

  // The server comes back. A purchase of the Cap reached it but its answer
  // was lost (sent here with the player's own token): buying it in the
  // game again charges nothing more.
  ASSERT_TRUE(server->Start());
  {
    // The block ends this World before ServerBalance makes one of its own.
    const std::string token = AccessToken();
    engine::World world;
    Json lost = Json::parse(
        Ask(engine::WebRequest::Post(
                server->Url() + "/v1/economy/coins-consumption",
                {{"game_id", kGameId}, {"deduct_coins", "2000"}, {"item_type", "Hat"}, {"item_name", "Cap"}}),
            token),
        nullptr, false);
    engine::WebSystem::Reset();
    ASSERT_TRUE(lost.is_object() && lost["error"] == false) << lost.dump();
  }
  // Proves that the lost purchase really was charged; otherwise the final balance would say
  // nothing about a repeat.
  ASSERT_EQ(ServerBalance(), coins - 2000);

  Json skin =
      Run(*game, {"click OK", "click \"Chocolate Bear\"", "click YES", "until /waiting/shown false 70", "wait 0.2"});
  EXPECT_EQ(skin["popup"]["title"], "Success") << skin["popup"].dump();
  Json cap = Run(*game, {"click OK", "click Cap", "click YES", "until /waiting/shown false 70", "wait 0.2"});
  EXPECT_EQ(cap["popup"]["title"], "Success") << cap["popup"].dump();
  EXPECT_EQ(Item(cap, "accessories", "Cap")["chosen"], true);
  // Starting from 9000, the lost purchase leaves 7000, the skin 4000, and the repeated Cap still
  // 4000. A second charge would leave 2000.
  EXPECT_EQ(ServerBalance(), coins - 2000 - 3000) << "the Cap was charged once";
  EXPECT_EQ(cap["shop"]["coinsText"], std::to_string(coins - 5000));
  EXPECT_EQ(cap["player"]["look"]["Hat"], "Cap");
  EXPECT_EQ(game->Finish(), 0) << game->StderrTail();
}

}  // namespace
