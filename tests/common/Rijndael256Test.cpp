/*
 * Compares the game's 256-bit block cipher with libmcrypt, first block by block and then as CBC
 * over padded data, and finally checks which ciphertexts decryption refuses. The random generators
 * have fixed seeds, so a failing round comes back with the same key and data.
 */
#include "common/persistence/Rijndael256.h"

#include <gtest/gtest.h>

#include "tests/common/McryptReference.h"

namespace {

using Orvane::Common::PersistentStorage::Rijndael256;
using mcrypt_reference::Bytes;

// The fixed-size span reads exactly 32 bytes without checking, so the vector must hold at least
// that many; it also carries the iv, and the vector must outlive it.
std::span<const std::uint8_t, 32> Key(const Bytes& b) { return std::span<const std::uint8_t, 32>(b.data(), 32); }

TEST(Rijndael256Test, BlocksAgreeWithLibmcryptOnRandomKeysAndBlocks) {
  std::mt19937 rng(20240604);
  for (int round = 0; round < 200; ++round) {
    Bytes key = mcrypt_reference::RandomBytes(rng, 32);
    Bytes plain = mcrypt_reference::RandomBytes(rng, 32);
    Bytes expected = mcrypt_reference::Run("ecb", true, key, nullptr, plain);

    Rijndael256 cipher(Key(key));
    Bytes out(32), back(32);
    cipher.EncryptBlock(plain.data(), out.data());
    ASSERT_EQ(out, expected) << "round " << round;
    cipher.DecryptBlock(out.data(), back.data());
    ASSERT_EQ(back, plain) << "round " << round;
  }
}

TEST(Rijndael256Test, CbcWithPaddingAgreesWithLibmcrypt) {
  std::mt19937 rng(7);
  for (size_t length : {0u, 1u, 31u, 32u, 33u, 64u, 1000u}) {
    SCOPED_TRACE(length);
    Bytes key = mcrypt_reference::RandomBytes(rng, 32), iv = mcrypt_reference::RandomBytes(rng, 32);
    Bytes plain = mcrypt_reference::RandomBytes(rng, length);
    Bytes padded = plain;
    // Padding is added even to whole blocks: 31 bytes get 1, 33 get 31, and 0 or 32 get a full
    // block of 32.
    size_t pad = 32 - length % 32;
    padded.insert(padded.end(), pad, static_cast<std::uint8_t>(pad));

    Rijndael256 cipher(Key(key));
    Bytes out = cipher.EncryptCbc(Key(iv), plain);
    EXPECT_EQ(out, mcrypt_reference::Run("cbc", true, key, &iv, padded));

    Bytes back;
    ASSERT_TRUE(cipher.DecryptCbc(Key(iv), out, back));
    EXPECT_EQ(back, plain);
  }
}

TEST(Rijndael256Test, DecryptRejectsBadLengthsAndPadding) {
  std::mt19937 rng(11);
  Bytes key = mcrypt_reference::RandomBytes(rng, 32), iv(32, 0);
  Rijndael256 cipher(Key(key));

  // A single block whose decrypted last bytes are chosen: (last byte, byte before it).
  struct Case {
    std::uint8_t last, before;
    bool valid;
  };
  for (Case c : {Case{0, 0, false}, Case{33, 33, false}, Case{2, 7, false}, Case{2, 2, true}, Case{1, 9, true}}) {
    SCOPED_TRACE(int{c.last});
    Bytes block = mcrypt_reference::RandomBytes(rng, 32);
    block[31] = c.last;
    block[30] = c.before;
    cipher.EncryptBlock(block.data(), block.data());  // iv is zero, so this is CBC
    // Filled beforehand, so the check below shows that a refused decryption empties the output.
    Bytes plain{1, 2, 3};
    EXPECT_EQ(cipher.DecryptCbc(Key(iv), block, plain), c.valid);
    if (!c.valid) {
      EXPECT_TRUE(plain.empty());
    }
  }

  Bytes plain;
  // No bytes at all is refused too, since even an empty text encrypts to one full block of
  // padding.
  for (size_t length : {0u, 31u, 33u}) {
    EXPECT_FALSE(cipher.DecryptCbc(Key(iv), Bytes(length, 0), plain)) << length;
  }
}

}  // namespace
