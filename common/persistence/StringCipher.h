#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Orvane::Common::PersistentStorage {

// Text <-> the encrypted save-file format:
//   Base64( salt[32] ‖ iv[32] ‖ Rijndael-256-CBC( PKCS #7( UTF-8 text ) ) )
// with the key derived from the pass phrase by PBKDF2-HMAC-SHA1, the file's own
// salt and 1000 iterations. Salt and iv are fresh for every encryption, so the
// same text never gives the same file twice.
class StringCipher {
 public:
  static constexpr int Keysize = 256;  // bits
  static constexpr int DerivationIterations = 1000;

  explicit StringCipher(std::string passPhrase);

  // The Base64 text, or "" when the text is not UTF-8 or the random source or
  // key derivation failed.
  std::string EncryptPayload(std::string_view payload) const;

  // The inverse; nullopt when the text is not Base64, is too short or cut off,
  // does not decrypt (wrong pass phrase, bad padding) or is not UTF-8. The
  // reason, if asked for, is one line that quotes nothing of the text.
  std::optional<std::string> Decrypt(std::string_view encryptedPayload, std::string* reason = nullptr) const;

  // Strict UTF-8 (RFC 3629): no overlong forms, surrogates or values past U+10FFFF.
  static bool IsUtf8(std::string_view text);

  // 32 bytes from OpenSSL's secure random generator; empty if it failed.
  static std::vector<std::uint8_t> Generate256BitsOfRandomEntropy();

 private:
  bool DeriveKey(const std::uint8_t* salt, std::uint8_t* key) const;

  const std::string passPhrase;
};

}  // namespace Orvane::Common::PersistentStorage
