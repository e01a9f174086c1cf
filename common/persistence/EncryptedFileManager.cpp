/*
 * Puts a cipher in front of a plain file manager: saving encrypts and then writes, loading reads
 * and then decrypts. Existence checks, deletion and setting aside do not depend on the content and
 * go straight to the plain manager.
 */
#include "common/persistence/EncryptedFileManager.h"

#include "engine/core/Log.h"

namespace Orvane::Common::PersistentStorage {

EncryptedFileManager::EncryptedFileManager(std::string passPhrase) : cipher(std::move(passPhrase)) {}

bool EncryptedFileManager::WriteToFile(const std::string& fileName, const std::string& payload) {
  std::string encrypted = cipher.EncryptPayload(payload);
  if (encrypted.empty()) {
    engine::Log::Error("Failed to encrypt payload");
    return false;
  }
  return fileManager.WriteToFile(fileName, encrypted);
}

bool EncryptedFileManager::LoadFromFile(const std::string& fileName, std::string& result) {
  std::string text;
  result.clear();
  // A file that is absent or cannot be read ends here and stays where it is; only text that was
  // read but did not decrypt is moved.
  if (!fileManager.LoadFromFile(fileName, text)) return false;
  std::string reason;
  auto plain = cipher.Decrypt(text, &reason);
  if (!plain) {
    // Moving the file frees its name, so the next save does not overwrite data that might still
    // decrypt with another pass phrase.
    fileManager.SetAsideUnreadable(fileName, reason);
    return false;
  }
  result = std::move(*plain);
  return true;
}

bool EncryptedFileManager::Exists(const std::string& filename) { return fileManager.Exists(filename); }

bool EncryptedFileManager::Delete(const std::string& filename) { return fileManager.Delete(filename); }

bool EncryptedFileManager::SetAsideUnreadable(const std::string& fileName, const std::string& reason) {
  return fileManager.SetAsideUnreadable(fileName, reason);
}

}  // namespace Orvane::Common::PersistentStorage
