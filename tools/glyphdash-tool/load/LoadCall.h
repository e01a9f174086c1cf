#pragma once
#include <functional>
#include <optional>
#include <string>

#include "common/api/INetworkFormData.h"
#include "engine/web/Transport.h"

// One request a simulated child makes, as the game makes it: a form or JSON
// body to a path of the child's server, with its bearer token. `done` gets the
// final status and body: the first answer that is no reason to try again, or
// status 0 when none came before the run had to end.
struct LoadCall {
  std::string route;  // the name the figures are kept under
  engine::HttpMethod method = engine::HttpMethod::Post;
  std::string path;
  std::optional<Orvane::Common::API::Form> form;
  std::string json;  // the body when there is no form
  bool authorized = true;
  std::function<void(long status, const std::string& body)> done;
};

// What a child asks of the run that drives it.
class LoadDriver {
 public:
  virtual ~LoadDriver() = default;
  // Sends the call from child `child`; a lost answer, a 5xx or a 429 sends it
  // again (the same body, so the same report id) after a pause.
  virtual void Send(int child, LoadCall call) = 0;
  // Wakes the child after `seconds`.
  virtual void WakeAfter(int child, double seconds) = 0;
  // True once the playing time is over: children start nothing new.
  virtual bool Ending() const = 0;
};
