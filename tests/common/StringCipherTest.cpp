/*
 * Checks the text form in which saves are stored: Base64 over a 32-byte salt, a 32-byte iv and the
 * encrypted blocks. The tests look at the fresh salt and iv of each file, the length of the
 * result, agreement with a separate implementation in both directions, and the reason given when a
 * text cannot be decrypted.
 */
#include "common/persistence/StringCipher.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/common/McryptReference.h"

namespace {

using Orvane::Common::PersistentStorage::StringCipher;

constexpr const char* kPass = "5d41402abc4b2a76b9719d911017c592";

TEST(StringCipherTest, SameTextTwiceGivesDifferentFilesThatBothDecrypt) {
  StringCipher cipher(kPass);
  std::string a = cipher.EncryptPayload(R"({"coins":10})");
  std::string b = cipher.EncryptPayload(R"({"coins":10})");
  EXPECT_NE(a, b);
  // Salt and iv are both fresh: neither repeats across files, nor in one file.
  auto ba = mcrypt_reference::Unbase64(a).value(), bb = mcrypt_reference::Unbase64(b).value();
  // The file begins with the salt in bytes 0 to 31, followed by the iv in bytes 32 to 63.
  auto salt = [](const mcrypt_reference::Bytes& f) { return mcrypt_reference::Bytes(f.begin(), f.begin() + 32); };
  auto iv = [](const mcrypt_reference::Bytes& f) { return mcrypt_reference::Bytes(f.begin() + 32, f.begin() + 64); };
  EXPECT_NE(salt(ba), salt(bb));
  EXPECT_NE(iv(ba), iv(bb));
  EXPECT_NE(salt(ba), iv(ba));
  EXPECT_EQ(cipher.Decrypt(a), R"({"coins":10})");
  EXPECT_EQ(cipher.Decrypt(b), R"({"coins":10})");
}

TEST(StringCipherTest, LengthFollowsWholeBlocksOfPaddedPayload) {
  StringCipher cipher(kPass);
  struct Case {
    size_t payloadBytes, base64Chars;
  };
  // A payload of 31 bytes pads to 32; with the 64 bytes of salt and iv that makes 96 bytes, or 128
  // characters. At 32 bytes the padding fills a second block: 128 bytes need 43 groups of four,
  // which is 172 characters.
  for (Case c : {Case{0, 128}, Case{1, 128}, Case{31, 128}, Case{32, 172}, Case{63, 172}, Case{64, 216}}) {
    SCOPED_TRACE(c.payloadBytes);
    std::string payload(c.payloadBytes, 'x');
    std::string out = cipher.EncryptPayload(payload);
    EXPECT_EQ(out.size(), c.base64Chars);
    std::string body = out.substr(0, out.find_last_not_of('=') + 1);
    EXPECT_LE(out.size() - body.size(), 2u);
    EXPECT_TRUE(std::all_of(body.begin(), body.end(), [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '/'; }))
        << out;
    EXPECT_EQ(cipher.Decrypt(out), payload);
  }
}

// Byte compatibility with the format: an independent encoder (libmcrypt) and
// ours read each other's output, also for text beyond ASCII.
TEST(StringCipherTest, AgreesWithAnIndependentImplementationOnUnicodeText) {
  std::mt19937 rng(3);
  StringCipher cipher(kPass);
  for (std::string text : {std::string(""), std::string(R"({"skin":"Bär","accessoryGlasses":"Grüße ’日本語’ 🐻"})"),
                           std::string(100, 'q')}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(cipher.Decrypt(mcrypt_reference::Encrypt(text, kPass, rng)), text);
    EXPECT_EQ(mcrypt_reference::Decrypt(cipher.EncryptPayload(text), kPass), text);
  }
}

TEST(StringCipherTest, DecryptGivesAReasonForEachKindOfBadText) {
  std::mt19937 rng(5);
  StringCipher cipher(kPass);
  std::string good = cipher.EncryptPayload(R"({"coins":99})");
  struct Case {
    const char* what;
    std::string text;
    const char* reason;
  };
  // The two cuts fail at different stages. One character less breaks a Base64 group, while 100
  // characters are 25 whole groups that decode to 75 bytes: the 64 of salt and iv and then 11,
  // which is no whole block.
  const Case cases[] = {
      {"not Base64", "this is {\"coins\":99} in clear", "not Base64"},
      {"cut mid-group", good.substr(0, good.size() - 1), "not Base64"},
      {"cut by whole groups", good.substr(0, 100), "cut off"},
      {"header only", mcrypt_reference::Base64(mcrypt_reference::Bytes(64, 1)), "cut off"},
      {"wrong pass phrase", mcrypt_reference::Encrypt(R"({"coins":99})", "another pass phrase", rng), "does not decrypt"},
      {"not UTF-8", mcrypt_reference::Encrypt("\xff\xfe{}", kPass, rng), "not UTF-8"},
      {"overlong UTF-8", mcrypt_reference::Encrypt("\xc0\xaf", kPass, rng), "not UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string reason;
    EXPECT_EQ(cipher.Decrypt(c.text, &reason), std::nullopt);
    EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    EXPECT_EQ(reason.find("coins"), std::string::npos) << "the reason must not quote the text";
  }
}

TEST(StringCipherTest, AcceptsATrailingNewlineButRejectsTextThatIsNotUtf8) {
  StringCipher cipher(kPass);
  EXPECT_EQ(cipher.Decrypt(cipher.EncryptPayload("{}") + "\n"), "{}");
  // An empty result can only mean refusal, because even an empty payload encrypts to 128
  // characters.
  EXPECT_EQ(cipher.EncryptPayload("\xed\xa0\x80"), "");  // a surrogate
  EXPECT_EQ(StringCipher::Generate256BitsOfRandomEntropy().size(), 32u);
}

}  // namespace
