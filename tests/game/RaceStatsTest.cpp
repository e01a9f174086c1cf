// The per-key record of races and boss fights: what a race leaves in the
// save file, how the file stays bounded and what goes to the backend.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/progress/RaceStatsBook.h"
#include "game/progress/RaceStatsReporter.h"
#include "tests/game/RaceTestSupport.h"
#include "ui/account/AccountWipe.h"

namespace {

using race_test::RaceTest;

// Follows a race's key record from the typing through the bounded book in the save file to the
// JSON body for the backend. Some tests play a real race or feed the recorder times by hand,
// others put ready-made records straight into the book. The book is reached through static calls
// and remembers which records are on their way, so the order of taking, confirming and returning
// them matters.
class RaceStatsTest : public RaceTest {};

TEST_F(RaceStatsTest, ARaceRecordsEveryExpectedLetterWithItsFirstPressAndPause) {
  StartedRace("abc de");
  Key("a");
  Frames(5);  // a pause before "b"
  Key("b");
  Key("x");  // wrong while "c" is expected
  Key("c");
  FinishRace();

  const auto races = RaceStatsBook::All();
  ASSERT_EQ(races.size(), 1u);
  const RaceRecord& r = races[0];
  EXPECT_EQ(r.kind, "race");
  EXPECT_EQ(r.report_id.size(), 32u);
  EXPECT_GT(r.played_at, 1700000000);
  // The record holds a double and the game manager a float, so the value is narrowed before
  // comparing.
  EXPECT_FLOAT_EQ(static_cast<float>(r.wpm), gm->levelWPM);
  ASSERT_EQ(r.keys.size(), 6u);
  std::string letters;
  for (const auto& k : r.keys) letters += k.c;
  EXPECT_EQ(letters, "abc de");
  // Only index 2 is wrong: "x" was the first press for "c", and the correct press after it does
  // not make up for that.
  for (size_t i = 0; i < r.keys.size(); ++i) EXPECT_EQ(r.keys[i].ok, i != 2) << i;
  EXPECT_DOUBLE_EQ(r.accuracy, 5.0 / 6.0);
  // A frame (1/60 s) for each key: "b" came six frames after "a", "c" two
  // after "b".
  EXPECT_NEAR(r.keys[1].ms, 100, 1);
  EXPECT_NEAR(r.keys[2].ms, 33, 1);
  EXPECT_NEAR(r.keys[3].ms, 17, 1);
}

TEST_F(RaceStatsTest, TheRecorderCountsAPauseAtMostTenSecondsAndTheFirstKeyFromTheStart) {
  KeyRecorder rec;
  rec.Begin(100.0);
  rec.Typed("h", true, 100.25);
  rec.Typed("i", false, 101.0);
  rec.Typed("i", false, 102.0);
  rec.Typed("i", true, 140.0);
  ASSERT_EQ(rec.Keys().size(), 2u);
  EXPECT_EQ(rec.Keys()[0].ms, 250);
  EXPECT_TRUE(rec.Keys()[0].ok);
  // Three presses of "i" make one entry. Its pause runs from the last correct key at 100.25 to the
  // correct press at 140.0, 39.75 s, and is cut to 10 s; ok keeps the verdict of the first press.
  EXPECT_EQ(rec.Keys()[1].ms, 10000);
  EXPECT_FALSE(rec.Keys()[1].ok);
  EXPECT_DOUBLE_EQ(rec.Accuracy(), 0.5);
  // Two characters in 10.25 s: 0.4 words of five.
  EXPECT_NEAR(rec.Wpm(), 0.4 / (10.25 / 60.0), 1e-9);
  // The same input gives a new id on each call, and a negative speed is stored as 0.
  const RaceRecord a = rec.Finish("boss", 5, -3), b = rec.Finish("boss", 5, 7);
  EXPECT_NE(a.report_id, b.report_id);
  EXPECT_EQ(a.wpm, 0);
}

// A minimal record that has not been sent; fields not set here keep their defaults.
RaceRecord Record(const std::string& id) {
  RaceRecord r;
  r.report_id = id;
  r.kind = "race";
  r.keys = {{"a", true, 100}};
  return r;
}

TEST_F(RaceStatsTest, TheBookKeepsTheLastTwoHundredRacesAndWhatWaits) {
  for (int i = 0; i < 205; ++i) RaceStatsBook::Add(Record("r" + std::to_string(i)));
  auto races = RaceStatsBook::All();
  ASSERT_EQ(races.size(), RaceStatsBook::kMaxRaces);
  // 205 records against a limit of 200 push out the five oldest, r0 to r4.
  EXPECT_EQ(races.front().report_id, "r5");
  EXPECT_EQ(races.back().report_id, "r204");

  auto first = RaceStatsBook::TakeToSend(2);
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0].report_id, "r5");
  // On their way: not handed out twice.
  EXPECT_EQ(RaceStatsBook::TakeToSend(1).at(0).report_id, "r7");
  RaceStatsBook::Confirmed("r5");
  RaceStatsBook::StillWaiting("r6");
  // r5 is confirmed and r7 is still on its way, so the next two are r6, which was given back, and
  // then r8.
  auto again = RaceStatsBook::TakeToSend(2);
  ASSERT_EQ(again.size(), 2u);
  EXPECT_EQ(again[0].report_id, "r6");
  EXPECT_EQ(again[1].report_id, "r8");
  EXPECT_TRUE(RaceStatsBook::All().front().sent);
}

TEST_F(RaceStatsTest, LeavingTheAccountWipesTheRecords) {
  RaceStatsBook::Add(Record("gone"));
  ASSERT_EQ(RaceStatsBook::All().size(), 1u);
  Orvane::Common::UI::AccountWipe::ForgetAccount(nullptr);
  EXPECT_TRUE(RaceStatsBook::All().empty());
  // The file must go as well, or the records could be read back from the disk.
  EXPECT_FALSE(std::filesystem::exists(dataDir / RaceStatsBook::SaveID));
}

TEST_F(RaceStatsTest, TheReportBodyIsTheBackendsContract) {
  RaceRecord r = Record("0123456789abcdef0123456789abcdef");
  r.kind = "boss";
  r.played_at = 1767000000;
  r.wpm = 21.5;
  r.accuracy = 0.75;
  r.keys = {{"a", true, 180}, {"'", false, 400}};
  // Set to show that this local mark stays out of the body. The comparison covers the whole
  // object, so an extra or missing field fails, while the order of fields does not matter.
  r.sent = true;
  const auto body = nlohmann::json::parse(RaceStatsReporter::Body(r));
  EXPECT_EQ(body, nlohmann::json::parse(R"({"report_id":"0123456789abcdef0123456789abcdef","kind":"boss",
      "played_at":1767000000,"wpm":21.5,"accuracy":0.75,
      "keys":[{"c":"a","ok":true,"ms":180},{"c":"'","ok":false,"ms":400}]})"));
}

}  // namespace
