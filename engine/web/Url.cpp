/*
 * Builds, checks and prints web addresses, leaving the URL grammar to libcurl. Parse is the gate:
 * it refuses what the web layer does not accept and normalizes the rest. ForLog rebuilds an
 * address from Parse's result, so a part it does not copy cannot reach a log. Escaping and the
 * loopback test work directly on their text and share no state with the parser.
 */
#include "engine/web/Url.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

namespace engine {

namespace {

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

std::string Lower(std::string_view s) {
  std::string out(s);
  // The unsigned parameter matters: std::tolower is undefined for a negative char other than EOF.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// Frees the curl handle on every early return from Parse.
struct UrlHandleDeleter {
  void operator()(CURLU* h) const { curl_url_cleanup(h); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlHandleDeleter>;

// One part of a parsed URL, or nullopt when the URL has none.
std::optional<std::string> GetPart(CURLU* h, CURLUPart part) {
  char* value = nullptr;
  if (curl_url_get(h, part, &value, 0) != CURLUE_OK || value == nullptr) return std::nullopt;
  // Copied before curl_free, since curl allocated the text and the caller must release it.
  std::string out(value);
  curl_free(value);
  return out;
}

}  // namespace

std::string Url::Escape(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  // Bytes are taken as unsigned so the shift below gives an index from 0 to 15. The UTF-8 bytes C3
  // A9 become %C3%A9.
  for (unsigned char c : text) {
    if (IsUnreserved(c)) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0x0F]);
    }
  }
  return out;
}

std::string Url::FormEncode(const Fields& fields) {
  std::string out;
  for (const auto& [name, value] : fields) {
    // Each field adds at least '=', so the text is empty only before the first one. The pairs a="1
    // 2" and b="&" give a=1%202&b=%26.
    if (!out.empty()) out.push_back('&');
    out += Escape(name);
    out.push_back('=');
    out += Escape(value);
  }
  return out;
}

std::optional<Url::Parts> Url::Parse(std::string_view url) {
  // Spaces and control characters never belong in an address we send; curl
  // would otherwise be left to guess what was meant.
  if (url.empty() || std::any_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7F; })) {
    return std::nullopt;
  }
  UrlHandle h(curl_url());
  if (!h) return std::nullopt;
  // curl needs a terminating NUL, which a string_view does not promise.
  const std::string text(url);
  // With no flags set, curl refuses an address without a scheme instead of guessing one.
  if (curl_url_set(h.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) return std::nullopt;

  Parts parts;
  auto scheme = GetPart(h.get(), CURLUPART_SCHEME);
  if (!scheme) return std::nullopt;
  parts.scheme = Lower(*scheme);
  if (parts.scheme != "http" && parts.scheme != "https") return std::nullopt;

  auto host = GetPart(h.get(), CURLUPART_HOST);
  if (!host || host->empty()) return std::nullopt;
  parts.host = Lower(*host);  // host names compare without case
  // "[::1]" becomes "::1", the form inet_pton reads; ForLog puts the brackets back.
  if (parts.host.size() >= 2 && parts.host.front() == '[' && parts.host.back() == ']') {
    parts.host = parts.host.substr(1, parts.host.size() - 2);
  }
  parts.port = GetPart(h.get(), CURLUPART_PORT).value_or("");
  auto path = GetPart(h.get(), CURLUPART_PATH);
  parts.path = (path && !path->empty()) ? std::move(*path) : std::string(1, '/');
  parts.query = GetPart(h.get(), CURLUPART_QUERY).value_or("");
  return parts;
}

std::string Url::ForLog(std::string_view url) {
  auto parts = Parse(url);
  if (!parts) return "(malformed URL)";
  std::string out = parts->scheme + "://";
  // A colon marks an IPv6 literal, and the brackets keep it apart from the port: "::1" with port
  // 8080 prints as [::1]:8080.
  if (parts->host.find(':') != std::string::npos) {
    out += "[" + parts->host + "]";
  } else {
    out += parts->host;
  }
  if (!parts->port.empty()) out += ":" + parts->port;
  out += parts->path;
  return out;
}

bool Url::IsLoopbackHost(std::string_view host) {
  std::string h = Lower(host);
  if (h.size() >= 2 && h.front() == '[' && h.back() == ']') h = h.substr(1, h.size() - 2);
  // A final dot marks a fully qualified name, so "localhost." is the same host.
  if (!h.empty() && h.back() == '.') h.pop_back();
  if (h == "localhost") return true;

  in_addr v4{};
  if (inet_pton(AF_INET, h.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  if (inet_pton(AF_INET6, h.c_str(), &v6) == 1) {
    // Comparing parsed bytes makes "0:0:0:0:0:0:0:1" match as well as "::1".
    if (std::memcmp(&v6, &in6addr_loopback, sizeof v6) == 0) return true;
    // ::ffff:127.x.y.z, an IPv4 loopback address written as IPv6.
    static constexpr unsigned char kMappedPrefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    // Byte 12 is the first octet of the embedded IPv4 address.
    return std::memcmp(v6.s6_addr, kMappedPrefix, sizeof kMappedPrefix) == 0 && v6.s6_addr[12] == 127;
  }
  return false;
}

}  // namespace engine
