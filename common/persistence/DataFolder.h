#pragma once
#include <chrono>
#include <filesystem>
#include <string>

namespace Orvane::Common::PersistentStorage {

// The game's data folder as a whole (engine::Application::persistentDataPath()):
// made readable by the player's own user only, and tidied at start of what
// a killed write left behind. Called once, before anything is saved.
class DataFolder {
 public:
  // A temporary file younger than this may still be on its way to its
  // rename by another copy of the game, if its writer's process id is alive.
  static constexpr auto kTemporaryFileAge = std::chrono::minutes(10);

  // Creates the folder (0700) when it is missing; an existing folder keeps
  // its permissions (it may be one the player named with --data-dir). False
  // with the reason.
  static bool Create(std::string* error = nullptr);

  // Removes the temporary files of the game's own files ("NAME.tmp.PID.HEX",
  // see engine::WriteFileAtomic) that no running write can still rename: its
  // process is gone, or it is older than kTemporaryFileAge. Other files
  // are left alone. The number removed.
  static int RemoveLeftoverTemporaryFiles();

  // A file name of this game in the data folder: a save file, the key-value
  // store, or one of the game's "glyphdash-" files.
  static bool IsGamesFile(const std::string& name);
};

}  // namespace Orvane::Common::PersistentStorage
