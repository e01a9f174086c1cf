#include <gtest/gtest.h>
#include <httplib.h>

#include "server/ClientAddress.h"

namespace {

TEST(ClientAddress, TheForwardedAddressIsBelievedOnlyFromATrustedProxy) {
  const std::vector<std::string> proxies = {"10.0.0.2", "10.0.0.3"};
  const struct {
    const char* connection;
    std::vector<std::string> forwardedFor;
    std::vector<std::string> trusted;
    const char* client;
  } cases[] = {
      {"203.0.113.9", {"198.51.100.1"}, {}, "203.0.113.9"},       // no proxies: the header is anybody's
      {"203.0.113.9", {"198.51.100.1"}, proxies, "203.0.113.9"},  // not from a proxy
      {"10.0.0.2", {"198.51.100.1"}, proxies, "198.51.100.1"},
      {"10.0.0.2", {"6.6.6.6, 198.51.100.1"}, proxies, "198.51.100.1"},    // the client's own claim is on the left
      {"10.0.0.2", {"198.51.100.1, 10.0.0.3"}, proxies, "198.51.100.1"},   // through two proxies
      {"10.0.0.2", {"6.6.6.6", "198.51.100.1"}, proxies, "198.51.100.1"},  // two headers read as one list
      {"10.0.0.2", {" 2001:db8::7 "}, proxies, "2001:db8::7"},
      {"10.0.0.2", {"not-an-address"}, proxies, "10.0.0.2"},
      {"10.0.0.2", {}, proxies, "10.0.0.2"},
  };
  for (const auto& c : cases) {
    httplib::Request req;
    req.remote_addr = c.connection;
    for (const auto& value : c.forwardedFor) req.headers.emplace("X-Forwarded-For", value);
    EXPECT_EQ(server::ClientAddress(req, c.trusted), c.client) << c.connection;
  }
}

}  // namespace
