// Hidden, system and archive bits of a host file, kept in the extended
// attribute user.DOSATTRIB as other Windows-compatible file servers on Linux
// keep them ("0x22" style text).
#pragma once

#include <cstdint>
#include <filesystem>

namespace platform::dosattrib {

inline constexpr uint32_t kKeptBits = 0x02 | 0x04 | 0x20;  // hidden, system, archive

// The kept bits; 0 where the file system has no extended attributes.
uint32_t Read(const std::filesystem::path& hostPath);
// Stores the kept bits of `bits`; false when the file system cannot keep them.
bool Write(const std::filesystem::path& hostPath, uint32_t bits);
// The same on an open file: no name is looked up again.
uint32_t Read(int fd);
bool Write(int fd, uint32_t bits);

}  // namespace platform::dosattrib
