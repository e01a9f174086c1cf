/*
 * Tests the process-wide Settings: one JSON document, loaded from text or a file and read by path
 * with a default for whatever can't be read. Each test loads its own document, and the fixture
 * clears it afterwards because a static reset leaves it in place.
 */
#include "engine/core/Settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "engine/core/StaticReset.h"

namespace {

class SettingsTest : public ::testing::Test {
 protected:
  void TearDown() override { engine::Settings::Clear(); }
};

TEST_F(SettingsTest, GettersReadByPointerAndFallBackToTheirDefaults) {
  ASSERT_TRUE(engine::Settings::LoadText(
      R"({"persistence":{"prefsPassphrase":"abc"},"api":{"port":8080,"ratio":0.5,"offline":true,"hosts":["a","b"]}})"));
  EXPECT_EQ(engine::Settings::GetString("/persistence/prefsPassphrase", "d"), "abc");
  EXPECT_EQ(engine::Settings::GetInt("/api/port", 0), 8080);
  EXPECT_EQ(engine::Settings::GetDouble("/api/ratio", 0), 0.5);
  EXPECT_TRUE(engine::Settings::GetBool("/api/offline", false));
  EXPECT_EQ(engine::Settings::GetString("/api/hosts/1", ""), "b");

  struct Case {
    const char* pointer;
    const char* why;
  };
  // Each of these must give the default quietly, whatever the reason the value can't be had.
  for (Case c : {Case{"/persistence/missing", "absent"}, Case{"/api/port", "another kind"},
                 Case{"no-leading-slash", "malformed"}, Case{"/api/hosts/7", "past the array"},
                 Case{"/api/hosts/x", "not an index"}}) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(engine::Settings::GetString(c.pointer, "default"), "default");
  }
  EXPECT_EQ(engine::Settings::GetInt("/persistence/prefsPassphrase", -3), -3);
}

TEST_F(SettingsTest, BadDocumentsAreRefusedWithoutQuotingThemAndKeepTheOldOne) {
  ASSERT_TRUE(engine::Settings::LoadText(R"({"keep":"me"})"));
  // In turn: an object without its closing brace, valid JSON that is not an object, and text that
  // is not JSON. No error may repeat the content, which could be secret.
  for (const char* text : {R"({"secret":"hunter2")", R"(["hunter2"])", "hunter2"}) {
    SCOPED_TRACE(text);
    std::string error;
    EXPECT_FALSE(engine::Settings::LoadText(text, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find("hunter2"), std::string::npos) << error;
  }
  EXPECT_EQ(engine::Settings::GetString("/keep", ""), "me");

  std::string error;
  EXPECT_FALSE(engine::Settings::LoadFile("/nonexistent/settings.json", &error));
  // The path, unlike the content, belongs in the message.
  EXPECT_NE(error.find("/nonexistent/settings.json"), std::string::npos) << error;
}

TEST_F(SettingsTest, AFileLoadsAndOutlivesAStaticReset) {
  // Must be a writable array: mkdtemp replaces the X's in place, and the lines below use the
  // finished name.
  char pattern[] = "/tmp/glyphdash-settings-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  std::filesystem::path file = std::filesystem::path(pattern) / "settings.json";
  // The temporary stream closes at the end of this statement, so the text is on disk before it is
  // loaded.
  std::ofstream(file) << R"({"service":{"url":"http://127.0.0.1:1"}})";

  ASSERT_TRUE(engine::Settings::LoadFile(file));
  engine::ResetAllStatics();  // a new World keeps the process's configuration
  EXPECT_EQ(engine::Settings::GetString("/service/url", ""), "http://127.0.0.1:1");
  EXPECT_EQ(engine::Settings::Source(), file);
  std::filesystem::remove_all(pattern);
}

}  // namespace
