#include "server/ServerConfig.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace server {

namespace {

using nlohmann::json;

// Reads the members of one object, remembering which were read so that any
// other member can be reported.
class Reader {
 public:
  Reader(const json& object, std::string path) : object_(object), path_(std::move(path)) {
    if (!object_.is_object()) throw ConfigError(Where() + " must be an object");
  }

  template <typename T>
  void Integer(const char* name, T& out, int64_t min, int64_t max) {
    const json* v = Take(name);
    if (!v) return;
    if (!v->is_number_integer()) throw ConfigError(Where(name) + " must be a whole number");
    int64_t value = v->is_number_unsigned() && v->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)
                        ? INT64_MAX
                        : v->get<int64_t>();
    if (value < min || value > max) {
      throw ConfigError(Where(name) + " must be between " + std::to_string(min) + " and " + std::to_string(max));
    }
    out = static_cast<T>(value);
  }

  void Text(const char* name, std::string& out) {
    const json* v = Take(name);
    if (!v) return;
    if (!v->is_string()) throw ConfigError(Where(name) + " must be text");
    out = v->get<std::string>();
  }

  void Limit(const char* name, RateLimit& out) {
    const json* v = Take(name);
    if (!v) return;
    Reader r(*v, Path(name));
    r.Integer("count", out.count, 1, 1000000);
    r.Integer("window_seconds", out.windowSeconds, 1, 30LL * 86400);
    r.Finish();
  }

  const json* Object(const char* name) { return Take(name); }
  // "rate_limits.signin_per_account", for messages and nested readers.
  std::string Path(const char* name) const { return path_.empty() ? std::string(name) : path_ + "." + name; }
  std::string Where(const char* name = nullptr) const {
    if (!name) return path_.empty() ? "the configuration" : "\"" + path_ + "\"";
    return "\"" + Path(name) + "\"";
  }

  void Finish() const {
    for (const auto& [key, value] : object_.items()) {
      if (!seen_.count(key)) throw ConfigError("unknown setting " + Where(key.c_str()));
    }
  }

 private:
  const json* Take(const char* name) {
    seen_.insert(name);
    auto it = object_.find(name);
    return it == object_.end() ? nullptr : &*it;
  }

  const json& object_;
  std::string path_;
  std::set<std::string> seen_;
};

}  // namespace

ServerConfig ServerConfig::FromJson(std::string_view text) {
  json root = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (root.is_discarded()) throw ConfigError("the configuration is not valid JSON");
  ServerConfig c;
  Reader r(root, "");
  r.Integer("access_token_lifetime_seconds", c.accessTokenLifetimeSeconds, kMinAccessTokenLifetime,
            kMaxAccessTokenLifetime);
  r.Integer("refresh_token_lifetime_seconds", c.refreshTokenLifetimeSeconds, 0, 10LL * 365 * 86400);
  r.Integer("reset_code_lifetime_seconds", c.resetCodeLifetimeSeconds, 60, 7LL * 86400);
  r.Integer("max_body_bytes", c.maxBodyBytes, 1024, 1024 * 1024);
  r.Text("identity_api_key", c.identityApiKey);
  r.Text("project_id", c.projectId);
  r.Text("issuer", c.issuer);
  r.Integer("threads", c.threads, 1, 256);
  if (const json* hashing = r.Object("password_hashing")) {
    Reader h(*hashing, "password_hashing");
    h.Integer("time_cost", c.passwordHashing.timeCost, 1, 100);
    h.Integer("parallelism", c.passwordHashing.parallelism, 1, 64);
    h.Integer("memory_kib", c.passwordHashing.memoryKib, 8 * static_cast<int64_t>(c.passwordHashing.parallelism),
              4 * 1024 * 1024);
    h.Finish();
  }
  if (const json* limits = r.Object("rate_limits")) {
    Reader l(*limits, "rate_limits");
    l.Limit("signin_per_address", c.signinPerAddress);
    l.Limit("signin_per_account", c.signinPerAccount);
    l.Limit("reset_per_address", c.resetPerAddress);
    l.Limit("reset_per_account", c.resetPerAccount);
    l.Limit("anonymous_signin_per_address", c.anonymousSigninPerAddress);
    l.Finish();
  }
  r.Finish();
  if (c.issuer.empty()) throw ConfigError("\"issuer\" must not be empty");
  return c;
}

ServerConfig ServerConfig::Load(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ConfigError("cannot read the configuration file " + path.string());
  std::ostringstream text;
  text << in.rdbuf();
  try {
    return FromJson(text.str());
  } catch (const ConfigError& e) {
    throw ConfigError(path.string() + ": " + e.what());
  }
}

int64_t ServerConfig::LongestRateWindow() const {
  return std::max({signinPerAddress.windowSeconds, signinPerAccount.windowSeconds, resetPerAddress.windowSeconds,
                   resetPerAccount.windowSeconds, anonymousSigninPerAddress.windowSeconds});
}

}  // namespace server
