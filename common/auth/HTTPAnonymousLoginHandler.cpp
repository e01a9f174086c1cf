/*
 * Builds the anonymous sign-in form from the device's local time zone and posts it. The zone is
 * asked for at each login, not once at construction.
 */
#include "common/auth/HTTPAnonymousLoginHandler.h"

#include "engine/core/WallClock.h"

namespace Orvane::Common::Authentication {

HTTPAnonymousLoginHandler::HTTPAnonymousLoginHandler(engine::MonoBehaviour* owner,
                                                     std::shared_ptr<const Orvane::Common::API::APIDataSO> apiData)
    : postRequestHandler(owner, std::move(apiData)) {}

// For a zone one hour ahead of UTC the offset counts 3600 seconds and the form carries 3600000.0.
AnonymousLoginNetworkFormData HTTPAnonymousLoginHandler::BuildForm(const std::string& gameName) {
  const engine::TimeZoneInfo zone = engine::WallClock::LocalZone();
  AnonymousLoginNetworkFormData data;
  data.countryCode = zone.id;
  data.timeZoneName = zone.displayName;
  // The service has always been sent milliseconds under this name.
  data.timeZoneOffsetInSeconds = static_cast<double>(zone.utcOffset.count()) * 1000.0;
  data.game_name = gameName;
  return data;
}

void HTTPAnonymousLoginHandler::Login(const std::string& gameName,
                                      std::function<void(const LoginReturnData&)> onSuccess,
                                      std::function<void(const Orvane::Common::API::NetworkError&)> onFail) {
  // The template arguments fix the form type sent and the type the answer is read into. Both
  // callbacks are moved on, so they must not be used after this call.
  postRequestHandler.Post<AnonymousLoginNetworkFormData, LoginReturnData>(LOGIN_API_ID, BuildForm(gameName),
                                                                          std::move(onSuccess), std::move(onFail));
}

}  // namespace Orvane::Common::Authentication
