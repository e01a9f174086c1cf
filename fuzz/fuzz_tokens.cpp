// Tokens from both ends: the server reading an access token a client sent
// (raw, and with a valid signature around a fuzzed payload, so the claims
// parser is reached), and the game reading the token address's answers.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/auth/RefreshTokenHandler.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "server/AccessTokenSigner.h"
#include "server/Crypto.h"

namespace {
constexpr const char* kSecret = "fuzzing secret of thirty-two bytes!";
constexpr int64_t kNow = 1'800'000'000;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetStderr(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  static const server::AccessTokenSigner signer(kSecret, "glyphdash");

  // Nobody without the secret gets a token through.
  if (signer.Verify(input, kNow)) std::abort();

  // A payload under our own header and signature.
  const std::string signingInput = server::Crypto::Base64UrlEncode(R"({"alg":"HS256","typ":"JWT"})") + "." +
                                   server::Crypto::Base64UrlEncode(input);
  const std::string token =
      signingInput + "." + server::Crypto::Base64UrlEncode(server::Crypto::HmacSha256(kSecret, signingInput));
  if (auto claims = signer.Verify(token, kNow)) {
    // What it accepts, it signs again to the same claims.
    auto again = signer.Verify(signer.Sign(*claims), kNow);
    if (!again || again->subject != claims->subject || again->expiresAt != claims->expiresAt ||
        again->issuedAt != claims->issuedAt)
      std::abort();
  }

  // The game's side: a success answer of the token address, and an error one.
  using Orvane::Common::Authentication::RefreshTokenHandler;
  if (auto next = RefreshTokenHandler::NewToken(input, true)) {
    if (next->accessToken.empty() || next->refreshToken.empty()) std::abort();
  }
  const auto json = engine::json::Json::parse(input, nullptr, false);
  if (json.is_object()) (void)RefreshTokenHandler::IsTokenRefusal(json);
  engine::Log::ClearCapture();
  return 0;
}
