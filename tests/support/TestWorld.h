#pragma once
// A headless world on a temporary data folder, driven frame by frame on the
// manual clock at 60 frames per second.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/World.h"

namespace testing_support {

inline std::filesystem::path MakeTempDir(const std::string& tag) {
  static std::mt19937_64 rng{std::random_device{}()};
  auto dir = std::filesystem::temp_directory_path() / ("glyphdash-" + tag + "-" + std::to_string(rng()));
  std::filesystem::create_directories(dir);
  return dir;
}

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dataDir = MakeTempDir("test");
    engine::Application::SetPersistentDataPath(dataDir);
    world = std::make_unique<engine::World>();
  }
  void TearDown() override {
    world.reset();
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
  }
  // A restarted game: a new world on the same data folder.
  void Restart() {
    world.reset();
    world = std::make_unique<engine::World>();
    frame = 0;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      ++frame;
      world->StepTo(static_cast<double>(frame) / 60.0);
    }
  }
  void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }

  std::filesystem::path dataDir;
  std::unique_ptr<engine::World> world;
  long long frame = 0;
};

}  // namespace testing_support
