#pragma once
#include <string>
#include <vector>

#include "server/AccountService.h"
#include "server/AnalyticsService.h"
#include "server/CompetitionService.h"
#include "server/ContentService.h"
#include "server/EconomyService.h"
#include "server/FamilyService.h"
#include "server/OnboardingService.h"
#include "server/OnboardingWeekService.h"
#include "server/ProfileService.h"
#include "server/RaceStatsService.h"
#include "server/ReferralService.h"
#include "server/ServerConfig.h"
#include "server/ShopService.h"

namespace httplib {
class Server;
}

namespace server {

// The HTTP face of the server: which path answers which operation, form
// parsing, the error envelope for everything that goes wrong before an
// operation runs, and one log line per request (method, path, status,
// duration; never a query, header or body).
class HttpApi {
 public:
  // An operation the game names by its API id: a form POST (method 1) or a
  // GET (method 0), as in the game's settings. server/api-table.json lists
  // the same table for those settings.
  struct Route {
    std::string id;
    std::string path;
    int method = 1;
  };
  static const std::vector<Route>& NamedRoutes();
  // The identity provider's token refresh (not named by an API id).
  static constexpr const char* kTokenPath = "/v1/token";
  // The services the game addresses by base address and path.
  static constexpr const char* kAddXpPath = "/economy/gdh/add-xp";
  static constexpr const char* kCalculateCoinsPath = "/economy/gdh/calculate-coins";
  static constexpr const char* kOnboardingRewardsPath = "/v2/get-onboarding-rewards";
  static constexpr const char* kAddEventPath = "/events/add-event";
  static constexpr const char* kLiveSheetPath = "/content/sheet.tsv";
  static constexpr const char* kTestSheetPath = "/content/test-sheet.tsv";
  static constexpr const char* kCountryPath = "/geo/country";
  // The advert bonus after a level end (a JSON POST).
  static constexpr const char* kAdvertBonusPath = "/eds/add-user-coins";
  // For load balancers and benchmarks: answers without touching the store.
  static constexpr const char* kHealthPath = "/v1/health";

  struct Services {
    AccountService& accounts;
    EconomyService& economy;
    ProfileService& profile;
    OnboardingService& onboarding;
    AnalyticsService& analytics;
    ContentService& content;
    ShopService& shop;
    // Optional, so that a server without it still builds its routes.
    ReferralService* referral = nullptr;
    CompetitionService* competition = nullptr;  // none: the competitions' routes are off
    RaceStatsService* raceStats = nullptr;
    FamilyService* family = nullptr;  // none: no family page
    OnboardingWeekService* onboardingWeek = nullptr;  // none: the week-1 reward's routes are off
  };

  HttpApi(Services services, const ServerConfig& config);
  void Install(httplib::Server& server);

 private:
  // Only our own paths are ever written to the log.
  bool IsKnownPath(const std::string& path) const;
  // The reset page and the referral code (HttpFamilyRoutes.cpp).
  void InstallFamilyRoutes(httplib::Server& server);

  Services services_;
  const ServerConfig& config_;
};

}  // namespace server
