// The operator's content sheet end to end: the real glyphdash-server reading
// the sheet as spreadsheet programs save it, refusing one the game would
// refuse, and reloading without a restart; the real game loading what it
// serves.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/GameProcess.h"
#include "server/ServerProcess.h"
#include "support/TestWorld.h"

namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

std::string Source(const std::string& path) { return std::string(GLYPHDASH_SOURCE_DIR) + "/" + path; }

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteText(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// The sheet packed with the game: the form the game loads.
const std::string& Packed() {
  static const std::string text = ReadText(Source("assets/data/offline-sheet.tsv"));
  return text;
}

// The packed sheet as a spreadsheet program saves it: a byte-order mark,
// "\r\n" line ends, a final line break and two empty lines after it.
std::string AsASpreadsheetSavesIt(const std::string& sheet) {
  std::string out = "\xEF\xBB\xBF";
  for (char c : sheet) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out + "\r\n\r\n\r\n";
}

const std::string kNewRow =
    "\nZebras\tStripes\tZebras have stripes.\tWhat do zebras have?\tStripes\tSpots\tWings\tFins\tA\tzebra";

class ContentSheetEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    root = testing_support::MakeTempDir("content");
    fs::create_directories(root / "server");
  }
  void TearDown() override {
    if (server) server->Stop();
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  fs::path Sheet() const { return root / "server" / "sheet.tsv"; }
  fs::path TestSheet() const { return root / "server" / "test-sheet.tsv"; }

  ::testing::AssertionResult StartServer(bool ownTestSheet = false) {
    Json config = {{"password_hashing", {{"time_cost", 2}, {"memory_kib", 19456}, {"parallelism", 1}}},
                   {"country_code", "ZZ"},
                   {"sheet_file", Sheet().string()},
                   {"onboarding_rewards_file", Source("server/data/onboarding-rewards.json")}};
    if (ownTestSheet) config["test_sheet_file"] = TestSheet().string();
    server = std::make_unique<server_testing::ServerProcess>(root / "server", config.dump());
    return server->Start();
  }

  // GET of a server path: status and body.
  std::pair<int, std::string> Get(const std::string& path) {
    httplib::Client client("127.0.0.1", server->Port());
    auto r = client.Get(path);
    if (!r) return {0, ""};
    return {r->status, r->body};
  }

  // `glyphdash-server content reload` against the server's database.
  struct Command {
    int code = -1;
    std::string out;
  };
  Command ReloadCommand() {
    const std::string output = (root / "reload.txt").string();
    const std::string cmd = std::string(GLYPHDASH_BIN_DIR) + "/glyphdash-server content reload --db '" +
                            server->Database().string() + "' >'" + output + "' 2>&1";
    int status = std::system(cmd.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(output)};
  }

  // A new game on its own data folder, at the menu: what content it loaded.
  Json ContentOfANewGame() {
    e2e::GameProcess game(root / ("data" + std::to_string(++games)),
                          {"--server", "http://127.0.0.1:" + std::to_string(server->Port())});
    EXPECT_TRUE(game.Start());
    game.Send("until /loading/startUpDone true 60");
    game.Send("until /menu/playInteractable true 30");
    auto dump = game.Dump();
    EXPECT_TRUE(dump.has_value()) << game.StderrTail();
    EXPECT_EQ(game.Finish(), 0) << game.StderrTail();
    return dump ? (*dump)["content"] : Json();
  }

  fs::path root;
  std::unique_ptr<server_testing::ServerProcess> server;
  int games = 0;
};

TEST_F(ContentSheetEndToEnd, ASheetSavedByASpreadsheetIsServedAsPackedAndLoadsInTheGame) {
  WriteText(Sheet(), AsASpreadsheetSavesIt(Packed()));
  ASSERT_TRUE(StartServer());
  auto [status, body] = Get("/content/sheet.tsv");
  EXPECT_EQ(status, 200);
  EXPECT_TRUE(body == Packed()) << "served " << body.size() << " bytes, the packed sheet has " << Packed().size();
  const std::string log = server->Stderr();
  EXPECT_NE(log.find("dropped the byte-order mark"), std::string::npos) << log;
  EXPECT_NE(log.find("line ends into"), std::string::npos) << log;

  Json content = ContentOfANewGame();
  ASSERT_TRUE(content.is_object());
  EXPECT_GE(content["topics"].size(), 8u);
  // Every row of the packed sheet, none more (a final empty line would be
  // refused, not added).
  int bigCats = 0;
  for (size_t at = Packed().find("\nAnimals\tBig Cats\t"); at != std::string::npos;
       at = Packed().find("\nAnimals\tBig Cats\t", at + 1)) {
    ++bigCats;
  }
  ASSERT_GE(bigCats, 4);
  EXPECT_EQ(content["rows"]["Animals"]["Big Cats"], bigCats);
}

TEST_F(ContentSheetEndToEnd, ASheetWithAShortRowStopsTheServerWithItsLine) {
  WriteText(Sheet(), Packed().substr(0, Packed().find('\n', Packed().find('\n') + 1)) + "\nAnimals\tBig Cats\tshort");
  EXPECT_FALSE(StartServer());
  EXPECT_EQ(server->Stop(), 2);
  const std::string log = server->Stderr();
  EXPECT_NE(log.find("sheet.tsv:3: the row has 3 fields, fewer than the header's 10"), std::string::npos) << log;
  server.reset();
}

TEST_F(ContentSheetEndToEnd, ABadTestSheetOnlyTurnsItsOwnAddressOff) {
  WriteText(Sheet(), Packed());
  WriteText(TestSheet(), "topic\tsubject\nA\tB");
  ASSERT_TRUE(StartServer(/*ownTestSheet=*/true));
  EXPECT_EQ(Get("/content/sheet.tsv").first, 200);
  EXPECT_EQ(Get("/content/test-sheet.tsv").first, 503);
  const std::string log = server->Stderr();
  EXPECT_NE(log.find("warning: " + TestSheet().string() + ":1: the header lacks the column"), std::string::npos) << log;
}

TEST_F(ContentSheetEndToEnd, AReloadKeepsTheSheetInUseWhenTheNewOneIsBadAndServesAGoodOne) {
  WriteText(Sheet(), Packed());
  ASSERT_TRUE(StartServer());
  const auto warnings = [&] {
    const std::string log = server->Stderr();
    int n = 0;
    for (size_t at = log.find(": warning: "); at != std::string::npos; at = log.find(": warning: ", at + 1)) ++n;
    return n;
  };
  const int warningsAtStart = warnings();

  // A bad sheet: refused, with its line; the good one stays in use.
  WriteText(Sheet(), Packed() + "\nZebras\tStripes");
  Command refused = ReloadCommand();
  EXPECT_EQ(refused.code, 1) << refused.out;
  EXPECT_NE(refused.out.find("sheet.tsv:" + std::to_string(std::count(Packed().begin(), Packed().end(), '\n') + 2) +
                             ": the row has 2 fields"),
            std::string::npos)
      << refused.out;
  EXPECT_NE(refused.out.find("the content in use stays"), std::string::npos) << refused.out;
  EXPECT_TRUE(Get("/content/sheet.tsv").second == Packed());

  // A good one, saved by a spreadsheet, by SIGHUP: the next game that starts
  // races its new rows.
  WriteText(Sheet(), AsASpreadsheetSavesIt(Packed() + kNewRow));
  ASSERT_EQ(kill(server->Pid(), SIGHUP), 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (Get("/content/sheet.tsv").second != Packed() + kNewRow && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(Get("/content/sheet.tsv").second == Packed() + kNewRow);
  Json content = ContentOfANewGame();
  ASSERT_TRUE(content.is_object());
  EXPECT_EQ(content["rows"]["Zebras"]["Stripes"], 1);
  // The check's warnings of the new sheet are printed once for the reload.
  EXPECT_GT(warnings(), warningsAtStart);

  // And once more through the command, which hears the outcome.
  Command reloaded = ReloadCommand();
  EXPECT_EQ(reloaded.code, 0) << reloaded.out;
  EXPECT_NE(reloaded.out.find("content reloaded"), std::string::npos) << reloaded.out;
}

TEST_F(ContentSheetEndToEnd, TheReloadCommandSaysWhenNoServerRuns) {
  fs::create_directories(root / "nobody");
  const std::string output = (root / "reload.txt").string();
  const std::string cmd = std::string(GLYPHDASH_BIN_DIR) + "/glyphdash-server content reload --db '" +
                          (root / "nobody" / "server.db").string() + "' >'" + output + "' 2>&1";
  int status = std::system(cmd.c_str());
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 2);
  EXPECT_NE(ReadText(output).find("no server is running"), std::string::npos) << ReadText(output);
}

}  // namespace
