/*
 * Keeps the preferences in one in-memory map and rewrites that map to the encrypted file when a
 * setter changes it. Typed getters look a key up through Find, and Prefs loads the map first if
 * nobody has called initialize. The coin and Tokari setters change the map, save it, then raise
 * their event, so a listener that reads the balance back already gets the new one. The map and its
 * storage are static and are dropped together, because initialize treats either one as a sign that
 * its work is done.
 */
#include "common/persistence/PrefsManager.h"

#include <cmath>
#include <limits>

#include "common/persistence/EncryptedFileManager.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Settings.h"
#include "engine/core/StaticReset.h"

namespace Orvane::Common::PersistentStorage {

namespace {

// Balances come from the server; a sum past the 32-bit range stops at its edge
// instead of wrapping round to a negative wallet.
std::int32_t Saturate(std::int64_t v) {
  // The sum has to be 64-bit before it gets here: 2147483647 + 1 arrives as 2147483648 and leaves
  // as 2147483647.
  if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

}  // namespace

// A new World is a restarted game: no map, no file store, no listeners.
engine::StaticReset PrefsManager::staticReset([] {
  prefs.reset();
  prefsStorage.reset();
  encryptionPassPhrase.clear();
  OnCoinsUpdate = {};
  OnTokariUpdate = {};
});

void PrefsManager::initialize() {
  // Without a pass phrase only prefs is set, so testing prefsStorage alone would let a second call
  // replace the in-memory wallet.
  if (prefsStorage || prefs) return;
  encryptionPassPhrase = engine::Settings::GetString(PASSPHRASE_SETTING, "");
  if (encryptionPassPhrase.empty()) {
    engine::Log::Error(std::string("No pass phrase for ") + filename + " at " + PASSPHRASE_SETTING +
                       " in the settings; the wallet is kept in memory only");
  } else {
    prefsStorage = std::make_unique<PersistentData>(std::make_shared<EncryptedFileManager>(encryptionPassPhrase));
    // Loading as an optional tells "nothing usable" from an empty map: a missing or unreadable
    // file gives nullopt and gets the default below, while a file holding {} loads as a map with
    // no keys.
    prefs = prefsStorage->Load<std::optional<PrefsMap>>(filename);
  }
  if (!prefs) {
    prefs.emplace();
    prefs->Set(COINS_KEY, std::int32_t{0});
  }
}

PrefsMap& PrefsManager::Prefs() {
  if (!prefs) {
    // When neither static is set, initialize ends with prefs filled whether or not a file was
    // read, which the dereference below relies on.
    engine::Log::Warning("PrefsManager used before initialize; initialising now");
    initialize();
  }
  return *prefs;
}

const PrefsMap* PrefsManager::Map() { return prefs ? &*prefs : nullptr; }

const PrefValue* PrefsManager::Find(const std::string& key) { return Prefs().Find(key); }

void PrefsManager::Save() {
  // Prefs() comes before the storage test because it may run initialize, which is what creates
  // prefsStorage.
  PrefsMap& map = Prefs();
  if (!prefsStorage) {
    engine::Log::Error(std::string(filename) + " not saved: no pass phrase in the settings");
    return;
  }
  prefsStorage->Save(map, filename);
}

void PrefsManager::DeleteAll() {
  engine::PlayerPrefs::DeleteAll();
  if (prefsStorage) {
    prefsStorage->Delete(filename);
  } else {
    // There is no storage object before initialize or without a pass phrase; removing the file by
    // name needs no decryption.
    FileManager().Delete(filename);
  }
  if (prefs) prefs->Clear();
  // Both must be empty, or initialize would return at once and leave no map and no fresh storage.
  prefs.reset();
  prefsStorage.reset();
  initialize();
  // A new map is not written by initialize, so this call puts the zero balance on disk and tells
  // the coin listeners.
  SetCoins(0);
}

std::int32_t PrefsManager::Coins() { return GetInt(COINS_KEY, 0); }
std::int32_t PrefsManager::Tokari() { return GetInt(TOKARI_KEY, 0); }

void PrefsManager::SetCoins(std::int32_t coins) {
  Prefs().Set(COINS_KEY, coins);
  Save();
  OnCoinsUpdate.Invoke(coins);
}

void PrefsManager::AddCoins(std::int32_t coins) {
  std::int32_t total = Saturate(std::int64_t{Coins()} + coins);
  Prefs().Set(COINS_KEY, total);
  Save();
  OnCoinsUpdate.Invoke(total);
}

void PrefsManager::SetTokari(std::int32_t tokari) {
  Prefs().Set(TOKARI_KEY, tokari);
  Save();
  OnTokariUpdate.Invoke(tokari);
}

void PrefsManager::AddTokari(std::int32_t tokari) {
  std::int32_t total = Saturate(std::int64_t{Tokari()} + tokari);
  Prefs().Set(TOKARI_KEY, total);
  Save();
  OnTokariUpdate.Invoke(total);
}

bool PrefsManager::Buy(std::int32_t coins) {
  // With 30 coins and a price of 50 it stops here, before map or file is touched; a price equal to
  // the balance passes and leaves 0.
  if (Coins() < coins) return false;
  Prefs().Set(COINS_KEY, Saturate(std::int64_t{Coins()} - coins));
  Save();
  return true;
}

bool PrefsManager::CanBuy(std::int32_t coins) { return Coins() >= coins; }

// Raises no event, even for COINS_KEY or TOKARI_KEY; use the setters above when listeners must
// hear of a new balance.
void PrefsManager::SetValue(const std::string& key, PrefValue value) {
  Prefs().Set(key, std::move(value));
  Save();
}

std::int32_t PrefsManager::GetInt(const std::string& key, std::int32_t defaultValue) {
  const PrefValue* v = Find(key);
  if (!v) return defaultValue;
  if (auto* i = std::get_if<std::int32_t>(v)) return *i;
  if (auto* f = std::get_if<float>(v)) {
    // Converting NaN to an integer is undefined, and it would slip past both comparisons below.
    if (std::isnan(*f)) return defaultValue;
    // In the default rounding mode ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    double r = std::nearbyint(static_cast<double>(*f));
    // Compared as doubles, which hold both 32-bit limits exactly; a stored 3e9 returns 2147483647
    // instead of reaching an undefined cast.
    if (r >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
      return std::numeric_limits<std::int32_t>::max();
    if (r <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
      return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(r);
  }
  return defaultValue;
}

float PrefsManager::GetFloat(const std::string& key, float defaultValue) {
  const PrefValue* v = Find(key);
  if (!v) return defaultValue;
  if (auto* f = std::get_if<float>(v)) return *f;
  // Integers beyond 2^24 may lose their last digits: 16777217 comes back as 16777216.
  if (auto* i = std::get_if<std::int32_t>(v)) return static_cast<float>(*i);
  return defaultValue;
}

std::string PrefsManager::GetString(const std::string& key, const std::string& defaultValue) {
  const PrefValue* v = Find(key);
  if (!v) return defaultValue;
  if (auto* s = std::get_if<std::string>(v)) return *s;
  if (auto* i = std::get_if<std::int32_t>(v)) return std::to_string(*i);
  if (auto* f = std::get_if<float>(v)) return engine::json::ShortestText(*f);
  return defaultValue;
}

bool PrefsManager::GetBool(const std::string& key, bool defaultValue) {
  const PrefValue* v = Find(key);
  if (auto* b = v ? std::get_if<bool>(v) : nullptr) return *b;
  return defaultValue;
}

// Ownership flags and selections share one prefix, so an accessory must not have the same name as
// a type, or each would overwrite the other's entry.
bool PrefsManager::GetAccessory(const std::string& accessoryName) {
  return GetBool(ACCESSORY_KEY + accessoryName, false);
}
void PrefsManager::SetAccessory(const std::string& accessoryName) { SetValue(ACCESSORY_KEY + accessoryName, true); }
void PrefsManager::SetSelectedAccessory(const std::string& type, const std::string& accessoryName) {
  SetValue(ACCESSORY_KEY + type, accessoryName);
}
std::string PrefsManager::GetSelectedAccessory(const std::string& type, const std::string& defaulAccessory) {
  return GetString(ACCESSORY_KEY + type, defaulAccessory);
}
bool PrefsManager::GetSkin(const std::string& skinName) { return GetBool(SKIN_KEY + skinName, false); }
void PrefsManager::SetSkin(const std::string& skinName) { SetValue(SKIN_KEY + skinName, true); }
// The bare key holds the selection as text, while the key followed by a skin name holds that
// skin's ownership flag.
void PrefsManager::SetSelectedSkin(const std::string& skinName) { SetValue(SKIN_KEY, skinName); }
std::string PrefsManager::GetSelectedSkin() { return GetString(SKIN_KEY, ""); }

}  // namespace Orvane::Common::PersistentStorage
