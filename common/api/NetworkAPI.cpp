/*
 * Fills the table of operations from JSON and looks entries up by scanning it from the front.
 */
#include "common/api/NetworkAPI.h"

namespace Orvane::Common::API {

std::optional<NetworkAPI> NetworkAPI::FromJSON(std::string_view json) {
  NetworkAPI api;
  if (!engine::json::Parse(json, api)) return std::nullopt;
  return api;
}

const NetworkAPIPath* NetworkAPI::Find(std::string_view id) const {
  for (const auto& path : paths) {
    if (path.id == id) return &path;
  }
  // A found entry is returned as a pointer into paths, so it is valid only while that vector stays
  // unchanged.
  return nullptr;
}

}  // namespace Orvane::Common::API
