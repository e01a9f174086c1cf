// A save file as the game reads it back: Base64 and decryption of the
// encrypted format, then the JSON of the records kept in the files. A file
// can be anything (a cut-off write of an older version, a player's edit), and
// none of it may crash the game.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/auth/AuthenticationToken.h"
#include "common/persistence/IFileManager.h"
#include "common/persistence/PersistentData.h"
#include "common/persistence/PrefsMap.h"
#include "common/persistence/StringCipher.h"
#include "engine/core/Log.h"

namespace {

using namespace Orvane::Common::PersistentStorage;

// One file in memory: the fuzzer's input.
class MemoryFile : public IFileManager {
 public:
  std::string text;
  bool WriteToFile(const std::string&, const std::string& payload) override {
    text = payload;
    return true;
  }
  bool LoadFromFile(const std::string&, std::string& result) override {
    result = text;
    return true;
  }
  bool Exists(const std::string&) override { return true; }
  bool Delete(const std::string&) override { return true; }
  bool SetAsideUnreadable(const std::string&, const std::string&) override { return true; }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetStderr(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  static const StringCipher cipher("0f1e2d3c4b5a69788796a5b4c3d2e1f0");

  std::string reason;
  if (auto text = cipher.Decrypt(input, &reason)) {
    if (!StringCipher::IsUtf8(*text)) std::abort();  // the decoder promises UTF-8
  } else if (reason.empty()) {
    std::abort();  // a refusal always says why
  }
  (void)StringCipher::IsUtf8(input);

  // The decrypted text's next step: the records of the save files.
  auto file = std::make_shared<MemoryFile>();
  file->text = input;
  PersistentData records(file);
  (void)records.Load<PrefsMap>("user_prefs");
  (void)records.Load<std::optional<Orvane::Common::Authentication::AuthenticationToken>>("auth_token");
  engine::Log::ClearCapture();
  return 0;
}
