#pragma once
// A fresh data folder and a fresh game per test: class-wide state reset (as a
// new World does), the log capture cleared, and settings with known pass
// phrases.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/StaticReset.h"

namespace persistence_test {

inline constexpr const char* kPrefsPassPhrase = "0f1e2d3c4b5a69788796a5b4c3d2e1f0";
inline constexpr const char* kTokenPassPhrase = "a1b2c3d4e5f60718293a4b5c6d7e8f90";

inline std::string SettingsText() {
  return std::string(R"({"persistence": {"prefsPassphrase": ")") + kPrefsPassPhrase +
         R"(", "authenticationTokenPassphrase": ")" + kTokenPassPhrase + R"("}})";
}

class PersistenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/glyphdash-persistence-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir = pattern;
    engine::Application::SetPersistentDataPath(dir);
    engine::ResetAllStatics();
    engine::Log::SetStderr(false);
    engine::Log::ClearCapture();
    ASSERT_TRUE(engine::Settings::LoadText(SettingsText()));
  }
  void TearDown() override {
    engine::Settings::Clear();
    engine::ResetAllStatics();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  std::string Read(const std::string& name) const { return engine::ReadFile(dir / name).value_or("<missing>"); }
  void Write(const std::string& name, const std::string& text) const {
    ASSERT_TRUE(engine::WriteFileAtomic(dir / name, text));
  }
  bool Has(const std::string& name) const { return std::filesystem::exists(dir / name); }
  // The log line at level that contains text, or "" when there is none.
  static std::string Logged(engine::LogLevel level, const std::string& text) {
    for (const auto& e : engine::Log::Captured())
      if (e.level == level && e.message.find(text) != std::string::npos) return e.message;
    return "";
  }
  static bool LogMentions(const std::string& text) { return engine::Log::Contains(text, true); }

  std::filesystem::path dir;
};

}  // namespace persistence_test
