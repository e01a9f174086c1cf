/*
 * Encrypts and decrypts with Rijndael using a 256-bit key and a 256-bit block, so its output
 * differs from AES, whose block is 128 bits. The lookup tables are built at compile time, and the
 * constructor expands the key into one schedule per direction. The block functions only read those
 * schedules, and the CBC functions call them block by block, adding or checking the padding.
 * Decryption needs the same key and IV as encryption.
 */
#include "common/persistence/Rijndael256.h"

#include <openssl/crypto.h>

namespace Orvane::Common::PersistentStorage {

namespace {

using u8 = std::uint8_t;
using u32 = std::uint32_t;

constexpr u8 Rotl8(u8 x, int n) { return static_cast<u8>((x << n) | (x >> (8 - n))); }
// Doubles x in the cipher's finite field: 0xae shifts to 0x15c, the cast keeps 0x5c, and XOR with
// 0x1b gives 0x47.
constexpr u8 XTime(u8 x) { return static_cast<u8>((x << 1) ^ ((x & 0x80) ? 0x1b : 0)); }
// Shift-and-add with XOR as the addition: Mul(0x57, 3) is 0x57 ^ 0xae = 0xf9.
constexpr u8 Mul(u8 a, u8 b) {
  u8 r = 0;
  while (b) {
    if (b & 1) r ^= a;
    a = XTime(a);
    b >>= 1;
  }
  return r;
}
constexpr u32 Word(u8 b0, u8 b1, u8 b2, u8 b3) {
  return (u32{b0} << 24) | (u32{b1} << 16) | (u32{b2} << 8) | u32{b3};
}
constexpr u32 Ror8(u32 w) { return (w >> 8) | (w << 24); }

// Byte 0 of a column is its most significant byte, so a column word reads
// rows 0..3 from the top.
struct Tables {
  u8 sbox[256] = {};
  u8 inverseSbox[256] = {};
  u32 te[4][256] = {};
  u32 td[4][256] = {};
  u8 rcon[16] = {};
};

constexpr Tables MakeTables() {
  Tables t;
  // Walk the multiplicative group with generator 3: p runs over x * 3^k and q
  // over its inverse, which gives the S-box without a search.
  u8 p = 1, q = 1;
  do {
    // Multiplies p by 3 while the next four lines divide q by 3, so p * q stays 1. The first step
    // gives p = 3 and q = 0xf6, and from them sbox[3] = 0x7b.
    p = static_cast<u8>(p ^ XTime(p));
    q = static_cast<u8>(q ^ (q << 1));
    q = static_cast<u8>(q ^ (q << 2));
    q = static_cast<u8>(q ^ (q << 4));
    if (q & 0x80) q ^= 0x09;
    u8 x = static_cast<u8>(q ^ Rotl8(q, 1) ^ Rotl8(q, 2) ^ Rotl8(q, 3) ^ Rotl8(q, 4));
    t.sbox[p] = x ^ 0x63;
  } while (p != 1);
  // Zero has no inverse and the walk never reaches it, so its entry is set by hand.
  t.sbox[0] = 0x63;
  for (int i = 0; i < 256; ++i) t.inverseSbox[t.sbox[i]] = static_cast<u8>(i);

  for (int i = 0; i < 256; ++i) {
    u8 s = t.sbox[i];
    // One entry joins the S-box with a MixColumns column: for i = 0, s is 0x63 and the word is
    // 0xc66363a5. The other three tables are this one rotated a byte at a time, one for each row.
    u32 e = Word(Mul(s, 2), s, s, Mul(s, 3));
    u8 v = t.inverseSbox[i];
    u32 d = Word(Mul(v, 14), Mul(v, 9), Mul(v, 13), Mul(v, 11));
    for (int k = 0; k < 4; ++k) {
      t.te[k][i] = e;
      t.td[k][i] = d;
      e = Ror8(e);
      d = Ror8(d);
    }
  }
  u8 rc = 1;
  for (int i = 1; i < 16; ++i) {
    // Entry 0 stays unused, since the key schedule first asks for i / nk = 1.
    t.rcon[i] = rc;
    rc = XTime(rc);
  }
  return t;
}

constexpr Tables T = MakeTables();

constexpr u32 SubWord(u32 w) {
  return Word(T.sbox[w >> 24], T.sbox[(w >> 16) & 0xff], T.sbox[(w >> 8) & 0xff], T.sbox[w & 0xff]);
}

// Assembles bytes by shifting, so the result does not depend on the machine's byte order.
inline u32 Load(const u8* p) { return Word(p[0], p[1], p[2], p[3]); }
inline void Store(u8* p, u32 w) {
  p[0] = static_cast<u8>(w >> 24);
  p[1] = static_cast<u8>(w >> 16);
  p[2] = static_cast<u8>(w >> 8);
  p[3] = static_cast<u8>(w);
}

// One full round. The 256-bit block shifts rows 1, 2 and 3 left by 1, 3 and
// 4 columns, so output column c gathers row r from input column c + shift(r);
// decryption gathers from c - shift(r). Named words rather than arrays keep
// the state in registers.
#define GD_ENC(o, a, b, c, d, k) \
  o = T.te[0][a >> 24] ^ T.te[1][(b >> 16) & 0xff] ^ T.te[2][(c >> 8) & 0xff] ^ T.te[3][d & 0xff] ^ rk[k]
// Uses the rk in scope where it is expanded. The o and i names must differ, because each input
// word feeds four outputs.
#define GD_ENC_ROUND(o, i)                     \
  GD_ENC(o##0, i##0, i##1, i##3, i##4, 0);     \
  GD_ENC(o##1, i##1, i##2, i##4, i##5, 1);     \
  GD_ENC(o##2, i##2, i##3, i##5, i##6, 2);     \
  GD_ENC(o##3, i##3, i##4, i##6, i##7, 3);     \
  GD_ENC(o##4, i##4, i##5, i##7, i##0, 4);     \
  GD_ENC(o##5, i##5, i##6, i##0, i##1, 5);     \
  GD_ENC(o##6, i##6, i##7, i##1, i##2, 6);     \
  GD_ENC(o##7, i##7, i##0, i##2, i##3, 7)
#define GD_DEC(o, a, b, c, d, k) \
  o = T.td[0][a >> 24] ^ T.td[1][(b >> 16) & 0xff] ^ T.td[2][(c >> 8) & 0xff] ^ T.td[3][d & 0xff] ^ rk[k]
// Column offsets run the other way: output 0 reads columns 0, 7, 5 and 4, which are 0, -1, -3 and
// -4 modulo 8.
#define GD_DEC_ROUND(o, i)                     \
  GD_DEC(o##0, i##0, i##7, i##5, i##4, 0);     \
  GD_DEC(o##1, i##1, i##0, i##6, i##5, 1);     \
  GD_DEC(o##2, i##2, i##1, i##7, i##6, 2);     \
  GD_DEC(o##3, i##3, i##2, i##0, i##7, 3);     \
  GD_DEC(o##4, i##4, i##3, i##1, i##0, 4);     \
  GD_DEC(o##5, i##5, i##4, i##2, i##1, 5);     \
  GD_DEC(o##6, i##6, i##5, i##3, i##2, 6);     \
  GD_DEC(o##7, i##7, i##6, i##4, i##3, 7)

}  // namespace

Rijndael256::Rijndael256(std::span<const std::uint8_t, KeySize> key) {
  constexpr int nk = 8;
  for (int i = 0; i < nk; ++i) encryptKeys_[i] = Load(key.data() + 4 * i);
  for (size_t i = nk; i < RoundKeyWords; ++i) {
    u32 temp = encryptKeys_[i - 1];
    if (i % nk == 0) {
      temp = SubWord((temp << 8) | (temp >> 24)) ^ (u32{T.rcon[i / nk]} << 24);
    } else if (i % nk == 4) {
      // Rijndael adds this extra substitution for keys longer than six words; leaving it out would
      // change the later round keys.
      temp = SubWord(temp);
    }
    encryptKeys_[i] = encryptKeys_[i - nk] ^ temp;
  }

  // Equivalent inverse cipher: round keys in reverse order, the inner ones
  // passed through InvMixColumns so decryption can use the same table shape.
  for (int r = 0; r <= Rounds; ++r) {
    for (int c = 0; c < 8; ++c) decryptKeys_[8 * r + c] = encryptKeys_[8 * (Rounds - r) + c];
  }
  // Skips the first and last round keys, which are not next to an InvMixColumns step.
  for (size_t i = 8; i < 8 * Rounds; ++i) {
    u32 w = decryptKeys_[i];
    // The td tables already contain the inverse S-box, so passing each byte through sbox first
    // cancels it and leaves InvMixColumns alone.
    decryptKeys_[i] = T.td[0][T.sbox[w >> 24]] ^ T.td[1][T.sbox[(w >> 16) & 0xff]] ^
                      T.td[2][T.sbox[(w >> 8) & 0xff]] ^ T.td[3][T.sbox[w & 0xff]];
  }
}

Rijndael256::~Rijndael256() {
  // A plain memset on an object about to die may be optimised away; OPENSSL_cleanse is not.
  OPENSSL_cleanse(encryptKeys_, sizeof encryptKeys_);
  OPENSSL_cleanse(decryptKeys_, sizeof decryptKeys_);
}

// All of in is loaded before anything is stored, so in and out may be the same block, as
// EncryptCbc needs.
void Rijndael256::EncryptBlock(const std::uint8_t* in, std::uint8_t* out) const {
  const u32* rk = encryptKeys_;
  u32 s0 = Load(in) ^ rk[0], s1 = Load(in + 4) ^ rk[1], s2 = Load(in + 8) ^ rk[2], s3 = Load(in + 12) ^ rk[3];
  u32 s4 = Load(in + 16) ^ rk[4], s5 = Load(in + 20) ^ rk[5], s6 = Load(in + 24) ^ rk[6], s7 = Load(in + 28) ^ rk[7];
  u32 t0, t1, t2, t3, t4, t5, t6, t7;
  // Rounds 1..13 in pairs (s -> t -> s), the last one odd.
  for (int r = 1; r < Rounds - 1; r += 2) {
    rk += 8;
    GD_ENC_ROUND(t, s);
    rk += 8;
    GD_ENC_ROUND(s, t);
  }
  rk += 8;
  GD_ENC_ROUND(t, s);
  rk += 8;
  const u32 w[8] = {t0, t1, t2, t3, t4, t5, t6, t7};
  for (int c = 0; c < 8; ++c) {
    // The last round has no MixColumns, hence the bare S-box. The mask wraps the columns: c = 7
    // reads 7, 0, 2 and 3.
    u32 v = Word(T.sbox[w[c] >> 24], T.sbox[(w[(c + 1) & 7] >> 16) & 0xff], T.sbox[(w[(c + 3) & 7] >> 8) & 0xff],
                 T.sbox[w[(c + 4) & 7] & 0xff]);
    Store(out + 4 * c, v ^ rk[c]);
  }
}

void Rijndael256::DecryptBlock(const std::uint8_t* in, std::uint8_t* out) const {
  const u32* rk = decryptKeys_;
  u32 s0 = Load(in) ^ rk[0], s1 = Load(in + 4) ^ rk[1], s2 = Load(in + 8) ^ rk[2], s3 = Load(in + 12) ^ rk[3];
  u32 s4 = Load(in + 16) ^ rk[4], s5 = Load(in + 20) ^ rk[5], s6 = Load(in + 24) ^ rk[6], s7 = Load(in + 28) ^ rk[7];
  u32 t0, t1, t2, t3, t4, t5, t6, t7;
  // With 14 rounds the loop makes six passes for rounds 1 to 12; round 13 follows it and leaves
  // the state in t.
  for (int r = 1; r < Rounds - 1; r += 2) {
    rk += 8;
    GD_DEC_ROUND(t, s);
    rk += 8;
    GD_DEC_ROUND(s, t);
  }
  rk += 8;
  GD_DEC_ROUND(t, s);
  rk += 8;
  const u32 w[8] = {t0, t1, t2, t3, t4, t5, t6, t7};
  for (int c = 0; c < 8; ++c) {
    // Adding 7, 5 and 4 under the mask is the same as subtracting 1, 3 and 4.
    u32 v = Word(T.inverseSbox[w[c] >> 24], T.inverseSbox[(w[(c + 7) & 7] >> 16) & 0xff],
                 T.inverseSbox[(w[(c + 5) & 7] >> 8) & 0xff], T.inverseSbox[w[(c + 4) & 7] & 0xff]);
    Store(out + 4 * c, v ^ rk[c]);
  }
}

std::vector<std::uint8_t> Rijndael256::EncryptCbc(std::span<const std::uint8_t, BlockSize> iv,
                                                  std::span<const std::uint8_t> plain) const {
  // Padding is always added so that it can be removed without doubt: 5 bytes get 27 more, 32 bytes
  // get another 32, and empty input becomes one full block.
  const size_t pad = BlockSize - plain.size() % BlockSize;
  std::vector<std::uint8_t> out(plain.size() + pad);
  std::copy(plain.begin(), plain.end(), out.begin());
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(plain.size()), out.end(), static_cast<u8>(pad));

  const u8* chain = iv.data();
  for (size_t off = 0; off < out.size(); off += BlockSize) {
    u8* block = out.data() + off;
    for (size_t i = 0; i < BlockSize; ++i) block[i] ^= chain[i];
    EncryptBlock(block, block);
    // Points into out, which must not be resized during the loop.
    chain = block;
  }
  return out;
}

bool Rijndael256::DecryptCbc(std::span<const std::uint8_t, BlockSize> iv, std::span<const std::uint8_t> cipher,
                             std::vector<std::uint8_t>& plain) const {
  // Cleared before cipher is read, so cipher must not be a view of plain.
  plain.clear();
  if (cipher.empty() || cipher.size() % BlockSize != 0) return false;
  plain.resize(cipher.size());
  const u8* chain = iv.data();
  for (size_t off = 0; off < cipher.size(); off += BlockSize) {
    u8* block = plain.data() + off;
    // Decrypts into a separate buffer because the XOR for the next block needs this cipher block
    // unchanged.
    DecryptBlock(cipher.data() + off, block);
    for (size_t i = 0; i < BlockSize; ++i) block[i] ^= chain[i];
    chain = cipher.data() + off;
  }
  const u8 pad = plain.back();
  // The range is checked first, because a pad larger than the data would make the loop's start
  // index wrap round.
  bool ok = pad >= 1 && pad <= BlockSize;
  if (ok) {
    for (size_t i = plain.size() - pad; i < plain.size(); ++i) ok = ok && plain[i] == pad;
  }
  if (!ok) {
    // clear() alone would leave the decrypted bytes in the vector's memory.
    OPENSSL_cleanse(plain.data(), plain.size());
    plain.clear();
    return false;
  }
  // A pad of 32 on a single block leaves an empty text, which still counts as success.
  plain.resize(plain.size() - pad);
  return true;
}

}  // namespace Orvane::Common::PersistentStorage
