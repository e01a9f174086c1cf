#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "server/CompetitionSettings.h"
#include "server/GameConfig.h"
#include "server/PasswordHasher.h"
#include "server/StoreSettings.h"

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
  // What a watched advert pays in Tokari with its bonus (the game's reward
  // box shows 50), in the same transaction.
  int64_t advertTokari = 50;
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
  // A refresh token handed in again within this time after its first use
  // still works (an answer lost on the way); later, its reuse revokes its
  // whole chain.
  int64_t refreshTokenGraceSeconds = 60;
  // A password reset link works for 30 minutes, once.
  int64_t resetCodeLifetimeSeconds = 1800;
  // Where the messages a mail server would send are written, one ".eml" file
  // each (the server sends no mail itself); empty: "outbox" beside the
  // database. The command line's --outbox takes precedence.
  std::filesystem::path outboxDir;
  // Premium currency a referral credits to both players.
  int64_t referralTokari = 50;
  size_t maxBodyBytes = 16 * 1024;
  // The key the game's token address carries in its query ("?key=..."); when
  // empty, any key or none is accepted.
  std::string identityApiKey;
  // Answered as "project_id" by the token refresh.
  std::string projectId = "glyphdash";
  // The access tokens' "iss".
  std::string issuer = "glyphdash-server";
  // Request workers; 0: sized from the machine (see WorkerCount). A worker is
  // held only while a request is answered, not while a connection is open.
  int threads = 0;
  // An open connection idle for this long is closed.
  int64_t keepAliveSeconds = 5;
  // A request's headers and body must have come within this long.
  int64_t requestTimeoutSeconds = 10;
  // Open connections at once from one address (0: no cap). A school's
  // children share one address, so this is far above what one child opens.
  int maxConnectionsPerAddress = 128;
  // The addresses of reverse proxies this server runs behind. Only a request
  // coming from one of them is believed about its client's address (its
  // "X-Forwarded-For" header); a proxy has no connection cap.
  std::vector<std::string> trustedProxies;
  // Argon2id below these costs makes stolen password hashes quick to guess.
  static constexpr uint32_t kMinHashMemoryKib = 19 * 1024;
  static constexpr uint32_t kMinHashTimeCost = 2;
  PasswordHashing passwordHashing;
  // Per address: generous, because a whole school may share one address.
  RateLimit signinPerAddress{100, 600};
  RateLimit signinPerAccount{10, 600};
  RateLimit resetPerAddress{30, 3600};
  RateLimit resetPerAccount{3, 3600};
  RateLimit anonymousSigninPerAddress{200, 3600};
  // Sign-ups: per anonymous account, and refused ones per address.
  RateLimit signupPerAddress{100, 3600};
  RateLimit signupPerAccount{10, 3600};
  // XP and coin reports of one player, of each kind (race, question, boss,
  // XP): a race takes at least the 2 s of the players joining, the 3 s
  // countdown and its typing, so no child finishes 12 in a minute. Reports
  // kept on a device while the server was away may come in a burst of this
  // many; the rest wait for their next turn.
  RateLimit reportsPerPlayer{12, 60};
  // New race statistics of one player: a race or boss fight takes well over
  // ten seconds, so a child reports at most a few a minute; the device sends
  // at most three at once (a new one and two kept while offline).
  RateLimit raceStatsPerPlayer{12, 60};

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
  // The weekly competitions ("competition").
  CompetitionSettings competition;
  // Where the data is kept ("store", "store_connection", ...).
  StoreSettings store;

  static ServerConfig FromJson(std::string_view text, const std::filesystem::path& base = {});
  static ServerConfig Load(const std::filesystem::path& path);
  int64_t LongestRateWindow() const;
  // `threads`, or when 0, twice the machine's cores and at least 8.
  size_t WorkerCount() const;
  const GameConfig* FindGameByName(std::string_view name) const;
  const GameConfig* FindGameById(std::string_view id) const;
};

}  // namespace server
