#pragma once
#include <string>

namespace Orvane::Common::PersistentStorage {

// Whole-file text storage in the app's persistent data folder. A file name is a
// bare name (no folder, no extension) joined to that folder.
class IFileManager {
 public:
  virtual ~IFileManager() = default;

  // Writes the whole text (creating or replacing the file); true on success.
  virtual bool WriteToFile(const std::string& fileName, const std::string& payload) = 0;
  // The whole text when the file exists and reads; otherwise result is "" and false.
  virtual bool LoadFromFile(const std::string& fileName, std::string& result) = 0;
  virtual bool Exists(const std::string& filename) = 0;
  // False when there is no such file (or it could not be removed).
  virtual bool Delete(const std::string& filename) = 0;

  // A file that exists but is not a readable save file (not Base64, does not
  // decrypt, not JSON) would be overwritten by the next save, losing what the
  // player earned. It is moved aside instead, to fileName + ".unreadable."
  // and the time, next to the copies set aside before (the oldest go once
  // there are more than a few), with an error log that names the file and
  // the reason, never its contents. True when the file was moved.
  virtual bool SetAsideUnreadable(const std::string& fileName, const std::string& reason) = 0;
};

}  // namespace Orvane::Common::PersistentStorage
