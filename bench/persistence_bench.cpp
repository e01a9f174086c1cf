// The encrypted save files: what one save costs next to its key derivation,
// and how our Rijndael-256 compares with OpenSSL's software AES-256.
//
// bench/run sets OPENSSL_ia32cap=~0x200000200000000 so that OpenSSL leaves its
// AES-NI code aside and the AES figure is its software path; the label of that
// benchmark says which path ran.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/persistence/PrefsMap.h"
#include "common/persistence/Rijndael256.h"
#include "common/persistence/StringCipher.h"

namespace {

using namespace Orvane::Common::PersistentStorage;

constexpr const char* kPass = "9e107d9d372bb6826bd81d3542a419d6";
constexpr size_t kMiB = 1 << 20;

// A wallet of about 1 KiB of JSON, as a player with a full inventory has.
std::string OneKiBMapText() {
  PrefsMap map;
  map.Set("coins", std::int32_t{123456});
  map.Set("tokari", std::int32_t{789});
  for (int i = 0; nlohmann::ordered_json(map).dump().size() < 1024; ++i) {
    map.Set("accessoryItem" + std::to_string(i), true);
    map.Set("Power" + std::to_string(i), std::int32_t{i});
  }
  return nlohmann::ordered_json(map).dump();
}

void BM_EncryptPayload1KiBMap(benchmark::State& state) {
  StringCipher cipher(kPass);
  const std::string text = OneKiBMapText();
  for (auto _ : state) benchmark::DoNotOptimize(cipher.EncryptPayload(text));
  state.SetLabel(std::to_string(text.size()) + " bytes of JSON");
}
BENCHMARK(BM_EncryptPayload1KiBMap);

void BM_Pbkdf2HmacSha1x1000(benchmark::State& state) {
  std::vector<std::uint8_t> salt(32, 7), key(32);
  for (auto _ : state) {
    PKCS5_PBKDF2_HMAC_SHA1(kPass, 32, salt.data(), 32, StringCipher::DerivationIterations, 32, key.data());
    benchmark::DoNotOptimize(key.data());
  }
}
BENCHMARK(BM_Pbkdf2HmacSha1x1000);

// The two above, alternated within each iteration so that a busy machine
// slows both alike; "ratio" is EncryptPayload's time over PBKDF2's.
void BM_EncryptPayloadOverKeyDerivation(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  StringCipher cipher(kPass);
  const std::string text = OneKiBMapText();
  std::vector<std::uint8_t> salt(32, 7), key(32);
  Clock::duration encrypt{}, derive{};
  for (auto _ : state) {
    auto t0 = Clock::now();
    benchmark::DoNotOptimize(cipher.EncryptPayload(text));
    auto t1 = Clock::now();
    PKCS5_PBKDF2_HMAC_SHA1(kPass, 32, salt.data(), 32, StringCipher::DerivationIterations, 32, key.data());
    benchmark::DoNotOptimize(key.data());
    auto t2 = Clock::now();
    encrypt += t1 - t0;
    derive += t2 - t1;
  }
  state.counters["ratio"] = static_cast<double>(encrypt.count()) / static_cast<double>(derive.count());
}
BENCHMARK(BM_EncryptPayloadOverKeyDerivation);

void BM_Rijndael256CbcEncrypt1MiB(benchmark::State& state) {
  std::vector<std::uint8_t> key(32, 1), iv(32, 2), plain(kMiB, 3);
  Rijndael256 cipher(std::span<const std::uint8_t, 32>(key.data(), 32));
  for (auto _ : state) {
    auto out = cipher.EncryptCbc(std::span<const std::uint8_t, 32>(iv.data(), 32), plain);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kMiB));
}
BENCHMARK(BM_Rijndael256CbcEncrypt1MiB);

void BM_Rijndael256CbcDecrypt1MiB(benchmark::State& state) {
  std::vector<std::uint8_t> key(32, 1), iv(32, 2), plain(kMiB, 3), back;
  Rijndael256 cipher(std::span<const std::uint8_t, 32>(key.data(), 32));
  auto encrypted = cipher.EncryptCbc(std::span<const std::uint8_t, 32>(iv.data(), 32), plain);
  for (auto _ : state) {
    cipher.DecryptCbc(std::span<const std::uint8_t, 32>(iv.data(), 32), encrypted, back);
    benchmark::DoNotOptimize(back.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kMiB));
}
BENCHMARK(BM_Rijndael256CbcDecrypt1MiB);

const char* AesPath() {
  const char* cap = std::getenv("OPENSSL_ia32cap");
  return cap && std::string(cap) == "~0x200000200000000" ? "software AES (AES-NI off)" : "AES-NI may be on";
}

// Same work as ours: PKCS #7 padding included, a fresh context per message.
void AesCbc(benchmark::State& state, bool encrypt) {
  std::vector<std::uint8_t> key(32, 1), iv(16, 2), in(kMiB, 3), out(kMiB + 32);
  if (!encrypt) {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int n = 0, m = 0;
    EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key.data(), iv.data());
    EVP_EncryptUpdate(ctx, out.data(), &n, in.data(), static_cast<int>(in.size()));
    EVP_EncryptFinal_ex(ctx, out.data() + n, &m);
    EVP_CIPHER_CTX_free(ctx);
    in.assign(out.begin(), out.begin() + n + m);
  }
  for (auto _ : state) {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int n = 0, m = 0;
    EVP_CipherInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0);
    EVP_CipherUpdate(ctx, out.data(), &n, in.data(), static_cast<int>(in.size()));
    EVP_CipherFinal_ex(ctx, out.data() + n, &m);
    EVP_CIPHER_CTX_free(ctx);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kMiB));
  state.SetLabel(AesPath());
}

void BM_OpenSslAes256CbcEncrypt1MiB(benchmark::State& state) { AesCbc(state, true); }
void BM_OpenSslAes256CbcDecrypt1MiB(benchmark::State& state) { AesCbc(state, false); }
BENCHMARK(BM_OpenSslAes256CbcEncrypt1MiB);
BENCHMARK(BM_OpenSslAes256CbcDecrypt1MiB);

}  // namespace

BENCHMARK_MAIN();
