/*
 * Turns text into a self-contained encrypted file and back. EncryptPayload checks the text, draws
 * a salt and an iv, derives the key, encrypts, and joins the three parts before the Base64 step.
 * Decrypt takes these steps backwards and stops at the first that fails. Both directions share
 * DeriveKey and the header sizes, so changing either makes existing files unreadable. Only the
 * pass phrase is kept between calls.
 */
#include "common/persistence/StringCipher.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <span>

#include "common/persistence/Rijndael256.h"

namespace Orvane::Common::PersistentStorage {

namespace {

constexpr size_t kSaltSize = 32;
constexpr size_t kIvSize = Rijndael256::BlockSize;
constexpr size_t kHeaderSize = kSaltSize + kIvSize;

// Key material on the stack, wiped on every way out.
struct KeyBuffer {
  std::array<std::uint8_t, Rijndael256::KeySize> bytes{};
  // OPENSSL_cleanse rather than memset, which a compiler may drop for memory about to go out of
  // scope.
  ~KeyBuffer() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

std::string Base64(const std::vector<std::uint8_t>& in) {
  // Four characters for each started group of three bytes: 96 bytes give 4 * (98 / 3) = 128.
  // EVP_EncodeBlock also writes a closing NUL, which lands on the string's own terminator.
  std::string out(4 * ((in.size() + 2) / 3), '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), in.data(), static_cast<int>(in.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

bool IsBase64Char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// Standard alphabet with "=" padding. White space is skipped, so a file that an
// editor gave a trailing newline still reads.
std::optional<std::vector<std::uint8_t>> Unbase64(std::string_view in) {
  std::string clean;
  clean.reserve(in.size());
  for (char c : in) {
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
    clean += c;
  }
  if (clean.size() % 4 != 0) return std::nullopt;
  size_t padding = 0;
  while (padding < 2 && padding < clean.size() && clean[clean.size() - 1 - padding] == '=') ++padding;
  // At most two trailing "=" were counted as padding, so one anywhere else is refused here.
  for (size_t i = 0; i + padding < clean.size(); ++i) {
    if (!IsBase64Char(clean[i])) return std::nullopt;
  }
  std::vector<std::uint8_t> out(clean.size() / 4 * 3);
  int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(clean.data()),
                          static_cast<int>(clean.size()));
  if (n < 0) return std::nullopt;
  // EVP_DecodeBlock counts the padding as zero bytes: "QQ==" gives n = 3, less 2, which leaves the
  // one real byte.
  out.resize(static_cast<size_t>(n) - padding);
  return out;
}

bool IsUtf8Bytes(std::span<const std::uint8_t> s) {
  size_t i = 0;
  while (i < s.size()) {
    std::uint8_t b = s[i];
    if (b < 0x80) {
      ++i;
      continue;
    }
    size_t extra;
    std::uint32_t c, min;
    if ((b & 0xE0) == 0xC0) {
      extra = 1, c = b & 0x1F, min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      extra = 2, c = b & 0x0F, min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
      extra = 3, c = b & 0x07, min = 0x10000;
    } else {
      return false;
    }
    // The sequence must end inside the input: E2 82 alone has extra = 2 and size 2, so it is
    // refused before the loop reads past the end.
    if (i + extra >= s.size()) return false;
    for (size_t k = 1; k <= extra; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) return false;
      c = (c << 6) | (s[i + k] & 0x3F);
    }
    // min catches overlong forms: C0 80 decodes to 0, below the 0x80 that two bytes must reach.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

std::span<const std::uint8_t> Bytes(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

}  // namespace

bool StringCipher::IsUtf8(std::string_view text) { return IsUtf8Bytes(Bytes(text)); }

StringCipher::StringCipher(std::string passPhrase) : passPhrase(std::move(passPhrase)) {}

std::vector<std::uint8_t> StringCipher::Generate256BitsOfRandomEntropy() {
  std::vector<std::uint8_t> bytes(32);
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) return {};
  return bytes;
}

bool StringCipher::DeriveKey(const std::uint8_t* salt, std::uint8_t* key) const {
  // Writes Keysize / 8 = 32 bytes, so key must have room for them; KeyBuffer does.
  return PKCS5_PBKDF2_HMAC_SHA1(passPhrase.data(), static_cast<int>(passPhrase.size()), salt,
                                static_cast<int>(kSaltSize), DerivationIterations, Keysize / 8, key) == 1;
}

std::string StringCipher::EncryptPayload(std::string_view payload) const {
  if (!IsUtf8(payload)) return "";
  std::vector<std::uint8_t> salt = Generate256BitsOfRandomEntropy();
  std::vector<std::uint8_t> iv = Generate256BitsOfRandomEntropy();
  // A failed random source gives an empty vector, so the size check must come before the
  // fixed-size span and the key derivation use the data.
  if (salt.size() != kSaltSize || iv.size() != kIvSize) return "";

  KeyBuffer key;
  if (!DeriveKey(salt.data(), key.bytes.data())) return "";
  Rijndael256 cipher(key.bytes);
  std::vector<std::uint8_t> encrypted = cipher.EncryptCbc(std::span<const std::uint8_t, kIvSize>(iv.data(), kIvSize),
                                                          Bytes(payload));

  std::vector<std::uint8_t> out;
  out.reserve(kHeaderSize + encrypted.size());
  out.insert(out.end(), salt.begin(), salt.end());
  out.insert(out.end(), iv.begin(), iv.end());
  out.insert(out.end(), encrypted.begin(), encrypted.end());
  return Base64(out);
}

std::optional<std::string> StringCipher::Decrypt(std::string_view encryptedPayload, std::string* reason) const {
  auto fail = [reason](std::string why) -> std::optional<std::string> {
    if (reason) *reason = std::move(why);
    return std::nullopt;
  };
  auto all = Unbase64(encryptedPayload);
  if (!all) return fail("not Base64 text");
  // Even empty text is padded to one block, so the shortest file is 64 + 32 = 96 bytes. Other
  // lengths are refused before any work goes into the key.
  if (all->size() < kHeaderSize + Rijndael256::BlockSize || (all->size() - kHeaderSize) % Rijndael256::BlockSize != 0)
    return fail("cut off or damaged: " + std::to_string(all->size()) +
                " bytes, where a save file has 64 plus a positive multiple of 32");

  KeyBuffer key;
  if (!DeriveKey(all->data(), key.bytes.data())) return fail("key derivation failed");
  Rijndael256 cipher(key.bytes);
  std::vector<std::uint8_t> plain;
  if (!cipher.DecryptCbc(std::span<const std::uint8_t, kIvSize>(all->data() + kSaltSize, kIvSize),
                         std::span<const std::uint8_t>(all->data() + kHeaderSize, all->size() - kHeaderSize), plain))
    return fail("does not decrypt (wrong pass phrase, or a damaged file with bad padding)");
  // A wrong key can leave well-formed padding by chance; this check stops such output unless it
  // also happens to be UTF-8.
  if (!IsUtf8Bytes(plain)) {
    OPENSSL_cleanse(plain.data(), plain.size());
    return fail("decrypted bytes are not UTF-8 text");
  }
  std::string text(plain.begin(), plain.end());
  // Wipes only the working copy; the returned string is the caller's to look after.
  OPENSSL_cleanse(plain.data(), plain.size());
  return text;
}

}  // namespace Orvane::Common::PersistentStorage
