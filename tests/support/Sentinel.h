// Buffers filled with a sentinel before a machine call writes into them, so a
// test sees whether the call wrote past the size it reports.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>

inline constexpr unsigned char kSentinel = 0xbd;

inline void FillWithSentinel(void* buffer, size_t size) { std::memset(buffer, kSentinel, size); }

// True when bytes [from, to) of `buffer` still hold the sentinel.
inline bool SentinelFrom(const void* buffer, size_t from, size_t to) {
  const auto* bytes = static_cast<const unsigned char*>(buffer);
  return from > to || std::all_of(bytes + from, bytes + to, [](unsigned char b) { return b == kSentinel; });
}
