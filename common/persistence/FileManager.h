#pragma once
#include <filesystem>
#include <vector>

#include "common/persistence/IFileManager.h"

namespace Orvane::Common::PersistentStorage {

// Plain text files in engine::Application::persistentDataPath(). Writes are
// atomic (temporary file, sync, rename), so a crash leaves the old file or the
// new one, and only the player's own user may read them. No state.
class FileManager : public IFileManager {
 public:
  static constexpr const char* UNREADABLE_SUFFIX = ".unreadable";
  // Copies set aside per file; a further one removes the oldest.
  static constexpr size_t KEPT_UNREADABLE_COPIES = 5;

  bool WriteToFile(const std::string& fileName, const std::string& payload) override;
  bool LoadFromFile(const std::string& fileName, std::string& result) override;
  bool Exists(const std::string& filename) override;
  bool Delete(const std::string& filename) override;
  bool SetAsideUnreadable(const std::string& fileName, const std::string& reason) override;

  // The data folder joined with the name. Empty for a name that is not a bare
  // file name ("", ".", "..", or one holding a path separator), which every
  // operation then refuses.
  static std::filesystem::path PathOf(const std::string& fileName);
  // The copies of `file` set aside as unreadable, oldest first: "NAME.unreadable"
  // (as older versions named the one copy they kept), then
  // "NAME.unreadable.YYYYMMDDTHHMMSS.mmmZ" (UTC) by time.
  static std::vector<std::filesystem::path> UnreadableCopiesOf(const std::filesystem::path& file);
};

}  // namespace Orvane::Common::PersistentStorage
