/*
 * Checks how a tab-separated sheet of typing sentences becomes the topics, subjects and rows that
 * the races draw from. ContentSheet::Parse accepts or refuses a text as a whole, and APIManager
 * adds the rows of an accepted one to configData, grouped by topic and then subject. From there
 * the manager draws a topic and subject and serves sentences, questions and answers by the
 * roundNumber of the TournamentManager, so tests that step through races create one first. Sheets
 * reach the manager directly through SetUpSentenceData, or through Load, which takes the packed
 * text offline and a download online.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/script/Inspector.h"
#include "engine/web/ScriptedTransport.h"
#include "engine/web/WebSystem.h"
#include "game/content/ContentSheet.h"
#include "game/race/TournamentManager.h"
#include "tests/game/ContentTestSupport.h"
#include "tests/support/TestWorld.h"

namespace {

using content_test::kHeader;
using content_test::Row;
using content_test::Sheet;

class ContentSheetTest : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    api = content_test::MakeApiManager(*world);
    // Counts the announcements made by Load. A direct call of SetUpSentenceData does not raise
    // this event; it has its own callback parameter, for which the tests mostly pass nullptr.
    api->OnSentenceReady.AddListener(this, [this] { ++sentenceReady; });
  }
  std::vector<std::string> Sentences(const std::string& topic, const std::string& subject) {
    std::vector<std::string> out;
    for (const auto& row : api->configData[topic][subject].data) out.push_back(row.sentence);
    return out;
  }
  // The manager takes the current race from this object's roundNumber, which starts at 0 and is
  // used to pick the row.
  TournamentManager* MakeTournament() {
    return world->CreateGameObject("Tournament Manager")->AddComponent<TournamentManager>();
  }

  APIManager* api = nullptr;
  int sentenceReady = 0;
};

TEST_F(ContentSheetTest, ColumnsStandInAnyOrderAndExtraColumnsAreIgnored) {
  // The header has 11 columns in reverse order, with the unknown notes among them, and the row has
  // 12 fields. Values must be matched by column name, and the twelfth field, which has no column,
  // is dropped.
  const std::string text = Sheet({{"subject", "notes", "bossWords", "correctAnswer", "answerD", "answerC", "answerB",
                                   "answerA", "question", "sentence", "topic"},
                                  {"Cats", "for teachers", "purr", "C", "dd", "cc", "bb", "aa", "Who purrs?",
                                   "Cats purr.", "Animals", "beyond the header"}});
  ASSERT_TRUE(api->SetUpSentenceData(text, nullptr));
  ASSERT_EQ(api->GetTopicList(), std::vector<std::string>{"Animals"});
  // Indexing a subject gives a pointer, which is null outside the rows, so it is checked before
  // its fields are read.
  const SingleLineData* row = api->configData["Animals"]["Cats"][0];
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->sentence, "Cats purr.");
  EXPECT_EQ(row->question, "Who purrs?");
  EXPECT_EQ((std::vector<std::string>{row->answerA, row->answerB, row->answerC, row->answerD}),
            (std::vector<std::string>{"aa", "bb", "cc", "dd"}));
  EXPECT_EQ(row->correctAnswer, "C");
  EXPECT_EQ(api->configData["Animals"].bossWords, std::vector<std::string>{"purr"});
}

TEST_F(ContentSheetTest, TopicsAndSubjectsKeepTheirFirstAppearance) {
  // The Dogs row stands between the first and second Cats rows. Cats must still end up as one
  // subject with c1, c2 and c3, listed before Dogs because it appeared first.
  ASSERT_TRUE(api->SetUpSentenceData(
      Sheet({kHeader, Row("Animals", "Cats", "c1"), Row("Animals", "Dogs", "d1"), Row("Animals", "Cats", "c2"),
             Row("Animals", "Cats", "c3"), Row("Space", "Moon", "m1"), Row("Space", "Moon", "m2")}),
      nullptr));
  EXPECT_EQ(api->GetTopicList(), (std::vector<std::string>{"Animals", "Space"}));
  EXPECT_EQ(api->GetSubjectList("Animals"), (std::vector<std::string>{"Cats", "Dogs"}));
  EXPECT_EQ(Sentences("Animals", "Cats"), (std::vector<std::string>{"c1", "c2", "c3"}));
  // Three rows have the indexes 0 to 2. Index 3 and, further down, index -1 both give null instead
  // of reaching outside the list.
  EXPECT_EQ(api->configData["Animals"]["Cats"][3], nullptr);
  EXPECT_EQ(*engine::Inspector::ValueAt("/content/topics"), engine::json::Json({"Animals", "Space"}));
  EXPECT_EQ(*engine::Inspector::ValueAt("/content/rows/Animals/Dogs"), 1);
  EXPECT_EQ(api->configData["Animals"]["Cats"][-1], nullptr);
}

TEST_F(ContentSheetTest, BossWordsSplitAtEveryCommaWithNothingTrimmed) {
  // The words are gathered per topic, across subjects and even with a Space row in between. The
  // first cell gives dog, cat and fox with its leading space, the empty cell gives nothing, and
  // dog,,owl gives three entries with an empty one in the middle. The second dog stays, which
  // makes six.
  ASSERT_TRUE(api->SetUpSentenceData(
      Sheet({kHeader, Row("Animals", "Cats", "c1", "dog,cat, fox"), Row("Animals", "Cats", "c2", ""),
             Row("Space", "Moon", "m1", "sun"), Row("Animals", "Dogs", "d1", "dog,,owl")}),
      nullptr));
  EXPECT_EQ(api->configData["Animals"].bossWords, (std::vector<std::string>{"dog", "cat", " fox", "dog", "", "owl"}));
  EXPECT_EQ(api->configData["Space"].bossWords, std::vector<std::string>{"sun"});
}

TEST_F(ContentSheetTest, LineBreaksAreNewlinesOrCrLfAndFieldsStayExact) {
  // The carriage return before a newline must go: left on the header, it would make the last
  // column a name other than bossWords and the sheet would be refused. A carriage return alone, as
  // in the last row, is part of the field, and so are spaces at either end.
  ASSERT_TRUE(api->SetUpSentenceData(
      "topic\tsubject\tsentence\tquestion\tanswerA\tanswerB\tanswerC\tanswerD\tcorrectAnswer\tbossWords\r\n"
      "Animals\tCats\t Cats nap. \tQ\ta\tb\tc\td\tA\tx\r\n"
      "Animals\tCats\tIt's\rodd\tQ\ta\tb\tc\td\tA\t",
      nullptr));
  EXPECT_EQ(Sentences("Animals", "Cats"), (std::vector<std::string>{" Cats nap. ", "It's\rodd"}));
}

// Every refused sheet leaves what was loaded as it was and raises nothing.
TEST_F(ContentSheetTest, InvalidSheetsAreRefusedWholeWithTheLineAndTheReason) {
  const std::string good = Sheet({kHeader, Row("Animals", "Cats", "c1")});
  // Copies the standard header without one column, keeping the order of the rest.
  auto without = [](const std::string& name) {
    std::vector<std::string> h;
    for (const auto& c : kHeader)
      if (c != name) h.push_back(c);
    return h;
  };
  // Appends fields to the standard header. It also serves to make a data row of matching length,
  // so that the doubled column is the only thing wrong with that sheet.
  auto withExtra = [](std::vector<std::string> extra) {
    std::vector<std::string> h = kHeader;
    h.insert(h.end(), extra.begin(), extra.end());
    return h;
  };
  struct Case {
    std::string name;
    std::string text;
    int line;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"no bossWords column", Sheet({without("bossWords"), {"Space", "Moon", "m1", "Q", "a", "b", "c", "d", "A"}}), 1,
       "lacks the column \"bossWords\""},
      {"a column twice", Sheet({withExtra({"topic"}), Row("Space", "Moon", "m1")}), 1, "\"topic\" occurs twice"},
      {"an extra column twice", Sheet({withExtra({"notes", "notes"}), withExtra({"x", "y"})}), 1,
       "\"notes\" occurs twice"},
      {"a short row", Sheet({kHeader, Row("Space", "Moon", "m1"), {"Space", "Moon", "m2"}}), 3,
       "the row has 3 fields, fewer than the header's 10"},
      {"a final line break", Sheet({kHeader, Row("Space", "Moon", "m1")}) + "\n", 3, "ends with a line break"},
      {"an empty line inside", Sheet({kHeader, Row("Space", "Moon", "m1"), {}, Row("Space", "Moon", "m2")}), 3,
       "the row has 1 field"},
      {"an empty text", "", 1, "lacks the column \"topic\""},
      {"a byte-order mark", "\xEF\xBB\xBF" + Sheet({kHeader, Row("Space", "Moon", "m1")}), 1, "byte-order mark"},
      {"an error page", "<html><body>404 Not Found</body></html>", 1, "lacks the column"},
  };
  ASSERT_TRUE(api->SetUpSentenceData(good, nullptr));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ContentSheet::Result r = ContentSheet::Parse(c.text);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.rows.empty());
    EXPECT_EQ(r.errorLine, c.line);
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;

    bool called = false;
    EXPECT_FALSE(api->SetUpSentenceData(c.text, [&] { called = true; }));
    EXPECT_FALSE(called);
    // The refused sheets that have proper rows put them under Space, so a sheet taken over in part
    // would show up here as a second topic.
    EXPECT_EQ(api->GetTopicList(), std::vector<std::string>{"Animals"});
    EXPECT_EQ(Sentences("Animals", "Cats"), std::vector<std::string>{"c1"});
  }
  // Offline, a refused packed sheet raises no OnSentenceReady either.
  api->myOfflineConfig = cases[3].text;
  // The packed text is now the short row sheet, cases[3]. The count is still 0 afterwards,
  // although the good sheet was loaded directly before the loop.
  api->Load();
  EXPECT_EQ(sentenceReady, 0);
  // A refusal does not block the next load: the same manager accepts the good sheet and announces
  // it.
  api->myOfflineConfig = good;
  api->Load();
  EXPECT_EQ(sentenceReady, 1);
}

TEST_F(ContentSheetTest, ASecondLoadAppendsEverythingButTheGameKeepsUsingTheFirstRows) {
  const std::string text =
      Sheet({kHeader, Row("Animals", "Cats", "c0", "paw"), Row("Animals", "Cats", "c1"), Row("Animals", "Cats", "c2"),
             Row("Animals", "Cats", "c3"), Row("Space", "Moon", "m0", "sun,star")});
  // Nothing is cleared or merged between the two loads, so Cats holds eight rows and Space lists
  // its boss words twice.
  ASSERT_TRUE(api->SetUpSentenceData(text, nullptr));
  ASSERT_TRUE(api->SetUpSentenceData(text, nullptr));
  EXPECT_EQ(api->GetTopicList(), (std::vector<std::string>{"Animals", "Space"}));
  EXPECT_EQ(Sentences("Animals", "Cats"), (std::vector<std::string>{"c0", "c1", "c2", "c3", "c0", "c1", "c2", "c3"}));
  EXPECT_EQ(api->configData["Space"].bossWords, (std::vector<std::string>{"sun", "star", "sun", "star"}));

  auto* tm = MakeTournament();
  api->topic = "Animals";
  api->subject = "Cats";
  // GetDebugSentence gives the sentence of race 0 without moving on. Each GetNextSentence then
  // raises roundNumber by one, so three calls reach race 3, the last of four, and rows 4 to 7 from
  // the second load are not played.
  std::vector<std::string> played = {api->GetDebugSentence()};
  for (int race = 1; race < 4; ++race) played.push_back(api->GetNextSentence());
  EXPECT_EQ(played, (std::vector<std::string>{"c0", "c1", "c2", "c3"}));
  EXPECT_EQ(tm->roundNumber, 3);
  EXPECT_FALSE(api->HasAnotherQuestion());
}

TEST_F(ContentSheetTest, RandomDrawsNeverPickTheLastTopicOrTheLastSubject) {
  ASSERT_TRUE(api->SetUpSentenceData(Sheet({kHeader, Row("Animals", "Cats", "cats"), Row("Animals", "Dogs", "dogs"),
                                            Row("Animals", "Owls", "owls"), Row("Space", "Moon", "moon")}),
                                     nullptr));
  std::set<std::string> subjects;
  // Space is the last topic and Owls the last subject of Animals, so the draw is left with one
  // topic and two subjects. With 200 rounds it is practically certain that both Cats and Dogs turn
  // up, and that Owls would too if it could be drawn.
  for (int i = 0; i < 200; ++i) {
    std::string sentence = api->GetRandomTopic();
    EXPECT_EQ(api->topic, "Animals");
    EXPECT_EQ(api->indexOfTopic, 0);
    // A draw returns the first row's sentence of the subject it has just stored in the manager.
    EXPECT_EQ(sentence, api->configData["Animals"][api->subject][0]->sentence);
    subjects.insert(api->subject);
  }
  EXPECT_EQ(subjects, (std::set<std::string>{"Cats", "Dogs"}));

  // A topic picked on the wheel: its subject is drawn the same way; a topic
  // with one subject gives that one.
  api->topic = "Space";
  // The topic set by hand is kept and its index looked up, which gives 1 for Space. Moon is both
  // the only and the last subject here, and it is still chosen.
  EXPECT_EQ(api->GetRandomSubjectFromTopic(), "moon");
  EXPECT_EQ(api->indexOfTopic, 1);
  EXPECT_EQ(api->subject, "Moon");
}

TEST_F(ContentSheetTest, RowsOfTheCurrentRaceGiveTheQuestionAndItsAnswers) {
  ASSERT_TRUE(api->SetUpSentenceData(
      Sheet({kHeader,
             Row("Animals", "Cats", "c0"),
             {"Animals", "Cats", "c1", "Which is a cat?", "Rex", "Tom", "Nemo", "Polly", "B", ""}}),
      nullptr));
  auto* tm = MakeTournament();
  api->topic = "Animals";
  api->subject = "Cats";
  // The expected text comes from the Row helper, which makes the question out of the sentence: c0
  // gives Q c0.
  EXPECT_EQ(api->GetCurrentQuestion(), "Q c0");
  // Setting the round by hand is enough to change the row; the question is looked up on each call
  // and not remembered from the last sentence.
  tm->roundNumber = 1;
  EXPECT_EQ(api->GetCurrentQuestion(), "Which is a cat?");
  EXPECT_EQ(api->GetCurrentAnswer(), "B");
  EXPECT_EQ(api->GetCurrentAnswerList(), (std::vector<std::string>{"Rex", "Tom", "Nemo", "Polly"}));
  // Round 1 already uses the second and last row, but another question follows because a short
  // subject starts over.
  EXPECT_TRUE(api->HasAnotherQuestion());
}

// A subject with fewer rows than the tournament's four races starts again
// from its first row: four races, each with the question of its sentence.
TEST_F(ContentSheetTest, ASubjectWithFewerRowsThanRacesRepeatsItsRows) {
  ASSERT_TRUE(
      api->SetUpSentenceData(Sheet({kHeader, Row("Animals", "Cats", "c0"), Row("Animals", "Cats", "c1")}), nullptr));
  auto* tm = MakeTournament();
  api->topic = "Animals";
  api->subject = "Cats";
  std::vector<std::string> played = {api->GetDebugSentence()}, questions = {api->GetCurrentQuestion()};
  // With two rows, race 2 falls on row 0 again and race 3 on row 1. The question is read after
  // each step, so it has to wrap together with the sentence. roundNumber itself does not wrap and
  // ends at 3.
  for (int race = 1; race < 4; ++race) {
    played.push_back(api->GetNextSentence());
    questions.push_back(api->GetCurrentQuestion());
  }
  EXPECT_EQ(played, (std::vector<std::string>{"c0", "c1", "c0", "c1"}));
  EXPECT_EQ(questions, (std::vector<std::string>{"Q c0", "Q c1", "Q c0", "Q c1"}));
  EXPECT_EQ(tm->roundNumber, 3);
}

// Nothing loaded, an unknown topic, an empty subject: no crash, no sentence.
TEST_F(ContentSheetTest, EmptyContentGivesEmptyAnswersWithoutFailing) {
  // No tournament exists in this test either, so these calls have to cope without content and
  // without a race number.
  EXPECT_EQ(api->GetRandomTopic(), "");
  EXPECT_EQ(api->topic, "");
  EXPECT_TRUE(api->GetBossWords().empty());
  EXPECT_EQ(api->GetDebugSentence(), "");
  EXPECT_EQ(api->GetNextSentence(), "");
  EXPECT_FALSE(api->HasAnotherQuestion());
  EXPECT_EQ(api->GetCurrentQuestion(), "");
  // The list keeps its four places, each empty, so a caller can still index an answer for A to D.
  EXPECT_EQ(api->GetCurrentAnswerList(), (std::vector<std::string>{"", "", "", ""}));

  // A topic created empty by a look-up (the debug lists do that) is drawable
  // but has nothing in it.
  EXPECT_TRUE(api->GetSubjectList("Ghosts").empty());
  EXPECT_EQ(api->GetRandomTopic(), "");
  EXPECT_EQ(api->topic, "Ghosts");

  // Ghosts was created first, so the topics are now Ghosts and Animals. That order decides the
  // draw below, since the last topic is left out.
  ASSERT_TRUE(api->SetUpSentenceData(Sheet({kHeader, Row("Animals", "Cats", "c0")}), nullptr));
  api->topic = "Dinosaurs";  // not in the content: drawn afresh
  std::string sentence = api->GetRandomSubjectFromTopic();
  EXPECT_EQ(api->topic, "Ghosts");  // the first of two topics, the only one drawn
  EXPECT_EQ(sentence, "");
}

TEST_F(ContentSheetTest, BossWordsComeFromARandomlyDrawnTopic) {
  ASSERT_TRUE(api->SetUpSentenceData(
      Sheet({kHeader, Row("Animals", "Cats", "c0", "cat,dog"), Row("Space", "Moon", "m0", "sun")}), nullptr));
  // The call also sets the manager's topic to the one it drew. With two topics that can only be
  // the first, which makes the result predictable.
  auto& words = api->GetBossWords();
  EXPECT_EQ(api->topic, "Animals");
  // Compares addresses: the caller gets the stored list itself and not a copy, so later changes to
  // that topic's words show through the reference.
  EXPECT_EQ(&words, &api->configData["Animals"].bossWords);
  EXPECT_TRUE(engine::Log::Contains("Boss Words: cat,dog"));
}

TEST_F(ContentSheetTest, TheOfflineEditionLoadsThePackedTextWhenItStartsAndNotOnReset) {
  // Both fields must be set before the first frame, because that is when the manager starts and
  // loads the packed text.
  api->isTesting = false;
  api->myOfflineConfig = Sheet({kHeader, Row("Animals", "Cats", "c0")});
  Frames(1);
  EXPECT_EQ(sentenceReady, 1);
  api->Reset();
  EXPECT_EQ(sentenceReady, 1);
  // A second load would have appended, so a single c0 confirms that Reset did not load again.
  EXPECT_EQ(Sentences("Animals", "Cats"), std::vector<std::string>{"c0"});
}

TEST_F(ContentSheetTest, TheOnlineEditionWithoutANetworkLoadsNothing) {
  // The override is static state. It is cleared right after Load, which gives up at once, so no
  // frames are needed before the checks.
  engine::Application::SetReachabilityOverride(engine::NetworkReachability::NotReachable);
  Orvane::Common::UI::HCUIManager::IsOfflineVersion = false;
  api->Load();
  engine::Application::ClearReachabilityOverride();
  EXPECT_TRUE(engine::Log::Contains("No Internet Connection"));
  EXPECT_EQ(sentenceReady, 0);
  EXPECT_TRUE(api->GetTopicList().empty());
}

// Online the sheet is downloaded: an error page is no sheet and changes
// nothing; a failed download is logged and still announced.
TEST_F(ContentSheetTest, TheOnlineSheetComesByDownload) {
  using Answer = engine::ScriptedTransport::Answer;
  // Starts the web system afresh before the scripted transport goes in. The same reset at the end
  // keeps that transport from reaching later tests.
  engine::WebSystem::Reset();
  auto scripted = std::make_shared<engine::ScriptedTransport>();
  engine::WebSystem::SetTransport(scripted);
  engine::Application::SetReachabilityOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  Orvane::Common::UI::HCUIManager::IsOfflineVersion = false;
  Frames(1);  // the manager starts: the address in use is the testing one
  // Has to come after the frame above, as the start of the manager sets the address and would
  // overwrite this one. The answers are queued under exactly this address.
  api->levelURL = "https://sheet.test/export?format=tsv";

  scripted->EnqueueGet(api->levelURL, Answer::Ok(Sheet({kHeader, Row("Animals", "Cats", "c0")})));
  api->Load();
  Frames(3);
  EXPECT_EQ(sentenceReady, 1);
  EXPECT_EQ(Sentences("Animals", "Cats"), std::vector<std::string>{"c0"});

  // The server did answer, so the body is read as a sheet and refused for its missing columns. The
  // count therefore stays at 1.
  scripted->EnqueueGet(api->levelURL, Answer::Status(404, "<html>Not Found</html>"));
  api->Load();
  Frames(3);
  EXPECT_EQ(sentenceReady, 1);
  EXPECT_EQ(Sentences("Animals", "Cats"), std::vector<std::string>{"c0"});

  // Here no answer comes at all, and this kind of failure does raise the event: the count goes to
  // 2 while no new sheet was loaded.
  scripted->EnqueueGet(api->levelURL, Answer::ConnectionFailure());
  api->Load();
  Frames(3);
  EXPECT_EQ(sentenceReady, 2);
  // Each Load sends its own request; content that is already there does not stop a new download.
  EXPECT_EQ(scripted->requests().size(), 3u);

  engine::Application::ClearReachabilityOverride();
  engine::WebSystem::Reset();
}

TEST(ContentSheetFormat, RowsConvertToHeaderToFieldMaps) {
  // The keys keep the order of the header, b before a, and the values stay strings. The first row
  // has three fields for two columns, so the third is dropped.
  EXPECT_EQ(APIManager::ConvertCsvToJsonObject({"b\ta", "1\t2\textra", "3\t4"}),
            R"([{"b":"1","a":"2"},{"b":"3","a":"4"}])");
  // One row shorter than the header makes the whole result an empty string, not a list with a gap.
  EXPECT_EQ(APIManager::ConvertCsvToJsonObject({"b\ta", "1"}), "");
}

}  // namespace
