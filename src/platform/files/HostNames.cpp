#include "platform/files/HostNames.h"

#include <dirent.h>
#include <sys/stat.h>

#include <vector>

#include "platform/runtime/Failure.h"
#include "platform/runtime/Text.h"

namespace platform::hostnames {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool Exists(const std::filesystem::path& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0;
}

}  // namespace

std::optional<std::string> WindowsName(const std::string& hostName) {
  bool exact = false;
  std::string name = AnsiOfUtf8(hostName, &exact);
  if (!exact) return std::nullopt;  // a host name outside the code page: not matchable
  return name;
}

std::string AnsiName(std::string_view hostName) { return AnsiOfUtf8(hostName); }

std::filesystem::path FindEntry(const std::filesystem::path& folder, std::string_view cp1252Name) {
  std::filesystem::path exact = folder / ToUtf8(cp1252Name);
  if (Exists(exact)) return exact;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return exact;
  std::filesystem::path found = exact;
  while (dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    std::optional<std::string> windowsName = WindowsName(name);
    if (windowsName && SameText(*windowsName, cp1252Name)) {
      found = folder / name;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

std::filesystem::path Resolve(const std::map<char, std::filesystem::path>& drives,
                              std::string_view windowsPath) {
  if (windowsPath.size() < 2 || windowsPath[1] != ':' ||
      (windowsPath.size() > 2 && !IsSeparator(windowsPath[2])))
    RaiseRuntimeFailure(kPathNotFound);
  char letter = UCase(windowsPath.substr(0, 1))[0];
  auto drive = drives.find(letter);
  if (drive == drives.end()) RaiseRuntimeFailure(kPathNotFound);

  std::vector<std::string> names;
  size_t i = 2;
  while (i < windowsPath.size()) {
    while (i < windowsPath.size() && IsSeparator(windowsPath[i])) ++i;
    size_t end = i;
    while (end < windowsPath.size() && !IsSeparator(windowsPath[end])) ++end;
    if (end > i) names.emplace_back(windowsPath.substr(i, end - i));
    i = end;
  }

  std::filesystem::path current = drive->second;
  std::vector<std::filesystem::path> trail;  // folders above `current`, for ".."
  for (const std::string& name : names) {
    if (name == ".") continue;
    if (name == "..") {
      if (!trail.empty()) {  // never above the drive's root, as on Windows
        current = trail.back();
        trail.pop_back();
      }
      continue;
    }
    if (name.find('\0') != std::string::npos) {
      throw Failure(kInvalidProcedureCall, "VELMORA",
                    RuntimeErrorDescription(kInvalidProcedureCall) +
                        ": a file name cannot hold the character 0");
    }
    trail.push_back(current);
    current = FindEntry(current, name);
  }
  return current;
}

}  // namespace platform::hostnames
