#include "platform/files/DosAttributes.h"

#include <sys/xattr.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace platform::dosattrib {
namespace {
constexpr const char* kName = "user.DOSATTRIB";
}

uint32_t Read(const std::filesystem::path& hostPath) {
  char buffer[64];
  ssize_t n = ::getxattr(hostPath.c_str(), kName, buffer, sizeof buffer - 1);
  if (n <= 0) return 0;
  buffer[n] = '\0';
  // Text "0x22"; anything else (another server's binary form) reads as clear.
  if (n < 3 || buffer[0] != '0' || (buffer[1] != 'x' && buffer[1] != 'X')) return 0;
  char* end = nullptr;
  unsigned long bits = std::strtoul(buffer + 2, &end, 16);
  if (end == buffer + 2) return 0;
  return static_cast<uint32_t>(bits) & kKeptBits;
}

bool Write(const std::filesystem::path& hostPath, uint32_t bits) {
  bits &= kKeptBits;
  if (bits == 0) {
    if (::removexattr(hostPath.c_str(), kName) == 0 || errno == ENODATA) return true;
    return false;
  }
  char text[16];
  int n = std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(bits));
  // Kept with its NUL, as the servers that share this attribute write it.
  return ::setxattr(hostPath.c_str(), kName, text, static_cast<size_t>(n) + 1, 0) == 0;
}

}  // namespace platform::dosattrib
