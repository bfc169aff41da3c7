// The runtime failure a host error stands for, as the file routines report it.
#pragma once

#include <cstdint>
#include <filesystem>

#include "platform/win32/Types.h"

namespace platform::hosterrors {

// A refused access (EACCES, EPERM: no permission, an immutable file) reads
// as Windows' own error 5, ERROR_ACCESS_DENIED, with Windows' own text,
// wherever the machine answers for a host error: a person who may not open
// a folder reads that, not that the folder is missing.
inline constexpr int32_t kAccessDenied = ERROR_ACCESS_DENIED;
inline constexpr char kAccessDeniedText[] = "Access is denied.";

bool IsRefusedAccess(int error);

[[noreturn]] void RaiseAccessDenied();

// 53 "File not found" when the folder exists but the entry does not,
// 76 "Path not found" when the folder is missing, 61 "Disk full" when the
// disk, or the file-size limit the process runs under, takes no more bytes,
// 5 "Access is denied." for a refused access, 75 "Path/File access error"
// for everything else (a folder where a file was expected, a read-only file
// system, ...).
[[noreturn]] void RaiseForErrno(int error, const std::filesystem::path& hostPath);

// The Windows error of a folder that cannot be opened for a search:
// ERROR_ACCESS_DENIED for a refused access, else ERROR_PATH_NOT_FOUND.
DWORD SearchErrorForErrno(int error);

}  // namespace platform::hosterrors
