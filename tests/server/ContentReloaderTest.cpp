// A reload of the operator's content puts it in use only when all of it, the
// sheet and the onboarding rewards, passes; a request that started before
// keeps what it had.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "server/ContentReloader.h"
#include "server/ServerConfig.h"
#include "support/TestWorld.h"

namespace {

using server::ConfigError;
using server::ContentReloader;
using server::ContentService;
using server::OnboardingService;
using server::ServerConfig;

const std::string kHeader =
    "topic\tsubject\tsentence\tquestion\tanswerA\tanswerB\tanswerC\tanswerD\tcorrectAnswer\tbossWords\n";
// A sheet with one row, with plain newlines and none at the end. That is also the form in which
// the service is expected to hand a sheet out.
std::string SheetWith(const std::string& sentence) {
  return kHeader + "Space\tMoon\t" + sentence + "\tq\ta\tb\tc\td\tA\tw";
}
std::string RewardsWith(const std::string& name) {
  return R"({"android": {"US": [{"rewardName": ")" + name + R"(", "picture": "star.png"}]}})";
}

class ContentReloaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing_support::MakeTempDir("reload");
    std::filesystem::create_directories(dir_ / "onboarding-pictures");
    std::ofstream(dir_ / "onboarding-pictures" / "star.png") << "\x89PNG star";
    Write("sheet.tsv", SheetWith("the moon"));
    Write("rewards.json", RewardsWith("Star"));
    // Passing dir_ lets the bare file names in the settings lead to the files written above.
    config_ = ServerConfig::FromJson(R"({"sheet_file": "sheet.tsv", "onboarding_rewards_file": "rewards.json"})", dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Replaces the whole file. Binary mode keeps the line ends exactly as the test gives them.
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary | std::ios::trunc) << text;
  }
  // Asks for the same platform and country that RewardsWith fills in.
  std::string FirstReward() const {
    return onboarding_.Rewards({{"platform", "android"}, {"countryCode", "US"}}).body[0]["rewardName"];
  }

  std::filesystem::path dir_;
  ServerConfig config_;
  ContentService content_;
  OnboardingService onboarding_;
};

TEST_F(ContentReloaderTest, PutsNewContentInUseOnlyWhenAllOfItPasses) {
  ContentReloader reloader(content_, onboarding_, config_);
  reloader.LoadAtStart();
  ASSERT_NE(content_.LiveSheet(), nullptr);
  EXPECT_EQ(*content_.LiveSheet(), SheetWith("the moon"));
  EXPECT_EQ(FirstReward(), "Star");
  // Holds the sheet as a request under way would, across the reloads that follow.
  const ContentService::Sheet inFlight = content_.LiveSheet();

  struct Case {
    const char* name;
    std::string sheet, rewards, reason;
  };
  const Case refused[] = {
      {"a short row", SheetWith("new") + "\nSpace\tMoon", RewardsWith("Comet"), "sheet.tsv:3: the row has 2 fields"},
      {"a bad rewards file", SheetWith("new"), "[1, 2]", "rewards.json: not a JSON object"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    Write("sheet.tsv", c.sheet);
    Write("rewards.json", c.rewards);
    ContentReloader::Outcome outcome = reloader.Reload();
    EXPECT_FALSE(outcome.ok);
    EXPECT_NE(outcome.message.find(c.reason), std::string::npos) << outcome.message;
    EXPECT_NE(outcome.message.find("the content in use stays"), std::string::npos) << outcome.message;
    EXPECT_EQ(*content_.LiveSheet(), SheetWith("the moon"));
    EXPECT_EQ(FirstReward(), "Star");
  }

  // Saved by a spreadsheet: served in the form the game loads.
  Write("sheet.tsv",
        "\xEF\xBB\xBF" + kHeader.substr(0, kHeader.size() - 1) + "\r\nSpace\tMoon\tnew\tq\ta\tb\tc\td\tA\tw\r\n");
  Write("rewards.json", RewardsWith("Comet"));
  ContentReloader::Outcome outcome = reloader.Reload();
  EXPECT_TRUE(outcome.ok) << outcome.message;
  // The file had a byte order mark, CRLF line ends and a line end after the last row. None of them
  // may remain, or this comparison with the plain sheet fails.
  EXPECT_EQ(*content_.LiveSheet(), SheetWith("new"));
  EXPECT_EQ(*content_.TestSheet(), SheetWith("new")) << "the test address serves the same sheet";
  EXPECT_EQ(FirstReward(), "Comet");
  // The reload put another sheet in place and did not write over the old one, which lives on while
  // someone holds it.
  EXPECT_EQ(*inFlight, SheetWith("the moon")) << "a request that started before keeps its sheet";
}

TEST_F(ContentReloaderTest, AtStartARefusedSheetStopsWithItsLine) {
  Write("sheet.tsv", kHeader + "Space\tMoon\tshort");
  ContentReloader reloader(content_, onboarding_, config_);
  try {
    // Unlike Reload, which reports a refusal in its outcome, this throws: at the start there is no
    // earlier content to keep.
    reloader.LoadAtStart();
    FAIL() << "accepted";
  } catch (const ConfigError& e) {
    EXPECT_NE(std::string(e.what()).find("sheet.tsv:2: the row has 3 fields, fewer than the header's 10"),
              std::string::npos)
        << e.what();
  }
  // The refused sheet was not put in use even in part.
  EXPECT_EQ(content_.LiveSheet(), nullptr);
}

}  // namespace
