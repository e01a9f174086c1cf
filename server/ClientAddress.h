#pragma once
#include <string>
#include <vector>

namespace httplib {
struct Request;
}

namespace server {

// The address a request came from, for rate limits. It is the connection's
// own, unless the connection comes from one of `trustedProxies`: then it is
// the last address in "X-Forwarded-For" that is not a trusted proxy itself
// (each proxy appends the address it was reached from, so anything to the left
// of that is whatever the client chose to send). Without trusted proxies the
// header is never believed: any client could name any address in it.
std::string ClientAddress(const httplib::Request& req, const std::vector<std::string>& trustedProxies);

}  // namespace server
