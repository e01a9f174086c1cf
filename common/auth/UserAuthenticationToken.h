#pragma once
#include <memory>
#include <string>

#include "common/auth/AuthenticationToken.h"
#include "common/persistence/PersistentData.h"
#include "common/persistence/SaveFiles.h"
#include "engine/core/MonoBehaviour.h"

namespace Orvane::Common::Authentication {

// Holds the player's current token and keeps it in the encrypted file
// "user_authentication_token" (pass phrase: a setting). Loads the file when
// it wakes; no file means nobody is logged in.
class UserAuthenticationToken : public engine::MonoBehaviour {
 public:
  static constexpr const char* PASSPHRASE_SETTING =
      Orvane::Common::PersistentStorage::SaveFiles::AUTH_TOKEN_PASSPHRASE_SETTING;

  std::string filename = "user_authentication_token";
  // Read from the settings when it wakes, unless set before.
  std::string encryptionPassPhrase;
  std::unique_ptr<Orvane::Common::PersistentStorage::PersistentData> tokenStorage;

  // The current token; assigning changes memory only.
  const AuthenticationToken& token() const { return token_; }
  void SetToken(AuthenticationToken value) { token_ = std::move(value); }

  // An access token is present.
  bool IsUserLoggedIn() const;
  // Logged in with a registered account.
  bool IsRegisteredUser() const;
  // Makes it the current token and writes the file: a new sign-in.
  void Store(const AuthenticationToken& value);
  // The same sign-in with fresh tokens (a refresh).
  void StoreRefreshed(const AuthenticationToken& value);
  // Forgets the token and deletes the file.
  void Logout();
  // Changes with every new sign-in and every logout, not with a refresh: an
  // answer for an earlier sign-in can tell that it came too late.
  unsigned signInGeneration() const { return generation_; }

  void Awake() override;

 private:
  void Write();

  AuthenticationToken token_;
  unsigned generation_ = 0;
};

}  // namespace Orvane::Common::Authentication
