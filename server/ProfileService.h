#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "server/AccountService.h"
#include "server/FormBody.h"
#include "server/Reply.h"
#include "server/ServerConfig.h"
#include "server/ShopStore.h"
#include "server/Store.h"

namespace server {

// The player's profile as the game shows it, and the two things the player
// sets on it (hobbies, favourite game). Always the profile of the player whose
// token came with the request.
class ProfileService {
 public:
  // The game picks three; a request that names more is not the game's.
  static constexpr size_t kMaxHobbies = 3;
  static constexpr size_t kMaxHobby = 40;  // code points, also for the game
  static constexpr size_t kMaxGame = 100;

  // `shop` gives the profile the player's items; without it "items" is empty.
  ProfileService(AccountService& accounts, Store& store, const ServerConfig& config, ShopStore* shop = nullptr);

  Reply GetProfile(std::string_view authorization);
  Reply SetHobbies(const FormBody& form, std::string_view authorization);
  Reply SetFavouriteGame(const FormBody& form, std::string_view authorization);

  // What a player may pick: the tiles of the game's pickers.
  static const std::vector<std::string>& HobbyNames();
  static const std::vector<std::string>& GameNames();

  // The player's own code to hand to friends: fixed for the account.
  static std::string ReferralCodeOf(const std::string& accountId);

 private:
  AccountService& accounts_;
  Store& store_;
  const ServerConfig& config_;
  ShopStore* shop_;
};

}  // namespace server
