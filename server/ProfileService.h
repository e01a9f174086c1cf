#pragma once
#include <string>
#include <string_view>

#include "server/AccountService.h"
#include "server/FormBody.h"
#include "server/Reply.h"
#include "server/ServerConfig.h"
#include "server/Store.h"

namespace server {

// The player's profile as the game shows it, and the two things the player
// sets on it (hobbies, favourite game). Always the profile of the player whose
// token came with the request.
class ProfileService {
 public:
  static constexpr size_t kMaxHobbies = 10;
  static constexpr size_t kMaxHobby = 40;  // code points, also for the game
  static constexpr size_t kMaxGame = 100;

  ProfileService(AccountService& accounts, Store& store, const ServerConfig& config);

  Reply GetProfile(std::string_view authorization);
  Reply SetHobbies(const FormBody& form, std::string_view authorization);
  Reply SetFavouriteGame(const FormBody& form, std::string_view authorization);

  // The player's own code to hand to friends: fixed for the account.
  static std::string ReferralCodeOf(const std::string& accountId);

 private:
  AccountService& accounts_;
  Store& store_;
  const ServerConfig& config_;
};

}  // namespace server
