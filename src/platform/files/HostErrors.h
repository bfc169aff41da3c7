// The runtime failure a host error stands for, as the file routines report it.
#pragma once

#include <filesystem>

namespace platform::hosterrors {

// 53 "File not found" when the folder exists but the entry does not,
// 76 "Path not found" when the folder is missing, 61 "Disk full" when the
// disk, or the file-size limit the process runs under, takes no more bytes,
// 75 "Path/File access error" for everything else (access denied, a folder
// where a file was expected, a read-only file system, ...).
[[noreturn]] void RaiseForErrno(int error, const std::filesystem::path& hostPath);

}  // namespace platform::hosterrors
