#include "platform/files/DosAttributes.h"

#include <sys/xattr.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace platform::dosattrib {
namespace {

constexpr const char* kName = "user.DOSATTRIB";

// The kept bits of the attribute's value, `n` bytes of `buffer` (n <= 0:
// none). Text "0x22"; anything else (another server's binary form) reads as
// clear.
uint32_t Parse(char* buffer, ssize_t n) {
  if (n <= 0) return 0;
  buffer[n] = '\0';
  if (n < 3 || buffer[0] != '0' || (buffer[1] != 'x' && buffer[1] != 'X')) return 0;
  char* end = nullptr;
  unsigned long bits = std::strtoul(buffer + 2, &end, 16);
  if (end == buffer + 2) return 0;
  return static_cast<uint32_t>(bits) & kKeptBits;
}

// The value stored for `bits` (kept bits only, not 0), with its NUL, as the
// servers that share this attribute write it; its length.
int Format(uint32_t bits, char (&text)[16]) {
  return std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(bits)) + 1;
}

}  // namespace

uint32_t Read(const std::filesystem::path& hostPath) {
  char buffer[64];
  return Parse(buffer, ::getxattr(hostPath.c_str(), kName, buffer, sizeof buffer - 1));
}

uint32_t Read(int fd) {
  char buffer[64];
  return Parse(buffer, ::fgetxattr(fd, kName, buffer, sizeof buffer - 1));
}

bool Write(const std::filesystem::path& hostPath, uint32_t bits) {
  bits &= kKeptBits;
  if (bits == 0) {
    if (::removexattr(hostPath.c_str(), kName) == 0 || errno == ENODATA) return true;
    return false;
  }
  char text[16];
  const int n = Format(bits, text);
  return ::setxattr(hostPath.c_str(), kName, text, static_cast<size_t>(n), 0) == 0;
}

bool Write(int fd, uint32_t bits) {
  bits &= kKeptBits;
  if (bits == 0) {
    if (::fremovexattr(fd, kName) == 0 || errno == ENODATA) return true;
    return false;
  }
  char text[16];
  const int n = Format(bits, text);
  return ::fsetxattr(fd, kName, text, static_cast<size_t>(n), 0) == 0;
}

}  // namespace platform::dosattrib
