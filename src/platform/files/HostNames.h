// Resolution of Windows paths against a set of drives, shared by the machine
// (which must place its own folders before it is the current machine) and by
// HostPath.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace platform::hostnames {

// A host name read as Windows-1252, or nothing when the code page cannot
// hold it (such entries are invisible to case-insensitive matching).
std::optional<std::string> WindowsName(const std::string& hostName);

// A host name or text as the ANSI functions give it: Windows-1252, with '?'
// for each character the code page cannot hold. Never fails, so a name
// outside the code page is still listed and shown, though no path made from
// it leads back to the file.
std::string AnsiName(std::string_view hostName);

// Resolves `windowsPath` on `drives`: fails with 76 for a relative path, an
// unknown drive or a path of MAX_PATH characters or more (the one limit of
// every file call), 5 for a name the host cannot hold.
// What resolving learnt of the entry the path ends at, so that a caller
// need not look at it again.
struct LastEntry {
  bool known = false;   // false: nothing was learnt
  bool exists = false;  // known: whether it exists
  struct stat st {};    // known and existing: its lstat
};
// A path whose last name is most often new (the destination of a copy) is
// better looked up from its folder: a watched folder answers for the name
// without a look of its own, where a path that exists is one look cheaper
// taken whole.
enum class LastName { kMostlyExists, kMostlyNew };
std::filesystem::path Resolve(const std::map<char, std::filesystem::path>& drives,
                              std::string_view windowsPath, LastEntry* last = nullptr,
                              LastName lastName = LastName::kMostlyExists);

// The host path `windowsPath` names when every name in it is the host's as
// written: no look at the disk, so any thread may ask. Nothing for a path
// that Resolve would refuse, or that climbs with "." or "..".
std::optional<std::filesystem::path> AsWritten(const std::map<char, std::filesystem::path>& drives,
                                               std::string_view windowsPath);

// The entry of `folder` whose name equals `cp1252Name` without regard to
// case: the exact name when it exists, else the first entry that matches,
// else the name as given.
std::filesystem::path FindEntry(const std::filesystem::path& folder, std::string_view cp1252Name);

}  // namespace platform::hostnames
