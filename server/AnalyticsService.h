#pragma once
#include <string_view>

#include "server/Reply.h"
#include "server/ServerConfig.h"
#include "server/Store.h"

namespace server {

// The analytics service: keeps the documents the game posts, each at most
// `maxEventBytes` long and only the newest `maxEvents` of them, so a chatty
// or hostile client cannot fill the disk. Documents are kept without the
// account's id, user name or e-mail address.
class AnalyticsService {
 public:
  using Clock = int64_t (*)();
  AnalyticsService(Store& store, const ServerConfig& config, Clock clock);

  // The body as it came; it must be one JSON object naming its "event".
  Reply AddEvent(std::string_view body);

 private:
  Store& store_;
  const ServerConfig& config_;
  Clock clock_;
};

}  // namespace server
