/*
 * Checks the reward list shown at onboarding and the pictures it points to. The fixture writes a
 * rewards file next to a picture folder and loads it; the tests then ask for lists by platform and
 * country, fetch pictures by name, and expect ConfigError for files that break the rules. A last
 * test loads the data in the source tree.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "server/OnboardingService.h"
#include "server/ServerConfig.h"
#include "support/TestWorld.h"

namespace {

using server::ConfigError;
using server::OnboardingService;

class OnboardingServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing_support::MakeTempDir("onboarding");
    std::filesystem::create_directories(dir_ / "onboarding-pictures");
    std::ofstream(dir_ / "onboarding-pictures" / "star.png") << "\x89PNG star";
    // Lies beside the picture folder, not in it, so a test can show that it can't be reached.
    std::ofstream(dir_ / "secret.png") << "not for anyone";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  OnboardingService Load(const std::string& text) {
    // The temporary stream closes at the end of this statement, so the text is on disk before Load
    // reads it.
    std::ofstream(dir_ / "rewards.json") << text;
    return OnboardingService::Load(dir_ / "rewards.json");
  }

  std::filesystem::path dir_;
};

TEST_F(OnboardingServiceTest, AnswersTheListOfAPlatformAndCountryWithPictureAddresses) {
  OnboardingService s = Load(R"({"android": {"us": [{"rewardName": "Star", "picture": "star.png"}]}})");
  s.SetPublicUrl("http://127.0.0.1:9000");
  // The file says "us" and the request "US", so country codes match whatever their case.
  server::Reply us = s.Rewards({{"platform", "android"}, {"countryCode", "US"}});
  EXPECT_EQ(us.status, 200);
  EXPECT_EQ(us.body.dump(),
            R"([{"rewardName":"Star","imageUrl":"http://127.0.0.1:9000/onboarding/pictures/star.png"}])");
  // An unknown platform or country is no error and gets an empty list; a country that is not text
  // gets 400.
  EXPECT_EQ(s.Rewards({{"platform", "ios"}, {"countryCode", "US"}}).body.dump(), "[]");
  EXPECT_EQ(s.Rewards({{"platform", "android"}, {"countryCode", "America/New_York"}}).body.dump(), "[]");
  EXPECT_EQ(s.Rewards({{"platform", "android"}, {"countryCode", 5}}).status, 400);
  ASSERT_NE(s.Picture("star.png"), nullptr);
  EXPECT_EQ(*s.Picture("star.png"), "\x89PNG star");
  EXPECT_EQ(s.Picture("secret.png"), nullptr);
}

TEST_F(OnboardingServiceTest, RefusesAFileThatNamesPicturesOutsideItsFolderOrThatAreMissing) {
  const char* bad[] = {
      R"({"android": {"US": [{"rewardName": "Up", "picture": "../secret.png"}]}})",
      R"({"android": {"US": [{"rewardName": "Up", "picture": "Star.PNG"}]}})",
      R"({"android": {"US": [{"rewardName": "Gone", "picture": "missing.png"}]}})",
      R"({"android": {"US": [{"rewardName": "Star"}]}})",
      R"({"android": {"US": [{"rewardName": "Star", "picture": "star.png", "imageUrl": "http://elsewhere"}]}})",
      R"({"windows": {"US": []}})",
      R"({"android": {"US": {}}})",
      R"([1, 2])",
  };
  for (const char* text : bad) EXPECT_THROW(Load(text), ConfigError) << text;
}

TEST(OnboardingServiceData, TheShippedRewardsAndPicturesLoad) {
  OnboardingService s =
      OnboardingService::Load(std::string(GLYPHDASH_SOURCE_DIR) + "/server/data/onboarding-rewards.json");
  server::Reply us = s.Rewards({{"platform", "android"}, {"countryCode", "US"}});
  // Without this an empty list would skip the loop and the test would pass unchecked.
  ASSERT_FALSE(us.body.empty());
  for (const auto& reward : us.body) {
    const std::string url = reward["imageUrl"];
    // The picture's name is what follows the last slash of its address.
    auto picture = s.Picture(url.substr(url.rfind('/') + 1));
    ASSERT_NE(picture, nullptr) << url;
    EXPECT_EQ(picture->substr(0, 4), "\x89PNG");
  }
}

}  // namespace
