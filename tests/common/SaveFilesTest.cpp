#include "common/persistence/SaveFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/core/Settings.h"

namespace {

using Orvane::Common::PersistentStorage::SaveFiles;

// A file written under one pass phrase cannot be read under another, so the
// values in the game's settings must be there, well formed and distinct.
TEST(SaveFilesTest, EveryEncryptedFileHasItsOwnHexPassPhraseInTheGameSettings) {
  std::string error;
  ASSERT_TRUE(engine::Settings::LoadFile(GLYPHDASH_SOURCE_DIR "/assets/settings.json", &error)) << error;
  std::set<std::string> seen;
  for (const auto& file : SaveFiles::All()) {
    if (!file.encrypted) continue;
    SCOPED_TRACE(file.name);
    std::string pass = engine::Settings::GetString(file.passPhraseSetting, "");
    EXPECT_EQ(pass.size(), 32u);
    EXPECT_TRUE(std::all_of(pass.begin(), pass.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }))
        << "lower-case hexadecimal";
    EXPECT_TRUE(seen.insert(pass).second) << "pass phrases must differ";
  }
  EXPECT_EQ(seen.size(), 2u);
  engine::Settings::Clear();
}

}  // namespace
