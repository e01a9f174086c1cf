#pragma once
#include <string>
#include <vector>

#include "server/AccountService.h"
#include "server/ServerConfig.h"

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
  // An operation the game names by its API id. All of them are POSTs of a
  // form. server/api-table.json lists the same table for the game's settings.
  struct Route {
    std::string id;
    std::string path;
  };
  static const std::vector<Route>& AccountRoutes();
  // The identity provider's token refresh (not named by an API id).
  static constexpr const char* kTokenPath = "/v1/token";

  HttpApi(AccountService& service, const ServerConfig& config);
  void Install(httplib::Server& server);

 private:
  AccountService& service_;
  const ServerConfig& config_;
};

}  // namespace server
