// The inputs the fuzz targets crashed on (fuzz/regressions/), replayed
// through the code they crashed.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "common/persistence/FileManager.h"
#include "common/persistence/PersistentData.h"
#include "common/persistence/PrefsMap.h"
#include "engine/core/Files.h"
#include "engine/core/Settings.h"
#include "tests/common/PersistenceFixture.h"

namespace {

using namespace Orvane::Common::PersistentStorage;

const std::filesystem::path kSaveFileCrashes = std::filesystem::path(GLYPHDASH_SOURCE_DIR) / "fuzz/regressions/fuzz_savefile";

class FuzzRegressionTest : public persistence_test::PersistenceTest {};

// A number past a double's range ("1e999") made the JSON parser throw an
// exception nobody caught: the game ended at every start, until the file was
// removed by hand. Now the file is set aside like any other unreadable one.
TEST_F(FuzzRegressionTest, SaveFilesWithNumbersPastRangeAreSetAside) {
  int replayed = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kSaveFileCrashes)) {
    SCOPED_TRACE(entry.path().filename().string());
    const auto text = engine::ReadFile(entry.path());
    ASSERT_TRUE(text);
    Write("user_prefs", *text);
    PersistentData data(std::make_shared<FileManager>());
    PrefsMap map;
    ASSERT_NO_THROW(map = data.Load<PrefsMap>("user_prefs"));
    EXPECT_TRUE(map.empty());
    EXPECT_FALSE(Has("user_prefs"));
    EXPECT_EQ(FileManager::UnreadableCopiesOf(dir / "user_prefs").size(), static_cast<size_t>(replayed + 1));
    EXPECT_NE(Logged(engine::LogLevel::Error, "not JSON"), "");
    ++replayed;
  }
  EXPECT_GE(replayed, 2);
}

TEST_F(FuzzRegressionTest, SettingsWithANumberPastRangeAreRefusedWithAReason) {
  std::string error;
  EXPECT_FALSE(engine::Settings::LoadText(R"({"persistence": {"volume": 1e999}})", &error));
  EXPECT_NE(error.find("out of range"), std::string::npos) << error;
  EXPECT_EQ(error.find("1e999"), std::string::npos) << "the reason quotes the text";
}

}  // namespace
