#pragma once
#include <filesystem>

#include "common/persistence/IFileManager.h"

namespace Orvane::Common::PersistentStorage {

// Plain text files in engine::Application::persistentDataPath(). Writes are
// atomic (temporary file, sync, rename), so a crash leaves the old file or the
// new one. No state.
class FileManager : public IFileManager {
 public:
  static constexpr const char* UNREADABLE_SUFFIX = ".unreadable";

  bool WriteToFile(const std::string& fileName, const std::string& payload) override;
  bool LoadFromFile(const std::string& fileName, std::string& result) override;
  bool Exists(const std::string& filename) override;
  bool Delete(const std::string& filename) override;
  bool SetAsideUnreadable(const std::string& fileName, const std::string& reason) override;

  // The data folder joined with the name. Empty for a name that is not a bare
  // file name ("", ".", "..", or one holding a path separator), which every
  // operation then refuses.
  static std::filesystem::path PathOf(const std::string& fileName);
};

}  // namespace Orvane::Common::PersistentStorage
