#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/api/NetworkAPIMetaData.h"
#include "common/api/NetworkAPIPath.h"
#include "engine/core/Json.h"

namespace Orvane::Common::API {

// The table of named operations.
struct NetworkAPI {
  NetworkAPIMetaData meta;
  std::vector<NetworkAPIPath> paths;

  // The table from JSON text with the same member names; nullopt when the
  // text is not a JSON object.
  static std::optional<NetworkAPI> FromJSON(std::string_view json);
  // The first entry with exactly this id (ids are case-sensitive), or null.
  const NetworkAPIPath* Find(std::string_view id) const;
};
GD_RECORD(NetworkAPI, meta, paths)

}  // namespace Orvane::Common::API
