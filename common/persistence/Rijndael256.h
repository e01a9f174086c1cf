#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace Orvane::Common::PersistentStorage {

// Rijndael with a 256-bit block and a 256-bit key (Nb = 8, Nk = 8, 14 rounds,
// rows shifted by 0, 1, 3 and 4 columns). The encrypted save files use this
// block size, which AES does not have, so no library we trust offers it and we
// keep our own. Table-driven: four 1 KiB tables per direction.
//
// CBC with PKCS #7 padding sits on top, as the save-file format needs it.
class Rijndael256 {
 public:
  static constexpr size_t BlockSize = 32;
  static constexpr size_t KeySize = 32;
  static constexpr int Rounds = 14;

  using Block = std::array<std::uint8_t, BlockSize>;

  explicit Rijndael256(std::span<const std::uint8_t, KeySize> key);
  // The round keys are wiped when the cipher goes away.
  ~Rijndael256();
  Rijndael256(const Rijndael256&) = delete;
  Rijndael256& operator=(const Rijndael256&) = delete;

  // One block; in and out may be the same buffer.
  void EncryptBlock(const std::uint8_t* in, std::uint8_t* out) const;
  void DecryptBlock(const std::uint8_t* in, std::uint8_t* out) const;

  // PKCS #7 pads plain to a multiple of 32 bytes (a whole block of padding
  // when it already is one) and encrypts it in CBC mode.
  std::vector<std::uint8_t> EncryptCbc(std::span<const std::uint8_t, BlockSize> iv,
                                       std::span<const std::uint8_t> plain) const;
  // The inverse. False (plain emptied) when the length is not a positive
  // multiple of 32 or the padding is not well formed, which is what a wrong
  // key or a damaged text gives almost always.
  bool DecryptCbc(std::span<const std::uint8_t, BlockSize> iv, std::span<const std::uint8_t> cipher,
                  std::vector<std::uint8_t>& plain) const;

 private:
  static constexpr size_t RoundKeyWords = 8 * (Rounds + 1);
  std::uint32_t encryptKeys_[RoundKeyWords];
  std::uint32_t decryptKeys_[RoundKeyWords];
};

}  // namespace Orvane::Common::PersistentStorage
