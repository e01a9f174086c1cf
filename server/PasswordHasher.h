#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace server {

// Argon2id cost settings (memory in KiB).
struct PasswordHashing {
  uint32_t timeCost = 2;
  uint32_t memoryKib = 19456;
  uint32_t parallelism = 1;
};

// Argon2id password hashes in their standard encoded form ($argon2id$v=19$...),
// which carries salt and cost, so hashes made under older settings still verify.
class PasswordHasher {
 public:
  explicit PasswordHasher(PasswordHashing settings);

  std::string Hash(std::string_view password) const;
  bool Verify(const std::string& encoded, std::string_view password) const;
  // Spends the time of one verification. Used when there is no account to
  // check, so that the answer's timing does not tell whether one exists.
  void VerifyNothing(std::string_view password) const;

 private:
  PasswordHashing settings_;
  std::string dummyHash_;
};

}  // namespace server
