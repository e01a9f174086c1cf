#include "server/HttpApi.h"

#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <optional>

#include "server/FormBody.h"
#include "server/Store.h"

namespace server {

namespace {

using Clock = std::chrono::steady_clock;

// Set when a request reaches routing; the logger runs on the same thread.
thread_local std::optional<Clock::time_point> tRequestStart;

std::mutex gLogMutex;

const char* const kTryAgain = "Something went wrong. Please try again.";

bool IsTokenPath(const std::string& path) { return path == HttpApi::kTokenPath; }

bool IsKnownPath(const std::string& path) {
  if (IsTokenPath(path)) return true;
  for (const auto& route : HttpApi::AccountRoutes()) {
    if (route.path == path) return true;
  }
  return false;
}

Reply RefusalFor(const std::string& path, int status, const std::string& code, const std::string& message) {
  return IsTokenPath(path) ? Reply::TokenRefusal(status, code, message) : Reply::Refusal(status, code, message);
}

void Write(httplib::Response& res, const Reply& reply) {
  res.status = reply.status;
  res.set_header("Cache-Control", "no-store");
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
      if (status >= 500) {
        return RefusalFor(path, status, "server_error", "Something went wrong on our side. Please try again later.");
      }
      return RefusalFor(path, status, "bad_request", kTryAgain);
  }
}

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

std::string QueryOf(const httplib::Request& req) {
  auto q = req.target.find('?');
  return q == std::string::npos ? std::string() : req.target.substr(q + 1);
}

void LogRequest(const httplib::Request& req, const httplib::Response& res) {
  char when[32] = "-";
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  if (gmtime_r(&now, &utc)) std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%SZ", &utc);
  char duration[32] = "-";
  if (tRequestStart) {
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - *tRequestStart).count();
    std::snprintf(duration, sizeof duration, "%.1f ms", ms);
    tRequestStart.reset();
  }
  // Only our own paths are written out: any other path is text a client chose,
  // which could carry a secret or a forged line.
  const std::string path = IsKnownPath(req.path) ? req.path : std::string("(other path)");
  const std::string method = req.method.empty() ? std::string("-") : req.method;
  std::lock_guard lock(gLogMutex);
  std::fprintf(stderr, "%s %s %s %d %s\n", when, method.c_str(), path.c_str(), res.status, duration);
}

}  // namespace

const std::vector<HttpApi::Route>& HttpApi::AccountRoutes() {
  static const std::vector<Route> routes = {
      {"auth-anonymous-signin", "/v1/auth/anonymous-signin"},
      {"auth-signin", "/v1/auth/signin"},
      {"auth-signup", "/v1/auth/signup"},
      {"v3-sign-up", "/v3/auth/sign-up"},
      {"auth-reset-password", "/v1/auth/reset-password"},
      {"auth-delete-user", "/v1/auth/delete-user"},
  };
  return routes;
}

HttpApi::HttpApi(AccountService& service, const ServerConfig& config) : service_(service), config_(config) {}

void HttpApi::Install(httplib::Server& server) {
  const size_t threads = static_cast<size_t>(config_.threads);
  server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  server.set_payload_max_length(config_.maxBodyBytes);

  server.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
    tRequestStart = Clock::now();
    return httplib::Server::HandlerResponse::Unhandled;
  });
  server.set_logger(LogRequest);
  server.set_error_handler(
      httplib::Server::HandlerWithResponse([](const httplib::Request& req, httplib::Response& res) {
        if (res.body.empty()) Write(res, RefusalForStatus(req.path, res.status));
        return httplib::Server::HandlerResponse::Handled;
      }));
  server.set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
    // A store failure names the operation only, so it may be logged; any other
    // exception's text could hold request data.
    std::string what = "unexpected error";
    int status = 500;
    try {
      std::rethrow_exception(ep);
    } catch (const StoreError& e) {
      what = e.what();
      status = 503;
    } catch (...) {
    }
    {
      std::lock_guard lock(gLogMutex);
      std::fprintf(stderr, "error while answering %s: %s\n", IsKnownPath(req.path) ? req.path.c_str() : "(other path)",
                   what.c_str());
    }
    Write(res, RefusalForStatus(req.path, status));
  });

  using Operation = Reply (*)(AccountService&, const FormBody&, const httplib::Request&);
  auto answer = [this](Operation operation) {
    return [this, operation](const httplib::Request& req, httplib::Response& res) {
      if (req.get_header_value_count("Authorization") > 1) {
        Write(res, RefusalFor(req.path, 400, "bad_request", kTryAgain));
        return;
      }
      if (auto form = ReadForm(req, res)) Write(res, operation(service_, *form, req));
    };
  };
  const std::vector<std::pair<std::string, Operation>> operations = {
      {"auth-anonymous-signin", [](AccountService& s, const FormBody& f,
                                   const httplib::Request& r) { return s.AnonymousSignIn(f, r.remote_addr); }},
      {"auth-signin",
       [](AccountService& s, const FormBody& f, const httplib::Request& r) { return s.Login(f, r.remote_addr); }},
      {"auth-signup", [](AccountService& s, const FormBody& f,
                         const httplib::Request& r) { return s.Register(f, r.get_header_value("Authorization")); }},
      {"v3-sign-up", [](AccountService& s, const FormBody& f,
                        const httplib::Request& r) { return s.Register(f, r.get_header_value("Authorization")); }},
      {"auth-reset-password", [](AccountService& s, const FormBody& f,
                                 const httplib::Request& r) { return s.ResetPassword(f, r.remote_addr); }},
      {"auth-delete-user",
       [](AccountService& s, const FormBody& f, const httplib::Request& r) {
         return s.DeleteUser(f, r.get_header_value("Authorization"));
       }},
  };

  auto notAllowed = [](const httplib::Request& req, httplib::Response& res) {
    Write(res, RefusalFor(req.path, 405, "method_not_allowed", kTryAgain));
    res.set_header("Allow", "POST");
  };
  auto route = [&](const std::string& path, auto handler) {
    server.Post(path, handler);
    server.Get(path, notAllowed);
    server.Put(path, notAllowed);
    server.Patch(path, notAllowed);
    server.Delete(path, notAllowed);
  };

  for (const auto& r : AccountRoutes()) {
    for (const auto& [id, operation] : operations) {
      if (id == r.id) route(r.path, answer(operation));
    }
  }
  route(kTokenPath, answer([](AccountService& s, const FormBody& f, const httplib::Request& r) {
          auto query = FormBody::Parse(QueryOf(r));
          if (!query) return Reply::TokenRefusal(400, "INVALID_ARGUMENT", kTryAgain);
          return s.RefreshToken(f, *query);
        }));
}

}  // namespace server
