// Login passwords as the catalogue keeps them: a salted slow hash
// (PBKDF2-HMAC-SHA256), never the password itself.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

struct PasswordHash {
  std::string salt;  // random bytes
  int32_t iterations = 0;
  std::string hash;  // derived bytes
};

// A new hash of `password` with a fresh random salt.
PasswordHash HashPassword(const std::string& password);

// Whether `password` gives `stored.hash` again; compares in constant time.
bool PasswordMatches(const std::string& password, const PasswordHash& stored);

// Lower-case hexadecimal SHA-256 of a host file's bytes; empty when the
// file cannot be read.
std::string FileSha256(const std::string& hostPath);

}  // namespace platform
