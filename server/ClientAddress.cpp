/*
 * Picks the address by walking the joined forwarded list from right to left, since its right end
 * is what the nearest proxy wrote. IsTrusted decides whether to step past a hop, and IsIpAddress
 * whether to stop believing the list.
 */
#include "server/ClientAddress.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>

#include <algorithm>
#include <string_view>

namespace server {

namespace {

bool IsTrusted(std::string_view address, const std::vector<std::string>& trustedProxies) {
  // Addresses compare as text, so a proxy has to be listed in the same spelling that the
  // connection or the header gives.
  return std::find(trustedProxies.begin(), trustedProxies.end(), address) != trustedProxies.end();
}

bool IsIpAddress(const std::string& text) {
  unsigned char bytes[sizeof(in6_addr)];
  return inet_pton(AF_INET, text.c_str(), bytes) == 1 || inet_pton(AF_INET6, text.c_str(), bytes) == 1;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

std::string ClientAddress(const httplib::Request& req, const std::vector<std::string>& trustedProxies) {
  if (trustedProxies.empty() || !IsTrusted(req.remote_addr, trustedProxies)) return req.remote_addr;
  // Several headers of the name read as one list, in their order.
  std::string forwarded;
  const size_t count = req.get_header_value_count("X-Forwarded-For");
  for (size_t i = 0; i < count; ++i) {
    if (!forwarded.empty()) forwarded += ',';
    forwarded += req.get_header_value("X-Forwarded-For", i);
  }
  std::string_view rest = forwarded;
  // With P trusted, "A, B, P" passes over P and gives B; A is not read.
  while (!rest.empty()) {
    const size_t comma = rest.rfind(',');
    const std::string hop(Trim(comma == std::string_view::npos ? rest : rest.substr(comma + 1)));
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(0, comma);
    if (!IsIpAddress(hop)) break;  // not what a proxy writes: believe nothing further
    if (!IsTrusted(hop, trustedProxies)) return hop;
  }
  // Reached when the list is empty, names only trusted proxies, or breaks off at text that is no
  // address.
  return req.remote_addr;
}

}  // namespace server
