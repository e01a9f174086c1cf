/*
 * Clears what a player leaves on this device, in two sizes: a full wipe that also ends the
 * session, and a smaller one for a guest's progress. Both share the deletion of the player's files
 * and the reset of the cached profile. The shared deletion spares the token file, so the full wipe
 * removes it in its own step. A separate query tells whether a guest holds progress at all.
 */
#include "ui/account/AccountWipe.h"

#include <filesystem>

#include "common/analytics/EventsManager.h"
#include "common/api/NetworkRequestHandler.h"
#include "common/auth/UserAuthenticationToken.h"
#include "common/persistence/FileManager.h"
#include "common/persistence/PrefsManager.h"
#include "common/persistence/SaveFiles.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/World.h"
#include "game/content/APIManager.h"
#include "game/content/PendingCoins.h"
#include "game/progress/RaceStatsBook.h"
#include "game/race/PlayerData.h"
#include "game/race/PlayerManager.h"
#include "ui/profile/ProfileAPI.h"
#include "ui/push/PushNotificationHL.h"

namespace Orvane::Common::UI {

using Orvane::Common::PersistentStorage::FileManager;
using Orvane::Common::PersistentStorage::PrefsManager;
using Orvane::Common::PersistentStorage::SaveFiles;

namespace {

// The player's own files: everything but the token.
void DeletePlayerFiles() {
  FileManager files;
  for (const auto& entry : SaveFiles::All()) {
    if (std::string(entry.name) != "user_authentication_token") files.Delete(entry.name);
  }
  // The XP and coins still waiting for the service belong to the player
  // leaving.
  files.Delete(APIManager::PendingXpSaveID);
  PendingCoins::Forget();
  RaceStatsBook::Forget();
}

// The profile is held in three forms, reset together so that none still shows the player who left.
void ForgetProfile() {
  ProfileAPI::profile = Profile{};
  ProfileAPI::profileJson.reset();
  ProfileAPI::profileJO = engine::json::Json::object();
}

}  // namespace

void AccountWipe::ForgetAccount(Orvane::Common::Authentication::UserAuthenticationToken* token) {
  DeletePlayerFiles();
  engine::PlayerPrefs::DeleteAll();
  PrefsManager::DeleteAll();
  // The token object may be null; its file is deleted afterwards in either case, so nothing Logout
  // leaves in it stays.
  if (token) token->Logout();
  FileManager().Delete("user_authentication_token");
  ForgetProfile();
  // Pictures fetched for this account (its rewards, its games) go too.
  std::error_code ec;
  // With `ec` passed, a folder that is missing or cannot be removed does not throw, and the steps
  // below still run.
  std::filesystem::remove_all(Orvane::Common::API::NetworkRequestHandler::ImageCacheFolder(), ec);
  using Orvane::Common::Analytics::EventsManager;
  EventsManager::userID.clear();
  if (auto* world = engine::World::current()) {
    if (auto* push = world->FindObjectOfType<PushNotificationHL>(true)) push->SetEmail("");
  }
  engine::Debug::Log("Everything of the account is gone from this device");
}

void AccountWipe::ForgetGuestProgress() {
  DeletePlayerFiles();
  PrefsManager::DeleteAll();
  ForgetProfile();
}

bool AccountWipe::GuestHasProgress() {
  // Either balance above zero settles it. With 0 coins, 0 Tokari and 5 XP the answer comes from
  // the player data; without a PlayerManager, XP counts as none.
  if (PrefsManager::Coins() > 0 || PrefsManager::Tokari() > 0) return true;
  if (auto* pm = PlayerManager::Instance) return pm->playerData.xp > 0;
  return false;
}

}  // namespace Orvane::Common::UI
