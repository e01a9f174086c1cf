/*
 * Keeps one sign-in in memory and, when a pass phrase is known, in an encrypted file. Awake sets
 * up the storage and loads the token; Store, StoreRefreshed and Logout change the copy in memory
 * first and then turn to the file.
 */
#include "common/auth/UserAuthenticationToken.h"

#include "common/persistence/EncryptedFileManager.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"

namespace Orvane::Common::Authentication {

using Orvane::Common::PersistentStorage::EncryptedFileManager;
using Orvane::Common::PersistentStorage::PersistentData;

void UserAuthenticationToken::Awake() {
  if (encryptionPassPhrase.empty()) encryptionPassPhrase = engine::Settings::GetString(PASSPHRASE_SETTING, "");
  if (encryptionPassPhrase.empty()) {
    // Never written in clear: without a pass phrase the token lives in memory.
    engine::Log::Error("No pass phrase for " + filename + " at " + PASSPHRASE_SETTING +
                       " in the settings; the sign-in is kept in memory only");
    // tokenStorage stays null here, which Write and Logout test before they touch a file.
    return;
  }
  tokenStorage = std::make_unique<PersistentData>(std::make_shared<EncryptedFileManager>(encryptionPassPhrase));
  // Replaces a token that was set before Awake, and leaves the generation as it is.
  token_ = tokenStorage->Load<AuthenticationToken>(filename);
}

bool UserAuthenticationToken::IsUserLoggedIn() const { return !token_.accessToken.empty(); }

// The flag counts only together with an access token; an anonymous sign-in is logged in but gives
// false here.
bool UserAuthenticationToken::IsRegisteredUser() const { return IsUserLoggedIn() && token_.isRegisteredUser; }

void UserAuthenticationToken::Store(const AuthenticationToken& value) {
  // Unsigned, so it wraps to 0 after its largest value: compare generations for equality, not for
  // order.
  ++generation_;
  token_ = value;
  Write();
}

void UserAuthenticationToken::StoreRefreshed(const AuthenticationToken& value) {
  token_ = value;
  Write();
}

void UserAuthenticationToken::Write() {
  if (tokenStorage) {
    tokenStorage->Save(token_, filename);
  } else {
    engine::Log::Error(filename + " not saved: no pass phrase in the settings");
  }
  engine::Log::Info("Auth Saved");
}

void UserAuthenticationToken::Logout() {
  ++generation_;
  token_ = AuthenticationToken{};
  if (tokenStorage) tokenStorage->Delete(filename);
  engine::Log::Info("Auth Deleted");
}

}  // namespace Orvane::Common::Authentication
