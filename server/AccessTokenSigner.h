#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace server {

// What an access token says: whose it is and when it was made and runs out
// (seconds since the Unix epoch).
struct AccessClaims {
  std::string subject;
  int64_t issuedAt = 0;
  int64_t expiresAt = 0;
};

// Access tokens are compact signed tokens (header.payload.signature, each
// URL-safe Base64) signed with HMAC-SHA-256 under the server's secret. Only
// our own header is accepted, so a token cannot pick a weaker algorithm.
class AccessTokenSigner {
 public:
  AccessTokenSigner(std::string secret, std::string issuer);

  std::string Sign(const AccessClaims& claims) const;
  // The claims of a token that carries our signature, our issuer and has not
  // run out at `now`; nullopt for anything else.
  std::optional<AccessClaims> Verify(std::string_view token, int64_t now) const;

 private:
  std::string secret_;
  std::string issuer_;
  std::string header_;  // the encoded header every token starts with
};

}  // namespace server
