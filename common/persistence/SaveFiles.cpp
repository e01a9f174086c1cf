/*
 * A fixed table of save files, built on first use and shared by every caller, with lookup by a
 * linear scan.
 */
#include "common/persistence/SaveFiles.h"

namespace Orvane::Common::PersistentStorage {

const std::vector<SaveFiles::Entry>& SaveFiles::All() {
  static const std::vector<Entry> all = {
      {"user_prefs", true, PREFS_PASSPHRASE_SETTING},
      {"user_authentication_token", true, AUTH_TOKEN_PASSPHRASE_SETTING},
      {"glyphdash-playerdata", false, nullptr},
      {"glyphdash-bossdata", false, nullptr},
      {"glyphdash-challengesdata", false, nullptr},
      {"glyphdash-tournamentleaderboarddata", false, nullptr},
  };
  return all;
}

const SaveFiles::Entry* SaveFiles::Find(std::string_view name) {
  for (const auto& e : All()) {
    // Compares characters, case included. The pointer leads into the static table, so callers must
    // not free it.
    if (name == e.name) return &e;
  }
  return nullptr;
}

}  // namespace Orvane::Common::PersistentStorage
