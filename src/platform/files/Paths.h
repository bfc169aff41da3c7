// Windows paths on the machine's drives.
//
// "C:\Velmora\x.htm" (forward slashes accepted) maps to the host folder of its
// drive; every component resolves without regard to case, keeping the case of
// existing names and taking new ones as given. Names are Windows-1252 inside
// the program and UTF-8 on the host.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// The host path of a Windows path. Fails with 76 "Path not found" for an
// unknown drive or a relative path, 5 for a name the host cannot hold.
std::filesystem::path HostPath(std::string_view windowsPath);

// HostPath, and what stat(2) says of the host path, from what resolving
// already saw where it can: `error` is 0 and `st` filled, or the errno of
// the failed look.
struct HostEntry {
  std::filesystem::path path;
  int error = 0;
  struct stat st {};
};
HostEntry LookUpHostPath(std::string_view windowsPath);

// True when `windowsPath` resolves on the host to `windowsFolder` or to a
// place below it, links followed: a path that climbs out with ".." or
// through a link does not. False when either path does not resolve.
bool LiesWithin(std::string_view windowsPath, std::string_view windowsFolder);

// The Windows form of a host path: the drive with the longest matching root.
std::string WindowsPath(const std::filesystem::path& hostPath);

// The program's own folder in Windows form, without a trailing backslash
// even at a drive root ("C:"): the executable's folder, unless a test set it.
std::string ProgramFolder();
void SetProgramFolder(std::string_view windowsPath);

}  // namespace platform
