// Requests to the server's routes as a client may send them: the form and
// JSON bodies, the JSON members each operation reads, and the query strings.
// The whole server is built in-process (store in a temporary SQLite file)
// and each request goes through cpp-httplib's own request handling from a
// memory stream, so nothing leaves the process.
//
// Input: byte 0 picks the route, byte 1 the form of the request (bit 0: JSON
// rather than a form; bit 1: with a signed-in player's bearer token; bit 2:
// the body in the query string as well), the rest is the body.
#include <httplib.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "server/AccountService.h"
#include "server/AnalyticsService.h"
#include "server/CompetitionService.h"
#include "server/CompetitionSetup.h"
#include "server/ContentService.h"
#include "server/EconomyService.h"
#include "server/FormBody.h"
#include "server/HttpApi.h"
#include "server/OnboardingService.h"
#include "server/ProfileService.h"
#include "server/FamilyService.h"
#include "server/OnboardingWeekService.h"
#include "server/OnboardingWeekStore.h"
#include "server/RaceStatsService.h"
#include "server/RaceStatsStore.h"
#include "server/ReferralService.h"
#include "server/ShopCatalog.h"
#include "server/ShopService.h"
#include "server/SqliteShopStore.h"
#include "server/SqliteStore.h"

namespace {

// cpp-httplib's request handling, reached without a socket.
class InProcessServer : public httplib::Server {
 public:
  using httplib::Server::process_request;
};

// Stands in for a client connection: the whole request is given up front, and whatever the server
// writes collects in out.
class MemoryStream : public httplib::Stream {
 public:
  explicit MemoryStream(std::string request) : in_(std::move(request)) {}
  bool is_readable() const override { return true; }
  bool is_writable() const override { return true; }
  ssize_t read(char* ptr, size_t size) override {
    // What is left may be less than asked for: with 100 bytes held and 80 read, a read of 64 gives
    // 20 and the next gives 0, the end of the input. pos_ never passes the size, so the
    // subtraction cannot wrap.
    const size_t n = std::min(size, in_.size() - pos_);
    in_.copy(ptr, n, pos_);
    pos_ += n;
    return static_cast<ssize_t>(n);
  }
  ssize_t write(const char* ptr, size_t size) override {
    out.append(ptr, size);
    return static_cast<ssize_t>(size);
  }
  // Every request appears to come from this one address, so anything counted per address adds up
  // over the whole run.
  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    ip = "127.0.0.1";
    port = 40000;
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    ip = "127.0.0.1";
    port = 8080;
  }
  socket_t socket() const override { return INVALID_SOCKET; }
  std::string out;

 private:
  std::string in_;
  size_t pos_ = 0;
};

// One target for the inputs. With get set, the body travels in the query string and there is no
// request body; otherwise it is a POST.
struct Route {
  std::string path;
  bool get;
};

// Everything the server needs, built once and kept for all inputs. Services are given references
// or pointers to the stores and to other services here, so those must stay at their addresses; the
// object lives on the heap and is never moved or freed.
struct World {
  std::filesystem::path dir;
  server::ServerConfig config;
  server::ContentService content;
  server::OnboardingService onboarding;
  std::unique_ptr<server::SqliteStore> store;
  std::unique_ptr<server::AccountService> accounts;
  std::optional<server::CompetitionSetup> competitions;
  std::unique_ptr<server::EconomyService> economy;
  std::unique_ptr<server::ReferralService> referral;
  std::unique_ptr<server::ProfileService> profile;
  std::unique_ptr<server::AnalyticsService> analytics;
  std::unique_ptr<server::SqliteShopStore> shopStore;
  std::unique_ptr<server::ShopService> shop;
  std::unique_ptr<server::RaceStatsStore> raceStatsStore;
  std::unique_ptr<server::RaceStatsService> raceStats;
  std::unique_ptr<server::FamilyService> family;
  std::unique_ptr<server::OnboardingWeekStore> weekStore;
  std::unique_ptr<server::OnboardingWeekService> week;
  std::unique_ptr<server::HttpApi> api;
  InProcessServer http;
  std::vector<Route> routes;
  std::string bearer;
};

// Set at the start of LLVMFuzzerInitialize, before anything that reads it, including the clean-up
// at exit.
World* gWorld = nullptr;

// Runs one request through the installed routes and returns the raw answer, status line and
// headers included. The stream holds a single request, hence the closing connection.
std::string Answer(const std::string& request) {
  MemoryStream stream(request);
  bool closed = false;
  gWorld->http.process_request(stream, /*close_connection=*/true, closed, [](httplib::Request&) {});
  return stream.out;
}

// Gives 0 when there is no status line, which the caller's range check then treats as a failure.
int StatusOf(const std::string& answer) {
  // "HTTP/1.1 200 OK"
  if (answer.size() < 12 || answer.compare(0, 5, "HTTP/") != 0) return 0;
  // The number starts after the nine characters of "HTTP/1.1 ", and atoi stops at the space behind
  // it, giving 200 for the line above. The size check ensures that three characters follow.
  return std::atoi(answer.c_str() + 9);
}

// Writes the request text by hand. For a GET the json flag changes nothing, as neither a content
// type nor a body is sent.
std::string Request(const Route& route, bool json, bool withBearer, bool inQuery, const std::string& body) {
  std::string target = route.path;
  // The body is arbitrary bytes; escaping keeps its spaces and line breaks from ending the target
  // or the request line early.
  if (route.get || inQuery) target += "?" + httplib::detail::encode_query_param(body);
  std::string r = (route.get ? "GET " : "POST ") + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  if (withBearer && !gWorld->bearer.empty()) r += "Authorization: Bearer " + gWorld->bearer + "\r\n";
  if (!route.get) {
    r += std::string("Content-Type: ") + (json ? "application/json" : "application/x-www-form-urlencoded") + "\r\n";
    // Counted in bytes from the string, so a body with zero bytes or line breaks in it still
    // arrives whole.
    r += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  }
  r += "\r\n";
  if (!route.get) r += body;
  return r;
}

}  // namespace

// Runs once, before the first input. The order matters: stores before the services that use them,
// the services before HttpApi, Install before the first request, and the sign-in last, as it goes
// through the finished server.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  auto* w = new World;
  gWorld = w;
  // A writable array, because mkdtemp replaces the X characters in place with the name it made.
  char pattern[] = "/tmp/glyphdash-fuzz-server-XXXXXX";
  if (!::mkdtemp(pattern)) std::abort();
  w->dir = pattern;
  // atexit takes a plain function, so the lambda captures nothing and finds the directory through
  // gWorld. The error_code form keeps a failed removal from throwing during exit.
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(gWorld->dir, ec);
  });
  // Cheap password hashes: the fuzzer signs up many accounts.
  w->config.passwordHashing = {1, 64, 1};
  // Limits high enough that every request reaches its operation.
  for (auto* limit : {&w->config.signinPerAddress, &w->config.signinPerAccount, &w->config.resetPerAddress,
                      &w->config.resetPerAccount, &w->config.anonymousSigninPerAddress, &w->config.signupPerAddress,
                      &w->config.signupPerAccount, &w->config.reportsPerPlayer})
    *limit = {1 << 30, 1};
  // One database file for all the stores: each is given this same path, as is the competition
  // set-up.
  const auto db = w->dir / "server.db";
  w->store = std::make_unique<server::SqliteStore>(db);
  w->accounts = std::make_unique<server::AccountService>(*w->store, w->config);
  w->competitions.emplace(db, *w->accounts, *w->store, w->config, server::CompetitionSetup::Options{});
  w->economy = std::make_unique<server::EconomyService>(*w->accounts, *w->store, w->config);
  w->referral = std::make_unique<server::ReferralService>(*w->accounts, *w->store, w->config);
  w->shopStore = std::make_unique<server::SqliteShopStore>(db);
  // Needs the shop store as well, which is why that is made before the shop itself.
  w->profile = std::make_unique<server::ProfileService>(*w->accounts, *w->store, w->config, w->shopStore.get());
  w->analytics = std::make_unique<server::AnalyticsService>(*w->store, w->config, server::AccountService::SystemClock);
  w->shop = std::make_unique<server::ShopService>(*w->accounts, *w->shopStore, w->config,
                                                  server::ShopCatalog::Load(GLYPHDASH_SHOP_CATALOGUE));
  w->raceStatsStore = std::make_unique<server::SqliteRaceStatsStore>(db);
  w->raceStats = std::make_unique<server::RaceStatsService>(*w->accounts, *w->raceStatsStore,
                                                            server::AccountService::SystemClock);
  w->family = std::make_unique<server::FamilyService>(*w->store, *w->raceStatsStore, w->config);
  w->weekStore = std::make_unique<server::SqliteOnboardingWeekStore>(db);
  w->week = std::make_unique<server::OnboardingWeekService>(*w->accounts, *w->weekStore, w->onboarding, w->config,
                                                            server::AccountService::SystemClock);
  w->api = std::make_unique<server::HttpApi>(
      server::HttpApi::Services{*w->accounts, *w->economy, *w->profile, w->onboarding, *w->analytics, w->content,
                                *w->shop, w->referral.get(), &w->competitions->service(), w->raceStats.get(),
                                w->family.get(), w->week.get()},
      w->config);
  w->api->Install(w->http);

  // The order of this list decides which route an input reaches, so inserting or removing entries
  // gives saved inputs another meaning. Byte 0 has 256 values, so entries beyond the first 256
  // would never be picked.
  for (const auto& r : server::HttpApi::NamedRoutes()) w->routes.push_back({r.path, r.method == 0});
  for (const auto& r : server::CompetitionService::JsonRoutes()) w->routes.push_back({r.path, false});
  for (const auto& r : server::OnboardingWeekService::JsonRoutes()) w->routes.push_back({r.path, false});
  for (const char* path : {server::HttpApi::kTokenPath, server::HttpApi::kAddXpPath,
                           server::HttpApi::kCalculateCoinsPath, server::HttpApi::kOnboardingRewardsPath,
                           server::HttpApi::kAddEventPath, server::CompetitionService::kProgressPath,
                           server::ReferralService::kPath, server::RaceStatsService::kPath,
                           server::HttpApi::kAdvertBonusPath, server::AccountService::kResetPagePath})
    w->routes.push_back({path, false});
  // The same path as the last POST above, now as a GET, so both methods are tried.
  w->routes.push_back({server::AccountService::kResetPagePath, true});

  // One signed-in player whose token the inputs may carry.
  std::string answer = Answer(Request({"/v1/auth/anonymous-signin", false}, false, false, false,
                                "countryCode=GB&timeZoneName=Europe%2FLondon&timeZoneOffsetInSeconds=0"));
  // The JSON starts after the blank line that ends the headers. If there is none, npos + 4 wraps
  // round to 3, and min keeps the start within an even shorter answer, where substr would throw.
  // Text that does not parse gives a discarded value, which is not an object.
  auto envelope = nlohmann::json::parse(answer.substr(std::min(answer.size(), answer.find("\r\n\r\n") + 4)), nullptr,
                                        false);
  if (envelope.is_object() && envelope.contains("data") && envelope["data"].is_object() &&
      envelope["data"].value("accessToken", nlohmann::json()).is_string())
    w->bearer = envelope["data"]["accessToken"].get<std::string>();
  // Stops at once, since Request leaves the header out for an empty token and the signed-in inputs
  // would quietly run as signed-out ones.
  if (w->bearer.empty()) {
    std::fprintf(stderr, "fuzz_server_requests: the anonymous sign-in gave no token:\n%s\n", answer.c_str());
    std::abort();
  }
  return 0;
}

// The server and its database live on between inputs, so what one input stores is there for the
// next, and a failure may depend on the inputs before it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Both choosing bytes are needed; an input of exactly two gives an empty body.
  if (size < 2) return 0;
  // The remainder makes every byte value valid: with 40 routes, 45 picks the route at index 5.
  const Route& route = gWorld->routes[data[0] % gWorld->routes.size()];
  const uint8_t form = data[1];
  const std::string body(reinterpret_cast<const char*>(data + 2), size - 2);

  // The form parser alone, with the names the routes look up.
  if (auto fields = server::FormBody::Parse(body)) {
    for (const char* name : {"email", "password", "username", "grant_type", "refresh_token", "countryCode", "age"})
      (void)fields->Find(name);
  }

  // The bits combine freely: 6 is bits 1 and 2, a form body sent with the token and repeated in
  // the query string.
  const int status = StatusOf(Answer(Request(route, form & 1, form & 2, form & 4, body)));
  // Bad input is the client's fault: never a 5xx (nor no answer).
  if (status < 200 || status >= 500) {
    std::fprintf(stderr, "fuzz_server_requests: %s answered %d\n", route.path.c_str(), status);
    std::abort();
  }
  return 0;
}
