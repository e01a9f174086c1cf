/*
 * Ties paths to service calls on an httplib server and turns the results into responses. A request
 * first passes the pre-routing hook that starts its clock, then a wrapper that checks headers,
 * parses the form or JSON body and calls the service, whose Reply goes out through Write. Bare
 * library statuses and exceptions become refusals chosen by path and status. The logger ends the
 * request with one line and names the path only if IsKnownPath accepts it. NamedRoutes and the
 * operations table in Install are joined by id, so the two have to agree.
 */
#include "server/HttpApi.h"

#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <mutex>
#include <optional>

#include "server/ClientAddress.h"
#include "server/FamilyPageRoutes.h"
#include "server/FormBody.h"
#include "server/LogText.h"
#include "server/Store.h"

namespace server {

namespace {

using Clock = std::chrono::steady_clock;

// Set when a request reaches routing; the logger runs on the same thread.
thread_local std::optional<Clock::time_point> tRequestStart;

// Held for the request line and the error line alike, so that output from several worker threads
// does not mix.
std::mutex gLogMutex;

const char* const kTryAgain = "Something went wrong. Please try again.";

constexpr size_t kKeepAliveRequests = 1000;

bool IsTokenPath(const std::string& path) { return path == HttpApi::kTokenPath; }

// The token path answers in the shape TokenRefusal builds, other paths in that of Refusal. Going
// through here keeps early failures in the same form as the path's other answers.
Reply RefusalFor(const std::string& path, int status, const std::string& code, const std::string& message) {
  return IsTokenPath(path) ? Reply::TokenRefusal(status, code, message) : Reply::Refusal(status, code, message);
}

void Write(httplib::Response& res, const Reply& reply) {
  res.status = reply.status;
  res.set_header("Cache-Control", "no-store");
  // With "replace", bytes that are not valid UTF-8 come out as the replacement character. The
  // default handler would throw here, while the answer is being written.
  res.set_content(reply.body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), "application/json");
}

// What the server says when the request never reached an operation.
Reply RefusalForStatus(const std::string& path, int status) {
  switch (status) {
    case 404:
      return RefusalFor(path, status, "not_found", "There is nothing here.");
    case 413:
      return RefusalFor(path, status, "too_large", "That was too much to send at once.");
    case 414:
      return RefusalFor(path, status, "address_too_long", kTryAgain);
    default:
      // A 5xx tells the client that the server is at fault; what is left over counts as a bad
      // request.
      if (status >= 500) {
        return RefusalFor(path, status, "server_error", "Something went wrong on our side. Please try again later.");
      }
      return RefusalFor(path, status, "bad_request", kTryAgain);
  }
}

// Reduces the header to the bare type in lower case, so "Application/JSON ; charset=utf-8" becomes
// "application/json". A missing header gives an empty string, which ReadForm relies on.
std::string MediaType(const httplib::Request& req) {
  std::string type = req.get_header_value("Content-Type");
  type = type.substr(0, type.find(';'));
  while (!type.empty() && (type.back() == ' ' || type.back() == '\t')) type.pop_back();
  while (!type.empty() && (type.front() == ' ' || type.front() == '\t')) type.erase(0, 1);
  for (char& c : type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return type;
}

// The form of a request, or the refusal when its body is not one.
std::optional<FormBody> ReadForm(const httplib::Request& req, httplib::Response& res) {
  const std::string type = MediaType(req);
  // A request with neither type nor body passes as an empty form; this lets a plain GET such as
  // the profile one go through the same wrapper as the form POSTs. A body without a type is still
  // refused.
  if (type != "application/x-www-form-urlencoded" && !(type.empty() && req.body.empty())) {
    Write(res, RefusalFor(req.path, 415, "unsupported_media_type", kTryAgain));
    return std::nullopt;
  }
  auto form = FormBody::Parse(req.body);
  if (!form) {
    Write(res, RefusalFor(req.path, 400, "malformed_form", kTryAgain));
    return std::nullopt;
  }
  return form;
}

// Taken from the raw target, still percent-encoded, so that FormBody decodes it once and by its
// own strict rules. Without a '?' the result is empty, which parses to a form with no fields.
std::string QueryOf(const httplib::Request& req) {
  auto q = req.target.find('?');
  return q == std::string::npos ? std::string() : req.target.substr(q + 1);
}

// The body of a JSON POST, or the refusal when it is not one.
std::optional<nlohmann::json> ReadJson(const httplib::Request& req, httplib::Response& res) {
  if (MediaType(req) != "application/json") {
    Write(res, RefusalFor(req.path, 415, "unsupported_media_type", kTryAgain));
    return std::nullopt;
  }
  // With exceptions off, bad JSON comes back as a discarded value and gets a 400 here. A thrown
  // parse error would reach the exception handler and be answered as a 500.
  auto body = nlohmann::json::parse(req.body, nullptr, /*allow_exceptions=*/false);
  if (body.is_discarded()) {
    Write(res, RefusalFor(req.path, 400, "malformed_json", kTryAgain));
    return std::nullopt;
  }
  return body;
}

// Fields that cannot be determined are written as "-", so a line keeps its layout. The caller
// decides through "known" whether the path may appear.
void LogRequest(const httplib::Request& req, const httplib::Response& res, bool known) {
  char when[32] = "-";
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  if (gmtime_r(&now, &utc)) std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%SZ", &utc);
  char duration[32] = "-";
  if (tRequestStart) {
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - *tRequestStart).count();
    std::snprintf(duration, sizeof duration, "%.1f ms", ms);
    // The thread goes on to serve other requests. Clearing the start lets one that never reaches
    // routing log "-" instead of a time counted from an earlier request.
    tRequestStart.reset();
  }
  // Only our own paths are written out: any other path is text a client chose,
  // which could carry a secret or a forged line.
  const std::string path = known ? LogText(req.path) : std::string("(other path)");
  const std::string method = req.method.empty() ? std::string("-") : LogText(req.method);
  // Taken only once the texts are ready, so the lock covers just the write.
  std::lock_guard lock(gLogMutex);
  std::fprintf(stderr, "%s %s %s %d %s\n", when, method.c_str(), path.c_str(), res.status, duration);
}

}  // namespace

// An id must be spelled exactly as in Install's operations table, "profile-get-profle-details"
// included. A route whose id finds no operation there is not registered, although IsKnownPath
// would still accept its path.
const std::vector<HttpApi::Route>& HttpApi::NamedRoutes() {
  static const std::vector<Route> routes = {
      {"auth-anonymous-signin", "/v1/auth/anonymous-signin"},
      {"auth-signin", "/v1/auth/signin"},
      {"auth-signup", "/v1/auth/signup"},
      {"v3-sign-up", "/v3/auth/sign-up"},
      {"auth-reset-password", "/v1/auth/reset-password"},
      {"auth-delete-user", "/v1/auth/delete-user"},
      {"economy-get-game-configs", "/v1/economy/get-game-configs"},
      {"profile-get-profle-details", "/v1/profile/get-profile-details", 0},
      {"profile-set-hobbies", "/v1/profile/set-hobbies"},
      {"profile-set-favourite-game", "/v1/profile/set-favourite-game"},
      {"economy-calculate-coins", "/v1/economy/calculate-coins"},
      {"economy-coins-consumption", "/v1/economy/coins-consumption"},
      {"economy-v2-exchange-tokari", "/v2/economy/exchange-tokari"},
  };
  return routes;
}

// Services holds references and pointers, and config_ is a reference too, so the services and the
// configuration must outlive this object. The handlers capture "this", so the object in turn must
// outlive the serving.
HttpApi::HttpApi(Services services, const ServerConfig& config) : services_(services), config_(config) {}

// Decides what may be logged by name, not what is served: paths of optional services count as
// known even when the service is absent. A new fixed path has to be added here, or its requests
// show up as "(other path)".
bool HttpApi::IsKnownPath(const std::string& path) const {
  if (IsTokenPath(path)) return true;
  for (const auto& route : NamedRoutes()) {
    if (route.path == path) return true;
  }
  for (const char* p : {kAddXpPath, kCalculateCoinsPath, kOnboardingRewardsPath, kAddEventPath, kLiveSheetPath,
                        kTestSheetPath, kCountryPath, kHealthPath, AccountService::kResetPagePath,
                        ReferralService::kPath, kAdvertBonusPath}) {
    if (path == p) return true;
  }
  if (path == CompetitionService::kProgressPath) return true;
  if (path == RaceStatsService::kPath || FamilyPageRoutes::IsKnownPath(path)) return true;
  for (const auto& r : CompetitionService::JsonRoutes()) {
    if (path == r.path) return true;
  }
  for (const auto& r : OnboardingWeekService::JsonRoutes()) {
    if (path == r.path) return true;
  }
  const std::string prefix = OnboardingService::kPicturePath;
  // The prefix test comes first, so substr stays in range. After it, only a name that Picture
  // finds is accepted; an invented picture name is text from the client and stays out of the log.
  return path.rfind(prefix, 0) == 0 && services_.onboarding.Picture(std::string_view(path).substr(prefix.size()));
}

void HttpApi::Install(httplib::Server& server) {
  // A larger body is refused by the library with 413, which the error handler below turns into
  // "too_large".
  server.set_payload_max_length(config_.maxBodyBytes);
  // Answers go out in more than one write; without this each small answer
  // waits for the client's delayed acknowledgement (tens of milliseconds).
  server.set_tcp_nodelay(true);
  // The library's default closes a connection after five requests, so a busy
  // client spent a fifth of its requests on new connections. Idle connections
  // still close after the keep-alive timeout.
  server.set_keep_alive_max_count(kKeepAliveRequests);

  // Unhandled lets routing continue; this hook only notes the time.
  server.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
    tRequestStart = Clock::now();
    return httplib::Server::HandlerResponse::Unhandled;
  });
  server.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
    LogRequest(req, res, IsKnownPath(req.path));
  });
  server.set_error_handler(
      httplib::Server::HandlerWithResponse([](const httplib::Request& req, httplib::Response& res) {
        // A refusal written by a handler already has its body and must not be replaced. An empty
        // body means that the library set the status itself, such as 404 for a path without a
        // handler.
        if (res.body.empty()) Write(res, RefusalForStatus(req.path, res.status));
        return httplib::Server::HandlerResponse::Handled;
      }));
  server.set_exception_handler([this](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
    // A store failure names the operation only, so it may be logged; any other
    // exception's text could hold request data.
    std::string what = "unexpected error";
    int status = 500;
    // An exception_ptr cannot be inspected directly; rethrowing it is how its type is found. A
    // StoreError becomes 503, anything else stays 500.
    try {
      std::rethrow_exception(ep);
    } catch (const StoreError& e) {
      what = e.what();
      status = 503;
    } catch (...) {
    }
    {
      std::lock_guard lock(gLogMutex);
      // The temporary strings behind the c_str() calls live until the whole fprintf call ends.
      std::fprintf(stderr, "error while answering %s: %s\n",
                   IsKnownPath(req.path) ? LogText(req.path).c_str() : "(other path)", LogText(what).c_str());
    }
    // The client's text depends on path and status alone, so what the exception said goes no
    // further than the log.
    Write(res, RefusalForStatus(req.path, status));
  });

  using Operation = std::function<Reply(const FormBody&, const httplib::Request&)>;
  // get_header_value returns just one value, so with two Authorization headers one would be picked
  // silently. Such a request gets a 400 and false, with the answer already written.
  auto oneAuthorization = [](const httplib::Request& req, httplib::Response& res) {
    if (req.get_header_value_count("Authorization") > 1) {
      Write(res, RefusalFor(req.path, 400, "bad_request", kTryAgain));
      return false;
    }
    return true;
  };
  // Wraps an operation into a handler. Both checks write their own refusal, so a failed one simply
  // ends the request and the operation never sees it.
  auto answer = [oneAuthorization](Operation operation) {
    return [oneAuthorization, operation](const httplib::Request& req, httplib::Response& res) {
      if (!oneAuthorization(req, res)) return;
      if (auto form = ReadForm(req, res)) Write(res, operation(*form, req));
    };
  };
  auto bearer = [](const httplib::Request& r) { return r.get_header_value("Authorization"); };
  // Reads the trusted proxies from config_ at each request, unlike the country code further down,
  // which is copied once.
  auto from = [this](const httplib::Request& r) { return ClientAddress(r, config_.trustedProxies); };
  // Captured by reference in the lambdas below. That binds to the service itself and not to this
  // local name, so the handlers stay valid after Install returns.
  AccountService& accounts = services_.accounts;
  EconomyService& economy = services_.economy;
  ProfileService& profile = services_.profile;
  ShopService& shop = services_.shop;
  // What each id in NamedRoutes does. Both sign-up ids lead to Register with the same arguments,
  // so the two paths behave alike.
  const std::vector<std::pair<std::string, Operation>> operations = {
      {"auth-anonymous-signin",
       [&accounts, from](const FormBody& f, const httplib::Request& r) {
         return accounts.AnonymousSignIn(f, from(r));
       }},
      {"auth-signin",
       [&accounts, from](const FormBody& f, const httplib::Request& r) { return accounts.Login(f, from(r)); }},
      {"auth-signup",
       [&accounts, bearer, from](const FormBody& f, const httplib::Request& r) {
         return accounts.Register(f, bearer(r), from(r));
       }},
      {"v3-sign-up",
       [&accounts, bearer, from](const FormBody& f, const httplib::Request& r) {
         return accounts.Register(f, bearer(r), from(r));
       }},
      {"auth-reset-password",
       [&accounts, from](const FormBody& f, const httplib::Request& r) { return accounts.ResetPassword(f, from(r)); }},
      {"auth-delete-user",
       [&accounts, bearer](const FormBody& f, const httplib::Request& r) { return accounts.DeleteUser(f, bearer(r)); }},
      {"economy-get-game-configs",
       [&economy, bearer](const FormBody& f, const httplib::Request& r) {
         return economy.GetGameConfigs(f, bearer(r));
       }},
      {"profile-get-profle-details",
       [&profile, bearer](const FormBody&, const httplib::Request& r) { return profile.GetProfile(bearer(r)); }},
      {"profile-set-hobbies",
       [&profile, bearer](const FormBody& f, const httplib::Request& r) { return profile.SetHobbies(f, bearer(r)); }},
      {"profile-set-favourite-game",
       [&profile, bearer](const FormBody& f, const httplib::Request& r) {
         return profile.SetFavouriteGame(f, bearer(r));
       }},
      {"economy-calculate-coins",
       [&shop, bearer](const FormBody& f, const httplib::Request& r) { return shop.CalculateCoins(f, bearer(r)); }},
      {"economy-coins-consumption",
       [&shop, bearer](const FormBody& f, const httplib::Request& r) { return shop.ConsumeCoins(f, bearer(r)); }},
      {"economy-v2-exchange-tokari",
       [&shop, bearer](const FormBody& f, const httplib::Request& r) { return shop.ExchangeTokari(f, bearer(r)); }},
  };

  // Every other method gets 405 with the envelope.
  auto route = [&](const std::string& path, int method, httplib::Server::Handler handler) {
    // Method 0 stands for GET and any other number for POST. The handler below copies this pointer
    // to a literal, so it outlives the call.
    const char* allowed = method == 0 ? "GET" : "POST";
    auto notAllowed = [allowed](const httplib::Request& req, httplib::Response& res) {
      Write(res, RefusalFor(req.path, 405, "method_not_allowed", kTryAgain));
      res.set_header("Allow", allowed);
    };
    if (method == 0) {
      // For a method without a handler the library would answer 404, as if the path did not exist.
      // That is why the refusing handler is registered for the other methods one by one.
      server.Get(path, handler);
      server.Post(path, notAllowed);
    } else {
      server.Post(path, handler);
      server.Get(path, notAllowed);
    }
    server.Put(path, notAllowed);
    server.Patch(path, notAllowed);
    server.Delete(path, notAllowed);
  };

  // Joins the tables by id. The nested loop runs only while the routes are set up, not per
  // request.
  for (const auto& r : NamedRoutes()) {
    for (const auto& [id, operation] : operations) {
      if (id == r.id) route(r.path, r.method, answer(operation));
    }
  }
  route(kTokenPath, 1, answer([&accounts](const FormBody& f, const httplib::Request& r) {
          // The token refresh takes fields from the body and from the query. They are parsed apart
          // and handed over apart, so the same name in both is not a duplicate.
          auto query = FormBody::Parse(QueryOf(r));
          if (!query) return Reply::TokenRefusal(400, "INVALID_ARGUMENT", kTryAgain);
          return accounts.RefreshToken(f, *query);
        }));

  using JsonOperation = std::function<Reply(const nlohmann::json&, const httplib::Request&)>;
  // The JSON counterpart of answer. Valid JSON need not be an object: a body of "[]" or "3"
  // reaches the operation too, which has to check the shape itself.
  auto answerJson = [oneAuthorization](JsonOperation operation) {
    return [oneAuthorization, operation](const httplib::Request& req, httplib::Response& res) {
      if (!oneAuthorization(req, res)) return;
      if (auto body = ReadJson(req, res)) Write(res, operation(*body, req));
    };
  };
  route(kAddXpPath, 1, answerJson([&economy, bearer](const nlohmann::json& b, const httplib::Request& r) {
          return economy.AddXp(b, bearer(r));
        }));
  route(kCalculateCoinsPath, 1, answerJson([&economy, bearer](const nlohmann::json& b, const httplib::Request& r) {
          return economy.CalculateCoins(b, bearer(r));
        }));
  route(kAdvertBonusPath, 1, answerJson([&shop, bearer](const nlohmann::json& b, const httplib::Request& r) {
          return shop.AddUserCoins(b, bearer(r));
        }));
  OnboardingService& onboarding = services_.onboarding;
  route(kOnboardingRewardsPath, 1,
        answerJson([&onboarding](const nlohmann::json& b, const httplib::Request&) { return onboarding.Rewards(b); }));
  AnalyticsService& analytics = services_.analytics;
  // Hands over the raw body unparsed, so malformed JSON is for AddEvent to judge. Only the media
  // type is checked here.
  route(kAddEventPath, 1, [&analytics](const httplib::Request& req, httplib::Response& res) {
    if (MediaType(req) != "application/json") {
      Write(res, RefusalFor(req.path, 415, "unsupported_media_type", kTryAgain));
      return;
    }
    Write(res, analytics.AddEvent(req.body));
  });

  // Without the service these paths are not registered, and the error handler answers them with
  // 404.
  if (CompetitionService* competition = services_.competition) {
    // The main backend's refusals are {"error": text}, not the envelope.
    for (const auto& r : CompetitionService::JsonRoutes()) {
      // The init-capture copies the member pointer, so the handler does not depend on the loop
      // variable.
      route(r.path, 1, [competition, operation = r.operation](const httplib::Request& req, httplib::Response& res) {
        if (MediaType(req) != "application/json") {
          Write(res, Reply{415, {{"error", kTryAgain}}});
          return;
        }
        auto body = nlohmann::json::parse(req.body, nullptr, /*allow_exceptions=*/false);
        // The operation is called only in the second branch, so it never receives a discarded
        // value.
        Write(res, body.is_discarded() ? Reply{400, {{"error", kTryAgain}}} : (competition->*operation)(body));
      });
    }
    // Unlike the JSON routes above, this one is a form POST and its early refusals use the
    // envelope.
    route(CompetitionService::kProgressPath, 1,
          answer([competition, bearer](const FormBody& f, const httplib::Request& r) {
            return competition->AddProgress(f, bearer(r));
          }));
  }

  // Same arrangement as for the competitions, with the same plain {"error": text} refusals.
  if (OnboardingWeekService* week = services_.onboardingWeek) {
    for (const auto& r : OnboardingWeekService::JsonRoutes()) {
      route(r.path, 1, [week, operation = r.operation](const httplib::Request& req, httplib::Response& res) {
        if (MediaType(req) != "application/json") {
          Write(res, Reply{415, {{"error", kTryAgain}}});
          return;
        }
        auto body = nlohmann::json::parse(req.body, nullptr, /*allow_exceptions=*/false);
        Write(res, body.is_discarded() ? Reply{400, {{"error", kTryAgain}}} : (week->*operation)(body));
      });
    }
  }

  // The sheet in use when the request starts: a reload swaps it whole.
  auto sheet = [&content = services_.content](ContentService::Sheet (ContentService::*inUse)() const) {
    return [&content, inUse](const httplib::Request& req, httplib::Response& res) {
      // Fetched once, so that the check below and the text sent concern the same sheet even if a
      // reload comes between them.
      const ContentService::Sheet text = (content.*inUse)();
      if (!text) {
        Write(res, RefusalFor(req.path, 503, "no_sheet", "There is no content on this server yet."));
        return;
      }
      // "no-cache" lets a client keep its copy but makes it ask again before use, while Write's
      // "no-store" forbids keeping one.
      res.set_header("Cache-Control", "no-cache");
      res.set_content(*text, "text/tab-separated-values; charset=utf-8");
    };
  };
  route(kLiveSheetPath, 0, sheet(&ContentService::LiveSheet));
  route(kTestSheetPath, 0, sheet(&ContentService::TestSheet));
  const std::string country = config_.countryCode;
  route(kCountryPath, 0, [country](const httplib::Request&, httplib::Response& res) {
    Write(res, Reply{200, {{"countryCode", country}}});
  });
  route(kHealthPath, 0, [](const httplib::Request&, httplib::Response& res) {
    Write(res, Reply{200, {{"error", false}, {"message", "ok"}}});
  });
  if (RaceStatsService* raceStats = services_.raceStats) {
    route(RaceStatsService::kPath, 1,
          answerJson([raceStats, bearer](const nlohmann::json& b, const httplib::Request& r) {
            return raceStats->Report(b, bearer(r));
          }));
  }
  if (services_.family) {
    FamilyPageRoutes::Install(server, *services_.family, config_.publicUrl.rfind("https://", 0) == 0, from);
  }
  InstallFamilyRoutes(server);
  // The pictures are known by name from the reward file; any other name is
  // simply not there.
  server.Get(std::string(OnboardingService::kPicturePath) + "([a-z0-9-]+\\.png)",
             [&onboarding](const httplib::Request& req, httplib::Response& res) {
               // The pattern admits lower-case letters, digits and hyphens before ".png", so a
               // slash or a further dot never gets here. "a-1.png" is looked up; "A.png" matches
               // no route.
               auto picture = onboarding.Picture(req.matches[1].str());
               if (!picture) {
                 Write(res, RefusalForStatus(req.path, 404));
                 return;
               }
               // 86400 seconds are one day: a picture replaced under the same name may be shown in
               // its old form that long.
               res.set_header("Cache-Control", "max-age=86400");
               res.set_content(*picture, "image/png");
             });
}

}  // namespace server
