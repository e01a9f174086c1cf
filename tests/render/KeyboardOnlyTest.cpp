// A child never needs the mouse between races: the warm-up and a whole
// tournament played in the window with keys alone (Enter and Space to go
// on, 1 to 4 and A to D to answer, Escape to go back), and the podium at
// its end audited like every other screen.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/platform/ChildProcess.h"
#include "engine/render/Window.h"

namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

// Keys and typing only: no click, tap or press anywhere.
std::string KeyboardOnlyScript() {
  std::string s =
      "until /menu/playInteractable true 20\n"
      "key return\n"  // Play: the warm-up
      "until /race/started true 30\n"
      "type-sentence 14\n"
      "until /race/hasWon true 30\n"
      "wait 1\n"
      "key space\n"  // on to the menu
      "until /scene \"Menu\" 20\n"
      "until /menu/playInteractable true 20\n"
      "wait 8\n"
      "key return\n"  // Play: the spinner
      "until /spinner/resultShown true 30\n"
      "wait 1\n"
      "key return\n";  // the topic chosen: the first race
  for (int race = 1; race <= 4; ++race) {
    s += "until /race/started true 60\n"
         "type-sentence 14\n"
         "until /race/hasWon true 30\n"
         "wait 1\n"
         "key return\n"
         "until /question/shown true 20\n"
         "wait 0.5\n";
    s += race % 2 ? "key 2\n" : "key c\n";
    s += "until /question/answered true 5\n";
    if (race < 4) s += "until /race/hasWon false 30\n";
  }
  s += "until /race/podiumDisplayed true 30\n"
       "wait 2\n"
       "audit podium\n"
       "dump\n"
       // The same podium in a landscape and a small window.
       "window 1280x720\n"
       "wait 0.5\n"
       "audit podium-1280x720\n"
       "dump\n"
       "window 360x640\n"
       "wait 0.5\n"
       "audit podium-360x640\n"
       "dump\n"
       "window 540x960\n"
       "wait 0.3\n"
       "key return\n"
       "until /scene \"Menu\" 30\n"
       "dump\n";
  return s;
}

TEST(KeyboardOnly, AWarmUpAndATournamentArePlayedWithKeysAlone) {
  std::string prefix;
  if (auto xvfb = engine::platform::ChildProcess::FindProgram("xvfb-run")) {
    prefix = xvfb->string() + " -a -s '-screen 0 1280x1024x24' env ASAN_OPTIONS=detect_leaks=0 ";
  } else if (!engine::Window::DisplayAvailable()) {
    GTEST_SKIP() << "no display and no xvfb-run: install xvfb to run the render tests";
  }
  fs::path dir = fs::temp_directory_path() / ("glyphdash-keys-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "keys.txt") << KeyboardOnlyScript();
  // Seed 5: the spinner lands on a topic, not on the boss.
  std::string cmd = prefix + std::string(GLYPHDASH_BIN_DIR) + "/glyphdash --offline --seed 5 --data-dir " +
                    (dir / "data").string() + " --window 540x960 --script " + (dir / "keys.txt").string() + " 2>" +
                    (dir / "stderr.txt").string();
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::array<char, 4096> buf{};
  for (size_t n; (n = fread(buf.data(), 1, buf.size(), p)) > 0;) out.append(buf.data(), n);
  int status = pclose(p);
  std::ifstream e(dir / "stderr.txt");
  std::string err((std::istreambuf_iterator<char>(e)), {});
  fs::remove_all(dir);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << err.substr(err.size() > 2000 ? err.size() - 2000 : 0);

  std::vector<Json> dumps;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && line[0] == '{') dumps.push_back(Json::parse(line, nullptr, false));
  ASSERT_EQ(dumps.size(), 4u);
  const Json& podium = dumps[0];
  EXPECT_EQ(podium["tournament"]["wpm"].size(), 4u) << "four races were played";
  ASSERT_EQ(podium["tournament"]["standings"].size(), 4u);
  // The podium framed with places, names and points, inside the window and
  // clear of everything else at every size.
  for (size_t d = 0; d < 3; ++d) {
    const Json& at = dumps[d];
    SCOPED_TRACE(at["render"]["audit"]["label"].get<std::string>());
    const Json& board = at["race"]["podiumBoard"];
    ASSERT_TRUE(board["shown"].get<bool>());
    const char* places[] = {"1st", "2nd", "3rd"};
    for (size_t k = 0; k < 3; ++k) {
      const Json& standing = podium["tournament"]["standings"][k];
      EXPECT_EQ(board["lines"][k]["place"], places[k]);
      EXPECT_FALSE(board["lines"][k]["name"].get<std::string>().empty());
      EXPECT_EQ(board["lines"][k]["points"], std::to_string(standing["points"].get<int>()) + " points");
    }
    EXPECT_NE(board["lines"][3]["place"].get<std::string>().find("4th"), std::string::npos);
    EXPECT_GT(at["render"]["audit"]["items"].get<int>(), 0);
    for (const auto& f : at["render"]["audit"]["findings"]) ADD_FAILURE() << f.get<std::string>();
  }
  EXPECT_EQ(dumps[3]["scene"], "Menu") << "the tournament ends back on the menu";
}

}  // namespace
