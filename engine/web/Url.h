#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// Small URL helpers for the web layer: percent-encoding of form fields, a
// parser that accepts only absolute http(s) addresses, and the form of an
// address that may go into a log line.
class Url {
 public:
  using Fields = std::vector<std::pair<std::string, std::string>>;

  struct Parts {
    std::string scheme;  // "http" or "https", lower case
    std::string host;    // without brackets for IPv6 literals
    std::string port;    // empty when the URL names none
    std::string path;    // "/" at least
    std::string query;   // without the '?'
  };

  // Percent-encodes every byte outside the unreserved set A-Z a-z 0-9 - . _ ~
  // (upper-case hex digits; a space becomes %20).
  static std::string Escape(std::string_view text);
  // name=value pairs joined with '&', in the given order, both sides escaped:
  // the body of an application/x-www-form-urlencoded POST.
  static std::string FormEncode(const Fields& fields);

  // An absolute http or https URL with a host; anything else is nullopt.
  static std::optional<Parts> Parse(std::string_view url);

  // scheme://host[:port]/path: no user name or password, no query, no
  // fragment, because those carry tokens and keys. "(malformed URL)" when the
  // text does not parse.
  static std::string ForLog(std::string_view url);

  // "localhost", 127.0.0.0/8 or ::1 (with or without brackets).
  static bool IsLoopbackHost(std::string_view host);
};

}  // namespace engine
