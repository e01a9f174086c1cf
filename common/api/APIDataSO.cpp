/*
 * Loads the table of backend operations from the settings and completes its addresses.
 * FromSettings reads the table, fetches the trimmed base once through BaseUrl and runs each entry
 * through Resolve; on failure it still returns an object, never null.
 */
#include "common/api/APIDataSO.h"

#include "engine/core/Log.h"
#include "engine/core/Settings.h"

namespace Orvane::Common::API {

std::string APIDataSO::BaseUrl() {
  std::string base = engine::Settings::GetString(BASE_URL_SETTING, "");
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base;
}

std::string APIDataSO::Resolve(std::string_view uriOrPath, std::string_view baseUrl) {
  if (uriOrPath.empty() || uriOrPath.front() != '/') return std::string(uriOrPath);
  while (!baseUrl.empty() && baseUrl.back() == '/') baseUrl.remove_suffix(1);
  // The path brings its own slash: base "b//" with "/x" gives "b/x", and an empty base leaves "/x"
  // as it was.
  return std::string(baseUrl) + std::string(uriOrPath);
}

std::shared_ptr<APIDataSO> APIDataSO::FromSettings() {
  auto data = std::make_shared<APIDataSO>();
  const auto& document = engine::Settings::Document();
  const nlohmann::ordered_json::json_pointer pointer(NETWORK_API_SETTING);
  if (!document.is_object() || !document.contains(pointer)) {
    engine::Log::Error(std::string("No API table at ") + NETWORK_API_SETTING + " in the settings");
    return data;
  }
  if (!engine::json::FromJson(document.at(pointer), data->networkAPI)) {
    engine::Log::Error(std::string("The API table at ") + NETWORK_API_SETTING + " in the settings is not an object");
    return data;
  }
  const std::string base = BaseUrl();
  for (auto& path : data->networkAPI.paths) path.uri = Resolve(path.uri, base);
  return data;
}

}  // namespace Orvane::Common::API
