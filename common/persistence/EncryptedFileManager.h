#pragma once
#include "common/persistence/FileManager.h"
#include "common/persistence/StringCipher.h"

namespace Orvane::Common::PersistentStorage {

// Files in the encrypted save-file format (see StringCipher), kept through a
// plain FileManager on the same paths.
class EncryptedFileManager : public IFileManager {
 public:
  explicit EncryptedFileManager(std::string passPhrase);

  // Encrypts and writes; "Failed to encrypt payload" and false, file untouched,
  // when encryption gives nothing.
  bool WriteToFile(const std::string& fileName, const std::string& payload) override;
  // Reads and decrypts. A file that is there but does not decrypt is set aside
  // (SetAsideUnreadable) and reads as absent.
  bool LoadFromFile(const std::string& fileName, std::string& result) override;
  bool Exists(const std::string& filename) override;
  bool Delete(const std::string& filename) override;
  bool SetAsideUnreadable(const std::string& fileName, const std::string& reason) override;

 private:
  FileManager fileManager;
  StringCipher cipher;
};

}  // namespace Orvane::Common::PersistentStorage
