/*
 * Derives and checks login password hashes with PBKDF2-HMAC-SHA256 through OpenSSL, and hashes
 * whole host files with SHA-256. HashPassword and PasswordMatches share Derive, so a stored hash
 * is checked with its own salt and iteration count rather than the current constant.
 */
#include "platform/sqlserver/PasswordHash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <fstream>
#include <memory>
#include <stdexcept>
#include <vector>

namespace platform {

namespace {
// Slow enough that a stolen catalogue does not give its passwords away
// cheaply; a connection costs two of these.
constexpr int32_t kIterations = 310000;
// The 32-byte output equals SHA-256's digest size, and PasswordMatches refuses any stored hash of
// another length.
constexpr size_t kSaltBytes = 16;
constexpr size_t kHashBytes = 32;

std::string Derive(const std::string& password, const std::string& salt, int32_t iterations) {
  std::string out(kHashBytes, '\0');
  // Sizes are narrowed to int for OpenSSL; a failure throws rather than returning a zero-filled
  // buffer.
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                        reinterpret_cast<const unsigned char*>(salt.data()),
                        static_cast<int>(salt.size()), iterations, EVP_sha256(),
                        static_cast<int>(out.size()),
                        reinterpret_cast<unsigned char*>(out.data())) != 1) {
    throw std::runtime_error("PKCS5_PBKDF2_HMAC failed");
  }
  return out;
}
}  // namespace

PasswordHash HashPassword(const std::string& password) {
  PasswordHash result;
  result.salt.assign(kSaltBytes, '\0');
  // A salt that could not be filled from the random source throws instead of being stored.
  if (RAND_bytes(reinterpret_cast<unsigned char*>(result.salt.data()),
                 static_cast<int>(result.salt.size())) != 1) {
    throw std::runtime_error("RAND_bytes failed");
  }
  result.iterations = kIterations;
  result.hash = Derive(password, result.salt, result.iterations);
  return result;
}

bool PasswordMatches(const std::string& password, const PasswordHash& stored) {
  // A record with no positive iteration count or a hash of the wrong length never matches, and
  // nothing is derived for it.
  if (stored.iterations <= 0 || stored.hash.size() != kHashBytes) return false;
  const std::string candidate = Derive(password, stored.salt, stored.iterations);
  // CRYPTO_memcmp takes the same time wherever the 32 bytes differ.
  return CRYPTO_memcmp(candidate.data(), stored.hash.data(), kHashBytes) == 0;
}

std::string FileSha256(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  // An unopenable file gives the empty string that callers read as unreadable.
  if (!in) return {};
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(),
                                                               &EVP_MD_CTX_free);
  EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr);
  std::vector<char> buffer(1 << 16);
  // The final short read sets the stream's failure state, but gcount still counts its bytes, so
  // they are hashed before the loop ends.
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    if (in.gcount() > 0) EVP_DigestUpdate(ctx.get(), buffer.data(), static_cast<size_t>(in.gcount()));
  }
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_DigestFinal_ex(ctx.get(), digest, &length);
  static const char* hex = "0123456789abcdef";
  std::string result;
  for (unsigned int i = 0; i < length; ++i) {
    // Each byte becomes two digits, high half first: 0x3a gives "3a", so SHA-256's 32 bytes give
    // 64 characters.
    result += hex[digest[i] >> 4];
    result += hex[digest[i] & 15];
  }
  return result;
}

}  // namespace platform
