/*
 * Loads the game configuration, from a packed file or from the service, and publishes it in static
 * fields for the rest of the app. LoadConfig picks the source, and both sources end in Apply,
 * which checks the answer, replaces the statics, compares app versions and raises OnConfigLoaded.
 * Failures after the source is chosen go to the caller's callback instead of that event. The
 * service path needs an access token before it can post.
 */
#include "ui/economy/Config.h"
#include "ui/economy/ConfigNetworkFormData.h"

#include "common/api/NetworkRequestHandler.h"
#include "common/auth/UserAuthenticationToken.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/script/Inspector.h"
#include "engine/ui/Text.h"
#include "game/content/PackedAssets.h"
#include "ui/shell/ForceUpdateUI.h"
#include "ui/shell/HCUIManager.h"

namespace Orvane::Common::UI {

using Json = engine::json::Json;

// Both statics are cleared together, so the parsed fields and the raw text never describe
// different configurations after a reset.
engine::StaticReset Config::staticReset([] {
  commonConfig = CommonConfig{};
  gameConfigJson.clear();
});

namespace {

void RegisterInspectorKeys() {
  // Awake and LoadConfig both call this, and the flag keeps the key from being registered twice.
  // The callback reads the statics each time it runs, so it reports the current configuration.
  static bool registered = false;
  if (registered) return;
  registered = true;
  engine::Inspector::Register("config", []() -> Json {
    return {{"gameConfigJson", Config::gameConfigJson},
            {"game_name", Config::commonConfig.game_name ? Json(*Config::commonConfig.game_name) : Json(nullptr)},
            {"game_id", Config::commonConfig.game_id ? Json(*Config::commonConfig.game_id) : Json(nullptr)}};
  });
}

void SetLoadingText(const std::string& text) {
  auto* hc = HCUIManager::Instance;
  if (hc && hc->loadingText) hc->loadingText->text = text;
}

// Dotted numbers of two to four parts; empty for anything else.
std::vector<long long> ParseVersion(const std::string& text) {
  std::vector<long long> parts;
  size_t start = 0;
  while (true) {
    size_t dot = text.find('.', start);
    std::string part = text.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    // Nine digits at most keep the number within range for stoll. An empty part is refused too, so
    // "1..2" and "1.2." are unreadable, as is "1.2b".
    if (part.empty() || part.size() > 9 || part.find_first_not_of("0123456789") != std::string::npos) return {};
    parts.push_back(std::stoll(part));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  if (parts.size() < 2 || parts.size() > 4) return {};
  return parts;
}

// A part that is absent counts lower than any present one: 1.2 < 1.2.0.
bool IsLower(const std::vector<long long>& a, const std::vector<long long>& b) {
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    // The first differing part decides, compared as a number: 1.9.0 is lower than 1.10.0, which a
    // text comparison would get wrong.
    if (a[i] != b[i]) return a[i] < b[i];
  }
  return a.size() < b.size();
}

}  // namespace

bool Config::NeedsUpdate(const std::string& appVersion, const std::string& lowestVersion) {
  auto configured = ParseVersion(lowestVersion);
  auto running = ParseVersion(appVersion);
  // If either version is unreadable the answer is false, so a malformed setting does not force an
  // update on anyone.
  return !configured.empty() && !running.empty() && IsLower(running, configured);
}

std::string Config::PackedOfflineEnvelope() {
  auto text = PackedAssets::Read(OFFLINE_CONFIG_FILE);
  if (!text) return "";
  Json config = Json::parse(*text, nullptr, false);
  if (!config.is_object()) {
    engine::Debug::LogError(std::string("The packed configuration ") + OFFLINE_CONFIG_FILE + " is not a JSON object");
    return "";
  }
  // The packed file holds the bare configuration. It is wrapped like a successful service answer,
  // with the configuration as a string inside, so that LoadConfig can parse and apply it the same
  // way.
  return engine::json::Dump(ConfigReturnData{false, "", config.dump()});
}

Json Config::GameConfig() {
  // The parse is told not to throw; text that is not JSON comes back discarded and is turned into
  // null.
  Json config = Json::parse(gameConfigJson, nullptr, false);
  return config.is_discarded() ? Json(nullptr) : config;
}

void Config::Awake() {
  RegisterInspectorKeys();
  if (appInfo.AndroidAppURL.empty() && appInfo.iOSAppURL.empty()) appInfo = AppInfo::FromSettings();
}

void Config::LoadConfig(std::function<void()> failed) {
  RegisterInspectorKeys();
  // The packed configuration serves only while nothing has loaded. Once one has been applied, a
  // later call goes on to the service even in the offline version.
  if (HCUIManager::IsOfflineVersion && commonConfig.empty()) {
    if (offLineConfig.empty()) offLineConfig = PackedOfflineEnvelope();
    ConfigReturnData answer;
    if (!engine::json::Parse(offLineConfig, answer)) {
      engine::Debug::LogError("The offline configuration cannot be read");
      SetLoadingText("Failed to load config");
      if (failed) failed();
      return;
    }
    Apply(answer, failed);
    return;
  }

  using Orvane::Common::API::NetworkError;
  using Orvane::Common::API::NetworkRequestHandler;
  using Orvane::Common::Authentication::UserAuthenticationToken;
  if (!apiData) apiData = Orvane::Common::API::APIDataSO::FromSettings();
  postRequestHandler = std::make_unique<NetworkRequestHandler>(this, apiData);

  UserAuthenticationToken* holder = authenticationToken.get();
  // The assigned token holder comes first and the world is searched only without one. An empty
  // token counts as no holder, and the load fails before anything is posted.
  if (!holder) holder = world().FindObjectOfType<UserAuthenticationToken>(true);
  if (!holder || holder->token().accessToken.empty()) {
    engine::Debug::LogError("IDToken not found");
    if (failed) failed();
    return;
  }
  ConfigNetworkFormData form;
  form.game_name = gameName;
  // The answer can arrive after this component is destroyed. It is then dropped, and neither the
  // callback nor the event fires.
  engine::Ref<Config> self(this);
  postRequestHandler->Post<ConfigNetworkFormData, ConfigReturnData>(
      CONFIG_API_ID, form,
      [self, failed](const ConfigReturnData& answer) {
        if (auto* config = self.get()) config->Apply(answer, failed);
      },
      // The handler logs the error (without its body).
      [failed](const NetworkError&) {
        SetLoadingText("Failed to load config");
        if (failed) failed();
      },
      {{"authorization", "Bearer " + holder->token().accessToken}});
}

void Config::Apply(const ConfigReturnData& answer, const std::function<void()>& failed) {
  // An error answer carries its own message for the loading screen. This and the next check return
  // before the statics are touched, so an earlier configuration survives a failed reload.
  if (answer.error) {
    SetLoadingText(answer.message);
    if (failed) failed();
    return;
  }
  Json data = Json::parse(answer.data, nullptr, false);
  if (!data.is_object()) {
    engine::Debug::LogError("The configuration is not a JSON object");
    SetLoadingText("Failed to load config");
    if (failed) failed();
    return;
  }
  engine::Debug::Log("Config Data : " + answer.data);

  std::vector<ConversionRate> rates;
  if (auto it = data.find("conversion_rates"); it != data.end() && it->is_array()) {
    for (const auto& e : *it) {
      ConversionRate rate;
      // One rate is added for each entry and none is skipped, because a rate's position serves as
      // its id.
      engine::json::FromJson(e, rate);
      rates.push_back(rate);
    }
  }
  CommonConfig loaded;
  if (auto it = data.find("game_name"); it != data.end() && it->is_string()) loaded.game_name = it->get<std::string>();
  if (auto it = data.find("game_id"); it != data.end() && it->is_string()) loaded.game_id = it->get<std::string>();
  // The list is set even when the configuration has no rates. CommonConfig::empty() is therefore
  // false after every successful load, which LoadConfig relies on to tell that one has happened.
  loaded.conversion_rates = std::move(rates);
  commonConfig = std::move(loaded);
  gameConfigJson = data.dump();

  // An app older than the configured version shows the force-update screen;
  // the load still completes.
  const bool iPhone = engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer;
  // Every platform other than iPhone reads the Android version. A missing or non-text entry skips
  // the check.
  auto it = data.find(iPhone ? "ios_version" : "android_version");
  if (it != data.end() && it->is_string()) {
    if (NeedsUpdate(engine::Application::version(), it->get<std::string>())) {
      engine::Debug::LogWarning("This version of the app is older than the configured " + it->get<std::string>() +
                                ": an update is required");
      // The assigned screen is preferred, then the controller's, and the world search is the last
      // resort.
      ForceUpdateUI* screen = forceUpdateUI;
      if (!screen && HCUIManager::Instance) screen = HCUIManager::Instance->forceUpdateUI;
      if (!screen) screen = world().FindObjectOfType<ForceUpdateUI>(true);
      if (screen) {
        screen->Show(appInfo.GetAppURL());
      } else {
        engine::Debug::LogError("No force-update screen to show");
      }
    }
  }
  // Raised last, so listeners find both statics filled in. It is raised even when the force-update
  // screen is showing.
  HCUIManager::OnConfigLoaded.Invoke();
}

}  // namespace Orvane::Common::UI
