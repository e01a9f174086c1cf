/*
 * Checks that signed access tokens are accepted only when intact, current and made with the same
 * secret, issuer and header, and that the Base64url coding beneath them is strict. Tokens are
 * three parts joined by dots: header, payload and signature. The refusal test takes a good token
 * apart and rebuilds it with one thing changed at a time.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "server/AccessTokenSigner.h"
#include "server/Crypto.h"

namespace {

using server::AccessTokenSigner;
using server::Crypto;

const std::string kSecret(32, 's');

// Returns the part with the given index, counted from 0. For the last part the search finds no
// further dot, and the huge length that results makes substr run to the end. The index must name a
// part that exists.
std::string Segment(const std::string& token, int index) {
  size_t start = 0;
  for (int i = 0; i < index; ++i) start = token.find('.', start) + 1;
  return token.substr(start, token.find('.', start) - start);
}

TEST(AccessTokenSigner, ASignedTokenVerifiesUntilItRunsOut) {
  AccessTokenSigner signer(kSecret, "glyphdash-server");
  const std::string token = signer.Sign({"player-1", 1000, 4600});
  // The expiry second itself is outside the lifetime: 4599 is accepted and 4600 is not.
  auto claims = signer.Verify(token, 4599);
  ASSERT_TRUE(claims);
  EXPECT_EQ(claims->subject, "player-1");
  EXPECT_EQ(claims->issuedAt, 1000);
  EXPECT_EQ(claims->expiresAt, 4600);
  EXPECT_FALSE(signer.Verify(token, 4600));
}

TEST(AccessTokenSigner, RefusesEveryTokenItDidNotMake) {
  AccessTokenSigner signer(kSecret, "glyphdash-server");
  const std::string token = signer.Sign({"player-1", 1000, 4600});
  const std::string header = Segment(token, 0);
  const std::string signature = Segment(token, 2);
  auto payload = [](const std::string& json) { return Crypto::Base64UrlEncode(json); };
  // Signs any header and body with the right secret, so a refusal must come from what they say and
  // not from the signature.
  auto signedWith = [&](const std::string& head, const std::string& body) {
    std::string input = head + "." + body;
    return input + "." + Crypto::Base64UrlEncode(Crypto::HmacSha256(kSecret, input));
  };

  const struct {
    const char* what;
    std::string token;
  } cases[] = {
      {"another subject under the old signature",
       header + "." + payload(R"({"iss":"glyphdash-server","sub":"player-2","iat":1000,"exp":4600})") + "." +
           signature},
      {"another secret", AccessTokenSigner(std::string(32, 't'), "glyphdash-server").Sign({"player-1", 1000, 4600})},
      {"another issuer", AccessTokenSigner(kSecret, "elsewhere").Sign({"player-1", 1000, 4600})},
      {"the unsigned algorithm", payload(R"({"alg":"none","typ":"JWT"})") + "." + Segment(token, 1) + "."},
      {"another header, correctly signed", signedWith(payload(R"({"alg":"HS256"})"), Segment(token, 1))},
      {"stamped far in the future", signer.Sign({"player-1", 2000, 4600})},
      {"no subject", signedWith(header, payload(R"({"iss":"glyphdash-server","iat":1000,"exp":4600})"))},
      {"a lifetime that is text",
       signedWith(header, payload(R"({"iss":"glyphdash-server","sub":"p","iat":1000,"exp":"4600"})"))},
      {"a payload that is not JSON", signedWith(header, payload("not json"))},
      {"no signature", header + "." + Segment(token, 1)},
      {"a fourth part", token + ".x"},
      {"a signature that is not Base64", header + "." + Segment(token, 1) + ".***"},
      {"nothing", ""},
  };
  // The time 1500 lies between issue and expiry of the good token, so age cannot explain a
  // refusal. The token stamped 2000 is 500 seconds ahead of it.
  for (const auto& c : cases) EXPECT_FALSE(signer.Verify(c.token, 1500)) << c.what;
}

TEST(Crypto, Base64UrlRoundTripsAndRefusesWhatItNeverWrites) {
  // The lengths cover each remainder of a division by three, as well as empty input. The last
  // string needs its length given because it contains a zero byte.
  for (std::string bytes :
       {std::string(""), std::string("f"), std::string("fo"), std::string("foo"), std::string("\xff\xfe\x00\x01", 4)}) {
    EXPECT_EQ(Crypto::Base64UrlDecode(Crypto::Base64UrlEncode(bytes)), bytes);
  }
  // The bits of FB FF split into 62, 63 and 60, which are "-", "_" and "8", without padding.
  EXPECT_EQ(Crypto::Base64UrlEncode("\xfb\xff"), "-_8");
  // Refused are padding, a lone character, "Zh", whose unused low bits are not zero ("Zg" is the
  // proper form of "f"), and the two characters of the standard alphabet that the URL form
  // replaces.
  for (const char* bad : {"Zm9v=", "Z", "Zh", "Zm+v", "Zm/v"}) EXPECT_FALSE(Crypto::Base64UrlDecode(bad)) << bad;
}

}  // namespace
