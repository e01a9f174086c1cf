// The content sheet of the online edition: downloaded from the live address
// (the test address when testing), with the sheet packed with the app as the
// stand-in when the download fails.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "game/content/APIManager.h"
#include "tests/game/ContentTestSupport.h"
#include "tests/game/EconomyTestSupport.h"

namespace {

using namespace economy_test;
using content_test::Row;
using content_test::Sheet;

// The two sheets share no topic, so the topic list alone tells which one was loaded. The packed
// one has two rows under one subject, which shows that all its rows arrive.
const std::string kDownloaded = Sheet({content_test::kHeader, Row("space", "planets", "mars is red")});
const std::string kPacked = Sheet({content_test::kHeader, Row("animals", "cats", "cats nap"),
                                   Row("animals", "cats", "cats purr")});

class OnlineSheetTest : public EconomyTest {
 protected:
  void SetUp() override {
    EconomyTest::SetUp();
    // Makes the outcome independent of the network of the machine that runs the tests. The
    // override is static, so TearDown has to clear it or it would carry over into later tests.
    engine::Application::SetReachabilityOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    WritePackedSheet(kPacked);
  }
  void TearDown() override {
    engine::Application::ClearReachabilityOverride();
    EconomyTest::TearDown();
  }
  APIManager* StartManager(bool testing) {
    // The mode is set in the callback given to Make, before any frame runs, and the listener is
    // added before the frames as well, so that the first load is counted in ready.
    api = Make<APIManager>("API Manager", [testing](APIManager& m) { m.isTesting = testing; });
    api->OnSentenceReady.AddListener(api, [this] { ++ready; });
    Frames(3);
    return api;
  }
  size_t Rows(const std::string& topic, const std::string& subject) {
    auto& s = api->configData[topic][subject];
    return static_cast<size_t>(s.Count());
  }

  APIManager* api = nullptr;
  int ready = 0;
};

TEST_F(OnlineSheetTest, TheLiveSheetIsDownloadedAtStart) {
  transport->EnqueueGet(kLiveSheet, Answer::Ok(kDownloaded));
  StartManager(false);
  EXPECT_EQ(api->levelURL, kLiveSheet);
  EXPECT_EQ(api->GetTopicList(), std::vector<std::string>{"space"});
  EXPECT_EQ(ready, 1);
}

TEST_F(OnlineSheetTest, AFailedDownloadFallsBackToThePackedSheet) {
  struct Case {
    std::string name;
    std::optional<Answer> answer;
  };
  // The download fails at a different stage each time: no answer, an error status, a good status
  // with text that is no sheet, and a transfer that breaks off.
  const std::vector<Case> cases = {
      {"no server", std::nullopt},
      {"an error page", Answer::Status(503, "<html>down</html>")},
      {"not a sheet", Answer::Ok("topic\tsubject")},
      {"a broken transfer", Answer::DataFailure()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RestartGame();
    engine::Application::SetReachabilityOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    ready = 0;
    if (c.answer) transport->EnqueueGet(kLiveSheet, *c.answer);
    StartManager(false);
    EXPECT_EQ(api->GetTopicList(), std::vector<std::string>{"animals"});
    EXPECT_EQ(Rows("animals", "cats"), 2u);
    EXPECT_EQ(ready, 1);
  }
}

TEST_F(OnlineSheetTest, AFailedReloadKeepsWhatIsLoaded) {
  transport->EnqueueGet(kLiveSheet, Answer::Ok(kDownloaded));
  StartManager(false);
  // The only queued answer is used up, so this reload fails. The packed sheet steps in only when
  // nothing is loaded: the topic stays space and does not become animals.
  api->Reset();  // nobody answers now
  Frames(3);
  EXPECT_EQ(api->GetTopicList(), std::vector<std::string>{"space"});
  EXPECT_EQ(Rows("space", "planets"), 1u);
}

TEST_F(OnlineSheetTest, TestingUsesTheTestAddressAndLoadsNothingByItself) {
  StartManager(true);
  EXPECT_EQ(api->levelURL, kTestSheet);
  api->Reset();
  Frames(3);
  EXPECT_TRUE(transport->requests().empty());
  // Even the packed sheet that SetUp wrote is not loaded.
  EXPECT_TRUE(api->configData.topics.empty());
}

}  // namespace
