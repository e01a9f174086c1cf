/*
 * Drives the class-wide PrefsManager through its static calls and compares three views of each
 * change: what the getters return, which events were raised, and the text inside "user_prefs" as a
 * separate decoder reads it. The fixture subscribes to both balance events before a test
 * initialises the store, so its lists also cover the first changes. A restart is played by
 * clearing the statics and initialising again over the same folder. The last two tests start from
 * a file under another pass phrase and from settings without one, and check what becomes of the
 * player's data.
 */
#include "common/persistence/PrefsManager.h"

#include "common/persistence/FileManager.h"
#include <gtest/gtest.h>

#include "engine/core/PlayerPrefs.h"
#include "tests/common/McryptReference.h"
#include "tests/common/PersistenceFixture.h"

namespace {

using Orvane::Common::PersistentStorage::FileManager;
using Orvane::Common::PersistentStorage::PrefsManager;
using engine::LogLevel;
using persistence_test::kPrefsPassPhrase;

// Events land in one list per currency in the order they were raised, so a test can check the
// values and their number together.
class PrefsManagerTest : public persistence_test::PersistenceTest {
 protected:
  void SetUp() override {
    PersistenceTest::SetUp();
    PrefsManager::OnCoinsUpdate.AddListener(this, [this](std::int32_t c) { coinEvents.push_back(c); });
    PrefsManager::OnTokariUpdate.AddListener(this, [this](std::int32_t t) { tokariEvents.push_back(t); });
  }
  // What "user_prefs" holds, read by the independent decoder.
  std::string OnDisk() const {
    // A file that does not decode becomes a marker text, so the comparison fails with a readable
    // message instead of an exception.
    return mcrypt_reference::Decrypt(Read("user_prefs"), kPrefsPassPhrase).value_or("<unreadable>");
  }
  // A restarted game: fresh class-wide state, the file read again.
  void Restart() {
    // Once initialize has run, calling it again changes nothing, so the statics must be cleared
    // first for the file to be loaded again.
    engine::ResetAllStatics();
    PrefsManager::initialize();
  }

  std::vector<std::int32_t> coinEvents, tokariEvents;
  // The decrypted file as it stood while a coin event was delivered; each event overwrites it, so
  // the last one remains.
  std::string diskAtEvent;
};

TEST_F(PrefsManagerTest, FirstStartHasZeroBalancesAndWritesNothing) {
  PrefsManager::initialize();
  EXPECT_EQ(PrefsManager::Coins(), 0);
  EXPECT_EQ(PrefsManager::Tokari(), 0);
  EXPECT_EQ(PrefsManager::GetSelectedSkin(), "");
  EXPECT_NE(Logged(LogLevel::Info, "Failed to load payload from disk user_prefs"), "");
  EXPECT_FALSE(Has("user_prefs"));

  PrefsManager::SetCoins(10);
  PrefsManager::initialize();  // a second call changes nothing
  EXPECT_EQ(PrefsManager::Coins(), 10);
}

TEST_F(PrefsManagerTest, BalanceChangesAreSavedThenAnnounced) {
  PrefsManager::initialize();
  // Reads the file from inside the callback: if the event came before the save, the snapshot of
  // the second change would still show 10 coins, not 15.
  PrefsManager::OnCoinsUpdate.AddListener([this](std::int32_t) { diskAtEvent = OnDisk(); });
  PrefsManager::SetCoins(10);
  PrefsManager::AddCoins(5);
  EXPECT_EQ(coinEvents, (std::vector<std::int32_t>{10, 15}));
  EXPECT_EQ(diskAtEvent, R"({"coins":15})");

  PrefsManager::AddTokari(4);
  PrefsManager::SetTokari(7);
  PrefsManager::AddTokari(-2);
  // Events carry the new balance, not the change: 0 + 4 gives 4, the set gives 7, and 7 - 2 gives
  // 5.
  EXPECT_EQ(tokariEvents, (std::vector<std::int32_t>{4, 7, 5}));
  EXPECT_EQ(OnDisk(), R"({"coins":15,"tokari":5})");
  EXPECT_EQ(coinEvents.size(), 2u);
}

TEST_F(PrefsManagerTest, BuySpendsOnlyWhatThereIsAndRaisesNoEvent) {
  PrefsManager::initialize();
  PrefsManager::SetCoins(10);
  // Drops the event of SetCoins, so the empty list at the end speaks for Buy alone.
  coinEvents.clear();
  EXPECT_FALSE(PrefsManager::CanBuy(20));
  EXPECT_FALSE(PrefsManager::Buy(20));
  EXPECT_EQ(PrefsManager::Coins(), 10);
  EXPECT_EQ(OnDisk(), R"({"coins":10})");
  // A price equal to the balance is still affordable: 10 - 10 leaves 0.
  EXPECT_TRUE(PrefsManager::CanBuy(10));
  EXPECT_TRUE(PrefsManager::Buy(10));
  EXPECT_EQ(PrefsManager::Coins(), 0);
  EXPECT_EQ(OnDisk(), R"({"coins":0})");
  EXPECT_TRUE(coinEvents.empty());
}

TEST_F(PrefsManagerTest, AccessoriesAndSkinsUseTheirPrefixedKeys) {
  PrefsManager::initialize();
  // Owned items and the chosen item of a kind share the prefix "accessory": owning RoundGlasses is
  // a true under accessoryRoundGlasses, wearing it is a text under accessoryGlasses. Item names
  // and kind names must therefore differ.
  PrefsManager::SetAccessory("RoundGlasses");
  PrefsManager::SetSelectedAccessory("Glasses", "RoundGlasses");
  PrefsManager::SetSkin("Panda");
  PrefsManager::SetSelectedSkin("Panda");

  EXPECT_TRUE(PrefsManager::GetAccessory("RoundGlasses"));
  EXPECT_FALSE(PrefsManager::GetAccessory("Crown"));
  EXPECT_EQ(PrefsManager::GetSelectedAccessory("Glasses", "none"), "RoundGlasses");
  EXPECT_EQ(PrefsManager::GetSelectedAccessory("Hat", "none"), "none");
  EXPECT_TRUE(PrefsManager::GetSkin("Panda"));
  EXPECT_FALSE(PrefsManager::GetSkin("Bear"));
  EXPECT_EQ(PrefsManager::GetSelectedSkin(), "Panda");
  EXPECT_EQ(OnDisk(),
            R"({"coins":0,"accessoryRoundGlasses":true,"accessoryGlasses":"RoundGlasses","skinPanda":true,"skin":"Panda"})");
}

TEST_F(PrefsManagerTest, ValuesReadBackAfterARestartWithTheGettersConversions) {
  PrefsManager::initialize();
  PrefsManager::SetValue("Shield", 3);
  PrefsManager::SetValue("speed", 2.5f);
  PrefsManager::SetValue("Magnet", 0);
  PrefsManager::SetValue("note", "x");
  PrefsManager::SetValue("Shield", 4);  // replaced in place, order kept
  EXPECT_EQ(OnDisk(), R"({"coins":0,"Shield":4,"speed":2.5,"Magnet":0,"note":"x"})");

  // The second pass reads values parsed back from the file, so each getter must convert them just
  // as it did the ones set in memory.
  for (bool restarted : {false, true}) {
    SCOPED_TRACE(restarted ? "after restart" : "same run");
    if (restarted) Restart();
    EXPECT_EQ(PrefsManager::GetInt("Shield", -1), 4);
    EXPECT_EQ(PrefsManager::GetString("Shield", ""), "4");
    EXPECT_EQ(PrefsManager::GetFloat("Shield", -1), 4.0f);
    EXPECT_EQ(PrefsManager::GetFloat("speed", -1), 2.5f);
    EXPECT_EQ(PrefsManager::GetString("speed", ""), "2.5");
    EXPECT_EQ(PrefsManager::GetInt("speed", -1), 2);  // nearest, ties to even
    EXPECT_EQ(PrefsManager::GetString("Magnet", "?"), "0");
    EXPECT_EQ(PrefsManager::GetInt("note", -1), -1);
    // A 4 taken as a truth value would give true, so false shows that the default came back.
    EXPECT_EQ(PrefsManager::GetBool("Shield", false), false);
    EXPECT_EQ(PrefsManager::GetString("absent", "d"), "d");
  }
}

TEST_F(PrefsManagerTest, DeleteAllLeavesOnlyZeroCoinsAndAnEmptySettingsStore) {
  engine::PlayerPrefs::SetInt("level_no", 4);
  engine::PlayerPrefs::SetString("deeplink", "shop");
  PrefsManager::initialize();
  PrefsManager::SetCoins(50);
  PrefsManager::SetTokari(9);
  PrefsManager::SetSkin("Panda");
  coinEvents.clear();
  tokariEvents.clear();
  engine::Log::ClearCapture();

  PrefsManager::DeleteAll();

  ASSERT_NE(PrefsManager::Map(), nullptr);
  EXPECT_EQ(PrefsManager::Map()->size(), 1u);
  EXPECT_EQ(PrefsManager::Coins(), 0);
  EXPECT_EQ(OnDisk(), R"({"coins":0})");
  // Coins are announced at their new value of 0, while the loss of 9 tokari raises no event.
  EXPECT_EQ(coinEvents, (std::vector<std::int32_t>{0}));
  EXPECT_TRUE(tokariEvents.empty());
  EXPECT_EQ(engine::PlayerPrefs::ToJsonText(), "{}");
  // The capture was cleared just before DeleteAll, so this message shows that DeleteAll itself
  // goes through a load that finds no file.
  EXPECT_NE(Logged(LogLevel::Info, "Failed to load payload from disk user_prefs"), "");

  Restart();
  EXPECT_EQ(PrefsManager::Tokari(), 0);
  EXPECT_FALSE(PrefsManager::GetSkin("Panda"));
}

TEST_F(PrefsManagerTest, AnUnreadableFileIsKeptAsideAndTheWalletStartsFresh) {
  std::mt19937 rng(1);
  // Well-formed encryption under a different pass phrase, so the load fails at decryption and not
  // at the file's outer form.
  const std::string other = mcrypt_reference::Encrypt(R"({"coins":700})", "some other pass phrase", rng);
  Write("user_prefs", other);
  PrefsManager::initialize();
  EXPECT_EQ(PrefsManager::Coins(), 0);
  auto copies = FileManager::UnreadableCopiesOf(dir / "user_prefs");
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(engine::ReadFile(copies[0]), other);
  PrefsManager::AddCoins(1);
  EXPECT_EQ(OnDisk(), R"({"coins":1})");
  EXPECT_EQ(engine::ReadFile(copies[0]), other);
}

// Without its pass phrase the store must not touch the player's file: reading
// it would fail and set it aside, writing would replace it with one under
// another key.
TEST_F(PrefsManagerTest, WithoutAPassPhraseSettingTheFileIsLeftAlone) {
  PrefsManager::initialize();
  PrefsManager::SetCoins(42);
  const std::string saved = Read("user_prefs");
  // Removes the pass phrase from the settings; the reset after it makes the next initialize look
  // for it again.
  engine::Settings::Clear();
  engine::ResetAllStatics();

  PrefsManager::initialize();
  PrefsManager::AddCoins(3);
  // The count starts from 0 and not from the saved 42, so the result is 3: the store works in
  // memory while the file stays as it was.
  EXPECT_EQ(PrefsManager::Coins(), 3);
  EXPECT_NE(Logged(LogLevel::Error, "/persistence/prefsPassphrase"), "");
  EXPECT_EQ(Read("user_prefs"), saved);
  EXPECT_TRUE(FileManager::UnreadableCopiesOf(dir / "user_prefs").empty());
}

}  // namespace
