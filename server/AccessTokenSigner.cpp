/*
 * Makes and checks signed access tokens without storing them. Sign joins the fixed header and the
 * encoded claims, then adds an HMAC over that exact text. Verify goes the other way: it checks
 * shape, header and signature before it decodes or parses the payload, and then checks the claims.
 * Both must use the same secret and issuer.
 */
#include "server/AccessTokenSigner.h"

#include <nlohmann/json.hpp>

#include "server/Crypto.h"

namespace server {

namespace {
// Anything longer was not made by us; this keeps decoding cheap.
constexpr size_t kMaxTokenLength = 2048;
// A token stamped a little in the future is accepted (clocks of several
// server processes may differ slightly); more is not.
constexpr int64_t kClockSkewSeconds = 60;
}  // namespace

AccessTokenSigner::AccessTokenSigner(std::string secret, std::string issuer)
    : secret_(std::move(secret)),
      issuer_(std::move(issuer)),
      header_(Crypto::Base64UrlEncode(R"({"alg":"HS256","typ":"JWT"})")) {}

std::string AccessTokenSigner::Sign(const AccessClaims& claims) const {
  nlohmann::ordered_json payload = {
      {"iss", issuer_}, {"sub", claims.subject}, {"iat", claims.issuedAt}, {"exp", claims.expiresAt}};
  std::string signingInput = header_ + "." + Crypto::Base64UrlEncode(payload.dump());
  return signingInput + "." + Crypto::Base64UrlEncode(Crypto::HmacSha256(secret_, signingInput));
}

std::optional<AccessClaims> AccessTokenSigner::Verify(std::string_view token, int64_t now) const {
  if (token.size() > kMaxTokenLength) return std::nullopt;
  auto firstDot = token.find('.');
  if (firstDot == std::string_view::npos) return std::nullopt;
  auto secondDot = token.find('.', firstDot + 1);
  // Exactly two dots are allowed: "a.b" and "a.b.c.d" are both refused.
  if (secondDot == std::string_view::npos || token.find('.', secondDot + 1) != std::string_view::npos) {
    return std::nullopt;
  }
  if (!Crypto::ConstantTimeEquals(token.substr(0, firstDot), header_)) return std::nullopt;
  // The signature covers the text as received, header and dot included, so nothing has to be
  // encoded again for the comparison.
  std::string_view signingInput = token.substr(0, secondDot);
  auto signature = Crypto::Base64UrlDecode(token.substr(secondDot + 1));
  if (!signature || !Crypto::ConstantTimeEquals(*signature, Crypto::HmacSha256(secret_, signingInput))) {
    return std::nullopt;
  }
  auto payloadText = Crypto::Base64UrlDecode(token.substr(firstDot + 1, secondDot - firstDot - 1));
  if (!payloadText) return std::nullopt;
  // With exceptions off, broken JSON comes back as a discarded value, which the object test below
  // refuses.
  auto payload = nlohmann::json::parse(*payloadText, nullptr, /*allow_exceptions=*/false);
  if (!payload.is_object()) return std::nullopt;
  auto iss = payload.find("iss");
  auto sub = payload.find("sub");
  auto iat = payload.find("iat");
  auto exp = payload.find("exp");
  if (iss == payload.end() || !iss->is_string() || *iss != issuer_) return std::nullopt;
  if (sub == payload.end() || !sub->is_string() || sub->get<std::string>().empty()) return std::nullopt;
  if (iat == payload.end() || !iat->is_number_integer() || exp == payload.end() || !exp->is_number_integer()) {
    return std::nullopt;
  }
  AccessClaims claims{sub->get<std::string>(), iat->get<int64_t>(), exp->get<int64_t>()};
  // The end is exclusive: at now = 1000 a token expiring at 1000 is refused and one expiring at
  // 1001 passes. One issued at 1060 passes and one issued at 1061 does not.
  if (claims.expiresAt <= now || claims.issuedAt > now + kClockSkewSeconds) return std::nullopt;
  return claims;
}

}  // namespace server
