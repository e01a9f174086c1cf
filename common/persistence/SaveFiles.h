#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace Orvane::Common::PersistentStorage {

// The save files the game keeps in its data folder, for support tools and for
// the owners of encrypted files, which take their pass phrase from the
// settings document at the pointer given here.
class SaveFiles {
 public:
  struct Entry {
    const char* name;
    bool encrypted;
    const char* passPhraseSetting;  // null for plain files
  };

  static constexpr const char* PREFS_PASSPHRASE_SETTING = "/persistence/prefsPassphrase";
  static constexpr const char* AUTH_TOKEN_PASSPHRASE_SETTING = "/persistence/authenticationTokenPassphrase";

  static const std::vector<Entry>& All();
  static const Entry* Find(std::string_view name);
};

}  // namespace Orvane::Common::PersistentStorage
