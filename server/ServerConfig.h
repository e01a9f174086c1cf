#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "server/GameConfig.h"
#include "server/PasswordHasher.h"

namespace server {

class ConfigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a level end pays ("economy-calculate-coins"): its items times
// (1 + multiplier), that times boss_multiplier on a boss level (each product
// truncated), as the offline edition counts; and the advert bonus a player
// picks on the gauge afterwards, by its place in the list.
struct LevelEndReward {
  double multiplier = 0.5;
  double bossMultiplier = 2;
  int64_t maxItems = 1000;
  int64_t maxLevel = 100000;
  // The game's gauge shows these figures (10, 20, 50) in this order.
  std::vector<int64_t> advertBonus = {10, 20, 50};
};

// At most `count` attempts within `windowSeconds`.
struct RateLimit {
  int count = 0;
  int64_t windowSeconds = 0;
};

// Every setting of the server, read from one JSON file whose members are the
// snake_case names below (see glyphdash-server.json). A member left out keeps
// its default; an unknown member or a value of the wrong kind is an error, so
// a typo never silently falls back to a default.
struct ServerConfig {
  // The game refreshes its token 50 minutes after the last refresh, so an
  // access token must live longer than that.
  static constexpr int64_t kMinAccessTokenLifetime = 3300;
  static constexpr int64_t kMaxAccessTokenLifetime = 86400;

  int64_t accessTokenLifetimeSeconds = 3600;
  // A refresh token unused for this long stops working; 0 keeps it forever.
  int64_t refreshTokenLifetimeSeconds = 365LL * 86400;
  int64_t resetCodeLifetimeSeconds = 3600;
  size_t maxBodyBytes = 16 * 1024;
  // The key the game's token address carries in its query ("?key=..."); when
  // empty, any key or none is accepted.
  std::string identityApiKey;
  // Answered as "project_id" by the token refresh.
  std::string projectId = "glyphdash";
  // The access tokens' "iss".
  std::string issuer = "glyphdash-server";
  int threads = 8;
  PasswordHashing passwordHashing;
  // Per address: generous, because a whole school may share one address.
  RateLimit signinPerAddress{100, 600};
  RateLimit signinPerAccount{10, 600};
  RateLimit resetPerAddress{30, 3600};
  RateLimit resetPerAccount{3, 3600};
  RateLimit anonymousSigninPerAddress{200, 3600};

  // The games of the economy service; the first is the one a profile speaks
  // of when its account names no game of this list.
  std::vector<GameConfig> games = {GameConfig::Sprintvale()};
  // The country lookup's answer: a server on the family's own machine has no
  // way to tell a country from an address.
  std::string countryCode = "US";
  // Relative paths: against the configuration file's folder, or against the
  // working folder for the built-in values (the game runs from its own
  // folder, where these are the game's own files).
  std::filesystem::path sheetFile = "assets/data/offline-sheet.tsv";
  std::filesystem::path testSheetFile;  // empty: the same sheet
  std::filesystem::path onboardingRewardsFile = "server/data/onboarding-rewards.json";
  // The shop's items and prices: the game's own catalogue.
  std::filesystem::path shopCatalogueFile = "assets/data/shop.json";
  // Named in the configuration: then a missing catalogue stops the server;
  // the built-in one that is missing leaves the shop with nothing for sale.
  bool shopCatalogueRequired = false;
  LevelEndReward levelEndReward;
  // True when the configuration names the files itself: then a missing one
  // stops the server; a built-in one that is missing only turns its route off.
  bool contentFilesRequired = false;
  // The address the reward pictures are named under, such as
  // "https://games.example.org"; empty: the address the server listens on.
  std::string publicUrl;
  // Analytics documents kept: bytes of one, and how many (the oldest go).
  size_t maxEventBytes = 4096;
  int64_t maxEvents = 10000;

  static ServerConfig FromJson(std::string_view text, const std::filesystem::path& base = {});
  static ServerConfig Load(const std::filesystem::path& path);
  int64_t LongestRateWindow() const;
  const GameConfig* FindGameByName(std::string_view name) const;
  const GameConfig* FindGameById(std::string_view id) const;
};

}  // namespace server
