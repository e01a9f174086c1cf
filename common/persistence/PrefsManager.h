#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/persistence/PersistentData.h"
#include "common/persistence/PrefsMap.h"
#include "common/persistence/SaveFiles.h"
#include "engine/core/Event.h"
#include "engine/core/StaticReset.h"

namespace Orvane::Common::PersistentStorage {

// The player's wallet and inventory on the device: coins, Tokari, owned and
// selected skins and accessories, power-up counts. One class-wide map, written
// encrypted to "user_prefs" after every change; the server's balances are the
// truth and the economy screens copy them in here. State is reset for every
// new World, as for a restarted game.
class PrefsManager {
 public:
  static constexpr const char* COINS_KEY = "coins";
  static constexpr const char* TOKARI_KEY = "tokari";
  static constexpr const char* ACCESSORY_KEY = "accessory";
  static constexpr const char* SKIN_KEY = "skin";
  static constexpr const char* filename = "user_prefs";
  // Where the file's pass phrase lives in the settings document.
  static constexpr const char* PASSPHRASE_SETTING = SaveFiles::PREFS_PASSPHRASE_SETTING;

  // Raised with the new total, after the file has been written.
  static inline engine::Event<std::int32_t> OnCoinsUpdate;
  static inline engine::Event<std::int32_t> OnTokariUpdate;

  // Loads the map from "user_prefs", or starts one with "coins" = 0 (written at
  // the next change). A second call does nothing. Without a pass phrase in the
  // settings the map lives in memory only, and every save says so in the log.
  static void initialize();
  static void Save();
  // Clears the engine's key-value store, deletes "user_prefs", starts afresh
  // and SetCoins(0): afterwards only "coins" = 0 remains, on disk too.
  static void DeleteAll();

  static std::int32_t Coins();
  static std::int32_t Tokari();
  static void SetCoins(std::int32_t coins);
  static void AddCoins(std::int32_t coins);
  static void SetTokari(std::int32_t tokari);
  static void AddTokari(std::int32_t tokari);
  // Spends coins when there are enough; raises no event.
  static bool Buy(std::int32_t coins);
  static bool CanBuy(std::int32_t coins);

  static void SetValue(const std::string& key, PrefValue value);
  static void SetValue(const std::string& key, std::int32_t value) { SetValue(key, PrefValue(value)); }
  static void SetValue(const std::string& key, float value) { SetValue(key, PrefValue(value)); }
  static void SetValue(const std::string& key, bool value) { SetValue(key, PrefValue(value)); }
  static void SetValue(const std::string& key, const std::string& value) { SetValue(key, PrefValue(value)); }
  static void SetValue(const std::string& key, const char* value) { SetValue(key, PrefValue(std::string(value))); }

  // The stored value in the requested kind, else the default. Numbers convert
  // between integer and float (a float rounds to the nearest integer, clamped
  // to 32 bits); GetString gives text, or the decimal text of a number;
  // GetBool gives a boolean. Any other pairing gives the default.
  static std::int32_t GetInt(const std::string& key, std::int32_t defaultValue);
  static float GetFloat(const std::string& key, float defaultValue);
  static std::string GetString(const std::string& key, const std::string& defaultValue);
  static bool GetBool(const std::string& key, bool defaultValue);

  static bool GetAccessory(const std::string& accessoryName);
  static void SetAccessory(const std::string& accessoryName);
  static void SetSelectedAccessory(const std::string& type, const std::string& accessoryName);
  static std::string GetSelectedAccessory(const std::string& type, const std::string& defaulAccessory);
  static bool GetSkin(const std::string& skinName);
  static void SetSkin(const std::string& skinName);
  static void SetSelectedSkin(const std::string& skinName);
  static std::string GetSelectedSkin();

  // The map as it is in memory; null before initialize.
  static const PrefsMap* Map();

 private:
  static const PrefValue* Find(const std::string& key);
  static PrefsMap& Prefs();

  static inline std::optional<PrefsMap> prefs;
  static inline std::unique_ptr<PersistentData> prefsStorage;
  static inline std::string encryptionPassPhrase;
  static engine::StaticReset staticReset;
};

}  // namespace Orvane::Common::PersistentStorage
