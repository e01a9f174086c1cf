/*
 * Checks the plain and the encrypted file store, and the record layer on top of them, against real
 * files in a test folder. PersistentData turns a record or a PrefsMap into JSON and hands the text
 * to a store; loading runs the other way, and a load that fails gives the default value and a log
 * line. Content that cannot be read back is also moved to a copy of its own, so a later save
 * cannot destroy it. A separate reference cipher reads and makes encrypted content, so an error
 * shared by the store's own two directions would still show.
 */
#include <gtest/gtest.h>

#include <optional>

#include "common/persistence/EncryptedFileManager.h"
#include "common/persistence/FileManager.h"
#include "common/persistence/PersistentData.h"
#include "common/persistence/PrefsMap.h"
#include "engine/core/WallClock.h"
#include "tests/common/McryptReference.h"
#include "tests/common/PersistenceFixture.h"

namespace {

using namespace Orvane::Common::PersistentStorage;
using engine::LogLevel;
using persistence_test::kPrefsPassPhrase;

// A sample record with one member of each kind the tests need: text, a fraction, a text that may
// be absent, a whole number and a flag.
struct Progress {
  std::string name;
  float bestWpm = 0;
  std::optional<std::string> leaderboardLine;
  int xp = 0;
  bool registered = false;
};
// The order of the names here is the order of the keys in the saved JSON, which
// RecordsRoundTripAsOrderedJson compares as text.
GD_RECORD(Progress, name, bestWpm, leaderboardLine, xp, registered)

bool operator==(const Progress& a, const Progress& b) {
  return a.name == b.name && a.bestWpm == b.bestWpm && a.leaderboardLine == b.leaderboardLine && a.xp == b.xp &&
         a.registered == b.registered;
}

class FileStoreTest : public persistence_test::PersistenceTest {
 protected:
  // Both stores work in the same folder, so the plain one can fetch the raw text of a file the
  // encrypted one wrote.
  std::shared_ptr<FileManager> plain = std::make_shared<FileManager>();
  std::shared_ptr<EncryptedFileManager> encrypted = std::make_shared<EncryptedFileManager>(kPrefsPassPhrase);
};

TEST_F(FileStoreTest, PlainFilesAreWholeTextsInTheDataFolder) {
  std::string text;
  EXPECT_FALSE(plain->LoadFromFile("glyphdash-test", text));
  EXPECT_FALSE(plain->Exists("glyphdash-test"));
  EXPECT_FALSE(plain->Delete("glyphdash-test"));
  EXPECT_TRUE(engine::Log::Captured().empty()) << "a missing file is not worth a log line";

  ASSERT_TRUE(plain->WriteToFile("glyphdash-test", "Grüße\n{}"));
  EXPECT_EQ(Read("glyphdash-test"), "Grüße\n{}");
  EXPECT_TRUE(plain->LoadFromFile("glyphdash-test", text));
  EXPECT_EQ(text, "Grüße\n{}");
  EXPECT_TRUE(plain->Delete("glyphdash-test"));
  EXPECT_FALSE(plain->Exists("glyphdash-test"));
  EXPECT_FALSE(Has("glyphdash-test"));
}

TEST_F(FileStoreTest, NamesThatAreNotBareFileNamesAreRefused) {
  for (const char* name : {"", ".", "..", "../escape", "sub/file"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(plain->WriteToFile(name, "x"));
    EXPECT_FALSE(encrypted->Exists(name));
  }
  // "../escape" would have landed beside the test folder, so a refusal that still wrote something
  // shows up here.
  EXPECT_FALSE(std::filesystem::exists(dir.parent_path() / "escape"));
}

TEST_F(FileStoreTest, WriteAndReadErrorsAreLoggedAndReportedAsFailures) {
  // A folder under the file's name makes the write and the read fail even for a user whom file
  // permissions would not stop.
  std::filesystem::create_directory(dir / "glyphdash-test");  // a folder where the file should be
  // The text starts out filled to show that a failed load empties it instead of leaving the old
  // value to be taken for the file's contents.
  std::string text = "stale";
  EXPECT_FALSE(plain->WriteToFile("glyphdash-test", "{}"));
  EXPECT_NE(Logged(LogLevel::Error, "Failed to write to " + (dir / "glyphdash-test").string() + " with exception "),
            "");
  EXPECT_FALSE(plain->LoadFromFile("glyphdash-test", text));
  EXPECT_EQ(text, "");
  EXPECT_NE(Logged(LogLevel::Info, "Failed to read from " + (dir / "glyphdash-test").string() + " with exception "),
            "");
}

TEST_F(FileStoreTest, EncryptedFilesHoldBase64ThatOnlyTheCipherReads) {
  ASSERT_TRUE(encrypted->WriteToFile("user_prefs", R"({"coins":3})"));
  std::string raw, text;
  ASSERT_TRUE(plain->LoadFromFile("user_prefs", raw));
  EXPECT_EQ(raw.find("coins"), std::string::npos);
  EXPECT_EQ(mcrypt_reference::Decrypt(raw, kPrefsPassPhrase), R"({"coins":3})");
  EXPECT_TRUE(encrypted->LoadFromFile("user_prefs", text));
  EXPECT_EQ(text, R"({"coins":3})");
  EXPECT_TRUE(encrypted->Exists("user_prefs"));
  EXPECT_TRUE(encrypted->Delete("user_prefs"));
  EXPECT_FALSE(encrypted->Delete("user_prefs"));
}

TEST_F(FileStoreTest, RecordsRoundTripAsOrderedJson) {
  PersistentData data(plain);
  // The absent line is written as null rather than left out, and 23.45f comes out as 23.45,
  // without the extra digits its value would have as a double.
  data.Save(Progress{"Ann", 23.45f, std::nullopt, 120, true}, "glyphdash-test");
  EXPECT_EQ(Read("glyphdash-test"), R"({"name":"Ann","bestWpm":23.45,"leaderboardLine":null,"xp":120,"registered":true})");
  EXPECT_EQ(data.Load<Progress>("glyphdash-test"), (Progress{"Ann", 23.45f, std::nullopt, 120, true}));

  // Members are matched by name, so their order is free: the unknown one is ignored, and bestWpm
  // and registered, which are not there, keep their defaults.
  Write("glyphdash-test", R"({"xp":7,"unknown":[1],"name":"Bo","leaderboardLine":"1. Bo"})");
  EXPECT_EQ(data.Load<Progress>("glyphdash-test"), (Progress{"Bo", 0, "1. Bo", 7, false}));
}

TEST_F(FileStoreTest, AMissingFileGivesTheDefaultAndLogsItsName) {
  PersistentData data(encrypted);
  EXPECT_EQ(data.Load<Progress>("glyphdash-test"), Progress{});
  EXPECT_NE(Logged(LogLevel::Info, "Failed to load payload from disk glyphdash-test"), "");
  EXPECT_EQ(data.Load<std::optional<PrefsMap>>("user_prefs"), std::nullopt);
}

// "null" is proper JSON, so the file does not count as unreadable: the conversion fails with an
// error in the log, but the file is neither moved nor changed.
TEST_F(FileStoreTest, AMapFileHoldingNullIsAConversionErrorAndStaysInPlace) {
  Write("user_prefs", "null");
  PersistentData data(plain);
  EXPECT_EQ(data.Load<std::optional<PrefsMap>>("user_prefs"), std::nullopt);
  EXPECT_NE(Logged(LogLevel::Error, "Failed to convert json null to payload PrefsMap"), "");
  EXPECT_EQ(Read("user_prefs"), "null");
  EXPECT_FALSE(Has("user_prefs.unreadable"));
}

// A file that is there but cannot be read back must not be overwritten by the
// next save: it is moved aside, and the log names it and why, never its contents.
TEST_F(FileStoreTest, UnreadableFilesAreSetAsideWithAReasonAndGiveTheDefault) {
  std::mt19937 rng(9);
  const std::string secret = R"({"name":"SecretName","xp":500})";
  std::string good = mcrypt_reference::Encrypt(secret, kPrefsPassPhrase, rng);
  struct Case {
    const char* what;
    bool encryptedFile;
    std::string contents;
    const char* reason;
  };
  // The two cuts fail at different steps. Base64 comes in groups of four characters, so dropping
  // 44 removes eleven whole groups and leaves valid Base64 with too little data behind it, while
  // dropping 3 breaks a group and fails before any decryption.
  const Case cases[] = {
      {"wrong pass phrase", true, mcrypt_reference::Encrypt(secret, "not the pass phrase", rng), "does not decrypt"},
      {"truncated", true, good.substr(0, good.size() - 44), "cut off"},
      {"truncated mid-group", true, good.substr(0, good.size() - 3), "not Base64"},
      {"clear text in an encrypted file", true, secret, "not Base64"},
      {"decrypts to something not JSON", true, mcrypt_reference::Encrypt("SecretName", kPrefsPassPhrase, rng),
       "not JSON"},
      {"plain file not JSON", false, R"({"name":"SecretName",)", "not JSON"},
      {"plain file of the wrong shape", false, R"(["SecretName"])", "not a Progress"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Log::ClearCapture();
    // Copies from the round before are removed first, since the count of two below allows for just
    // the older copy and this round's.
    for (const auto& copy : FileManager::UnreadableCopiesOf(dir / "glyphdash-test")) std::filesystem::remove(copy);
    Write("glyphdash-test.unreadable", "an older unreadable copy");
    Write("glyphdash-test", c.contents);
    PersistentData data(c.encryptedFile ? std::shared_ptr<IFileManager>(encrypted) : plain);

    EXPECT_EQ(data.Load<Progress>("glyphdash-test"), Progress{});

    std::string line = Logged(LogLevel::Error, (dir / "glyphdash-test").string());
    EXPECT_NE(line.find(c.reason), std::string::npos) << line;
    for (const auto& e : engine::Log::Captured()) EXPECT_EQ(e.message.find("SecretName"), std::string::npos);
    EXPECT_FALSE(Has("glyphdash-test"));
    auto copies = FileManager::UnreadableCopiesOf(dir / "glyphdash-test");
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(Read("glyphdash-test.unreadable"), "an older unreadable copy") << "the copy kept before stays";
    EXPECT_EQ(engine::ReadFile(copies[1]), c.contents);

    // With the bad file out of the way the name is free again: a save and a load work, and the
    // copy keeps its contents.
    data.Save(Progress{"New", 0, std::nullopt, 1, false}, "glyphdash-test");
    EXPECT_EQ(data.Load<Progress>("glyphdash-test").name, "New");
    EXPECT_EQ(engine::ReadFile(copies[1]), c.contents);
  }
}

// Each unreadable file is kept under the time it was set aside, five per
// file at most: a sixth removes the oldest.
TEST_F(FileStoreTest, EveryUnreadableCopyIsKeptUnderItsTimeAndTheOldestGoFirst) {
  // The time zone and the manual clock apply beyond this test, so the zone is remembered here and
  // both are put back at the end.
  const std::string zone = engine::WallClock::LocalZone().id;
  ASSERT_TRUE(engine::WallClock::SetTimeZone("UTC"));
  engine::WallClock::StartManual(*engine::WallClock::ParseLocal("2027-01-15T09:45:01"));
  PersistentData data(plain);
  Write("glyphdash-other", "not JSON either");
  ASSERT_TRUE(plain->SetAsideUnreadable("glyphdash-other", "a test"));
  // Files 1 to 3 are set aside at 09:45:01.0, 02.5 and 04.0. The third round skips the jump, so
  // file 4 also falls on 04.0 and gets the suffix "-2"; files 5 to 7 follow at 05.5, 07.0 and
  // 08.5. Seven copies are two more than are kept, so 1 and 2 are gone.
  for (int i = 1; i <= 7; ++i) {
    Write("glyphdash-test", "{broken " + std::to_string(i));
    EXPECT_EQ(data.Load<Progress>("glyphdash-test"), Progress{});
    if (i == 3) continue;  // two in the same millisecond
    engine::WallClock::Jump(1.5);
  }
  std::vector<std::string> names, contents;
  for (const auto& copy : FileManager::UnreadableCopiesOf(dir / "glyphdash-test")) {
    names.push_back(copy.filename().string());
    contents.push_back(engine::ReadFile(copy).value_or("<missing>"));
  }
  EXPECT_EQ(names,
            (std::vector<std::string>{
                "glyphdash-test.unreadable.20270115T094504.000Z", "glyphdash-test.unreadable.20270115T094504.000Z-2",
                "glyphdash-test.unreadable.20270115T094505.500Z", "glyphdash-test.unreadable.20270115T094507.000Z",
                "glyphdash-test.unreadable.20270115T094508.500Z"}));
  EXPECT_EQ(contents, (std::vector<std::string>{"{broken 3", "{broken 4", "{broken 5", "{broken 6", "{broken 7"}));
  EXPECT_EQ(FileManager::UnreadableCopiesOf(dir / "glyphdash-other").size(), 1u) << "each file counts its own";
  engine::WallClock::SetTimeZone(zone);
  engine::WallClock::UseRealClock();
}

// The way a number is written decides its kind: 12 becomes an integer, while 1.5 and 2.0 become
// floats. 3000000000 is above the 32-bit limit of 2147483647 and becomes a float too. The list and
// the null have no matching kind and are left out.
TEST_F(FileStoreTest, MapMembersKeepTheirKindsAndOddOnesAreSkipped) {
  Write("user_prefs", R"({"coins":12,"speed":1.5,"whole":2.0,"skinBear":true,"skin":"Bear",)"
                      R"("big":3000000000,"list":[1],"none":null})");
  auto map = PersistentData(plain).Load<std::optional<PrefsMap>>("user_prefs");
  ASSERT_TRUE(map);
  std::vector<std::string> keys;
  for (const auto& [key, value] : *map) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"coins", "speed", "whole", "skinBear", "skin", "big"}));
  EXPECT_EQ(*map->Find("coins"), PrefValue(std::int32_t{12}));
  EXPECT_EQ(*map->Find("speed"), PrefValue(1.5f));
  EXPECT_EQ(*map->Find("whole"), PrefValue(2.0f));
  EXPECT_EQ(*map->Find("skinBear"), PrefValue(true));
  EXPECT_EQ(*map->Find("skin"), PrefValue(std::string("Bear")));
  EXPECT_EQ(*map->Find("big"), PrefValue(3e9f));

  // Floats are saved with a decimal point, so 2.0 is still a float at the next load; the skipped
  // members are not in the new file.
  PersistentData(plain).Save(*map, "user_prefs");
  EXPECT_EQ(Read("user_prefs"), R"({"coins":12,"speed":1.5,"whole":2.0,"skinBear":true,"skin":"Bear","big":3000000000.0})");
}

}  // namespace
