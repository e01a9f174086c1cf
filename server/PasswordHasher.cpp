/*
 * Makes and checks Argon2id password hashes with one set of cost settings. The constructor also
 * hashes a random password, which VerifyNothing later checks against when there is no real hash.
 */
#include "server/PasswordHasher.h"

#include <argon2.h>

#include <stdexcept>
#include <vector>

#include "server/Crypto.h"

namespace server {

namespace {
constexpr size_t kSaltBytes = 16;
constexpr size_t kHashBytes = 32;
}  // namespace

PasswordHasher::PasswordHasher(PasswordHashing settings) : settings_(settings) {
  // Made with the same settings as new hashes, so checking it costs as much as checking one of
  // those.
  dummyHash_ = Hash(Crypto::Hex(Crypto::RandomBytes(16)));
}

std::string PasswordHasher::Hash(std::string_view password) const {
  const std::string salt = Crypto::RandomBytes(kSaltBytes);
  std::vector<char> encoded(argon2_encodedlen(settings_.timeCost, settings_.memoryKib, settings_.parallelism,
                                              kSaltBytes, kHashBytes, Argon2_id) +
                            1);
  int rc = argon2id_hash_encoded(settings_.timeCost, settings_.memoryKib, settings_.parallelism, password.data(),
                                 password.size(), salt.data(), salt.size(), kHashBytes, encoded.data(), encoded.size());
  if (rc != ARGON2_OK) throw std::runtime_error(std::string("Argon2id hashing failed: ") + argon2_error_message(rc));
  // Copies up to the terminating zero, leaving out spare buffer space.
  return std::string(encoded.data());
}

bool PasswordHasher::Verify(const std::string& encoded, std::string_view password) const {
  // A malformed hash also gives false, just like a wrong password.
  return argon2id_verify(encoded.c_str(), password.data(), password.size()) == ARGON2_OK;
}

void PasswordHasher::VerifyNothing(std::string_view password) const { (void)Verify(dummyHash_, password); }

}  // namespace server
