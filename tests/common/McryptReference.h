/*
 * Encrypts and decrypts save text by a second route, so that tests can compare the two. Encrypt
 * draws a salt and an iv, derives the key from pass phrase and salt, pads, runs CBC and encodes
 * salt, iv and cipher text as one string. Decrypt cuts the same layout apart at fixed offsets and
 * gives nullopt for malformed text, while a library failure throws in both directions.
 */
#pragma once
// An independent reading of the encrypted save-file format, for tests only:
// libmcrypt's "rijndael-256" in CBC mode, OpenSSL's PBKDF2 and a hand-written
// Base64. Nothing here shares code with common/persistence.
#include <mcrypt.h>
#include <openssl/evp.h>

#include <cstdint>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace mcrypt_reference {

using Bytes = std::vector<std::uint8_t>;

// ECB over whole blocks (mode "ecb") or CBC with an iv (mode "cbc"); no padding.
inline Bytes Run(const char* mode, bool encrypt, const Bytes& key, const Bytes* iv, Bytes data) {
  MCRYPT td = mcrypt_module_open(const_cast<char*>("rijndael-256"), nullptr, const_cast<char*>(mode), nullptr);
  if (td == MCRYPT_FAILED) throw std::runtime_error("mcrypt_module_open failed");
  // The library takes a writable iv pointer, so it gets a copy and the caller's iv stays as it
  // was.
  Bytes ivCopy = iv ? *iv : Bytes{};
  if (mcrypt_generic_init(td, const_cast<std::uint8_t*>(key.data()), static_cast<int>(key.size()),
                          iv ? ivCopy.data() : nullptr) < 0) {
    mcrypt_module_close(td);
    throw std::runtime_error("mcrypt_generic_init failed");
  }
  // Both calls work in place on data, which is this function's own copy. Its size must be a
  // multiple of the 32-byte block.
  int rc = encrypt ? mcrypt_generic(td, data.data(), static_cast<int>(data.size()))
                   : mdecrypt_generic(td, data.data(), static_cast<int>(data.size()));
  mcrypt_generic_deinit(td);
  mcrypt_module_close(td);
  // Checked only after the handle is released, so that throwing does not leak it.
  if (rc != 0) throw std::runtime_error("mcrypt failed");
  return data;
}

inline Bytes RandomBytes(std::mt19937& rng, size_t n) {
  Bytes b(n);
  for (auto& x : b) x = static_cast<std::uint8_t>(rng());
  return b;
}

inline Bytes Pbkdf2(std::string_view passPhrase, const Bytes& salt) {
  Bytes key(32);
  if (PKCS5_PBKDF2_HMAC_SHA1(passPhrase.data(), static_cast<int>(passPhrase.size()), salt.data(),
                             static_cast<int>(salt.size()), 1000, 32, key.data()) != 1)
    throw std::runtime_error("PBKDF2 failed");
  return key;
}

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

inline std::string Base64(const Bytes& in) {
  std::string out;
  for (size_t i = 0; i < in.size(); i += 3) {
    // Missing bytes count as zero bits: a lone 0x4D gives v = 0x4D0000, indexes 19 and 16, and so
    // "TQ==".
    std::uint32_t v = in[i] << 16;
    if (i + 1 < in.size()) v |= in[i + 1] << 8;
    if (i + 2 < in.size()) v |= in[i + 2];
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += i + 1 < in.size() ? kAlphabet[(v >> 6) & 63] : '=';
    out += i + 2 < in.size() ? kAlphabet[v & 63] : '=';
  }
  return out;
}

inline std::optional<Bytes> Unbase64(std::string_view in) {
  if (in.size() % 4 != 0) return std::nullopt;
  Bytes out;
  std::uint32_t v = 0;
  int bits = 0;
  for (char c : in) {
    if (c == '=') break;
    const char* p = std::char_traits<char>::find(kAlphabet, 64, c);
    if (!p) return std::nullopt;
    // Old bits may fall off the top of v, since only the low bits are still needed. For "TQ", v
    // becomes 19 * 64 + 16 = 1232 with 12 bits held; shifting right by 4 gives back 0x4D.
    v = (v << 6) | static_cast<std::uint32_t>(p - kAlphabet);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<std::uint8_t>(v >> bits));
    }
  }
  return out;
}

// The whole save-file format: Base64(salt ‖ iv ‖ Rijndael-256-CBC(PKCS #7(text))).
inline std::string Encrypt(std::string_view text, std::string_view passPhrase, std::mt19937& rng) {
  Bytes salt = RandomBytes(rng, 32), iv = RandomBytes(rng, 32);
  Bytes plain(text.begin(), text.end());
  // The pad is 1 to 32 and never 0: 5 bytes of text get 27 bytes of value 27, and 32 bytes get a
  // whole extra block. The last byte therefore always tells how much to strip.
  size_t pad = 32 - plain.size() % 32;
  plain.insert(plain.end(), pad, static_cast<std::uint8_t>(pad));
  Bytes cipher = Run("cbc", true, Pbkdf2(passPhrase, salt), &iv, plain);
  Bytes all = salt;
  all.insert(all.end(), iv.begin(), iv.end());
  all.insert(all.end(), cipher.begin(), cipher.end());
  return Base64(all);
}

inline std::optional<std::string> Decrypt(std::string_view base64, std::string_view passPhrase) {
  auto all = Unbase64(base64);
  // 96 is salt, iv and at least one cipher block, which also guarantees that plain is not empty
  // below.
  if (!all || all->size() < 96 || (all->size() - 64) % 32 != 0) return std::nullopt;
  Bytes salt(all->begin(), all->begin() + 32), iv(all->begin() + 32, all->begin() + 64);
  Bytes plain = Run("cbc", false, Pbkdf2(passPhrase, salt), &iv, Bytes(all->begin() + 64, all->end()));
  size_t pad = plain.back();
  // This range check must come before the loop, where a pad larger than plain would wrap the
  // unsigned start index.
  if (pad < 1 || pad > 32) return std::nullopt;
  for (size_t i = plain.size() - pad; i < plain.size(); ++i)
    if (plain[i] != pad) return std::nullopt;
  return std::string(plain.begin(), plain.end() - static_cast<std::ptrdiff_t>(pad));
}

}  // namespace mcrypt_reference
