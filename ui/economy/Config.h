#pragma once
#include <functional>
#include <memory>
#include <string>

#include "common/api/APIDataSO.h"
#include "common/api/IPostRequestHandler.h"
#include "engine/core/Json.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Object.h"
#include "engine/core/StaticReset.h"
#include "ui/economy/CommonConfig.h"
#include "ui/economy/ConfigReturnData.h"
#include "ui/shell/AppInfo.h"

namespace Orvane::Common::Authentication {
class UserAuthenticationToken;
}

namespace Orvane::Common::UI {

class ForceUpdateUI;

// The game's configuration from the economy service: identity, Tokari
// packages, lowest app versions and the reward tables that offline scoring
// uses. A component of the app controller's scene; the state it loads is
// process-wide.
//
// Online it asks the economy service ("economy-get-game-configs", a form with
// "game_name" and the player's bearer token) once the player is signed in.
// The offline edition has no service: it reads the packed configuration
// (assets/data/offline-config.json, the configuration object itself) at
// start-up, so that offline scoring has its reward tables.
class Config : public engine::MonoBehaviour {
 public:
  static constexpr const char* CONFIG_API_ID = "economy-get-game-configs";
  static constexpr const char* OFFLINE_CONFIG_FILE = "offline-config.json";

  static inline CommonConfig commonConfig;
  static inline std::string gameConfigJson;

  std::string gameName = "Sprintvale";
  // The offline envelope {"error", "message", "data"} as a service would
  // answer. Built from the packed file when the scene leaves it empty.
  std::string offLineConfig;
  // Shown when this app is older than the configured lowest version, with
  // the store address for the running platform from appInfo.
  // When not set, the one in the world (active or not) is used.
  ForceUpdateUI* forceUpdateUI = nullptr;
  // Read from the settings when it wakes, unless set before.
  AppInfo appInfo;
  // The API table; the settings' table when not set.
  std::shared_ptr<const Orvane::Common::API::APIDataSO> apiData;
  // Made afresh by every online load.
  std::unique_ptr<Orvane::Common::API::IPostRequestHandler> postRequestHandler;
  // Source of the access token; the one in the world when not set.
  engine::Ref<Orvane::Common::Authentication::UserAuthenticationToken> authenticationToken;

  // Starts a load. Offline with nothing loaded yet: reads offLineConfig at
  // once and notifies within the call. Returns at once otherwise. A load that
  // fails (no token, no answer, a refusal, an unreadable configuration)
  // writes why on the loading overlay and calls `failed`.
  void LoadConfig(std::function<void()> failed = nullptr);
  void Awake() override;

  // The packed configuration object's text, wrapped in the envelope; empty
  // when the file cannot be read.
  static std::string PackedOfflineEnvelope();
  // The loaded configuration object (null before any load).
  static engine::json::Json GameConfig();
  // Whether an app of appVersion is older than the lowest version allowed.
  // Versions are dotted numbers of two to four parts compared from the left;
  // an absent part counts lower than any present one (1.2 is older than
  // 1.2.0). Anything else is no version and never asks for an update.
  static bool NeedsUpdate(const std::string& appVersion, const std::string& lowestVersion);

 private:
  // Steps 5 to 8 of a load: apply an answer.
  void Apply(const ConfigReturnData& answer, const std::function<void()>& failed);
  static engine::StaticReset staticReset;
};

}  // namespace Orvane::Common::UI
