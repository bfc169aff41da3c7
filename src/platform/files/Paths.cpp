#include "platform/files/Paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "platform/files/HostNames.h"
#include "platform/files/MachinePlace.h"
#include "platform/runtime/Failure.h"
#include "platform/runtime/Text.h"

namespace platform {
namespace {

std::optional<std::string>& ProgramFolderOverride() {
  static std::optional<std::string> folder;
  return folder;
}

// Number of leading components `root` shares with `path` when it is a prefix
// of it (component by component), or -1.
int RootDepth(const std::filesystem::path& root, const std::filesystem::path& path) {
  auto r = root.begin();
  auto p = path.begin();
  int depth = 0;
  for (; r != root.end(); ++r, ++p, ++depth) {
    if (r->empty()) continue;  // a trailing separator of the root
    if (p == path.end() || *r != *p) return -1;
  }
  return depth;
}

// Callers always add a backslash before a file name, so the folder never
// ends in one, not even at a drive root ("C:" for "C:\"): a program in the
// root then names "C:\default.cfg", not "C:\\default.cfg".
std::string WithoutTrailingBackslash(std::string folder) {
  while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  return folder;
}

}  // namespace

std::filesystem::path HostPath(std::string_view windowsPath) {
  return hostnames::Resolve(MachinePlace::Current().Settings().drives, windowsPath);
}

HostEntry LookUpHostPath(std::string_view windowsPath) {
  hostnames::LastEntry last;
  HostEntry entry;
  entry.path = hostnames::Resolve(MachinePlace::Current().Settings().drives, windowsPath, &last);
  if (last.known && !last.exists) {
    entry.error = ENOENT;
  } else if (last.known && !S_ISLNK(last.st.st_mode)) {
    entry.st = last.st;  // not a link: what lstat saw is what stat would
  } else if (::stat(entry.path.c_str(), &entry.st) != 0) {
    entry.error = errno;
  }
  return entry;
}

bool LiesWithin(std::string_view windowsPath, std::string_view windowsFolder) {
  std::filesystem::path path, folder;
  try {
    path = HostPath(windowsPath);
    folder = HostPath(windowsFolder);
  } catch (const Failure&) {
    return false;
  }
  // The part that exists is read through its links; the rest as written.
  std::error_code error;
  path = std::filesystem::weakly_canonical(path, error);
  if (error) return false;
  folder = std::filesystem::weakly_canonical(folder, error);
  if (error) return false;
  return RootDepth(folder, path) >= 0;
}

std::string WindowsPath(const std::filesystem::path& hostPath) {
  std::filesystem::path path = std::filesystem::absolute(hostPath).lexically_normal();
  char bestLetter = 0;
  int bestDepth = -1;
  std::filesystem::path bestRoot;
  for (const auto& [letter, root] : MachinePlace::Current().Settings().drives) {
    std::filesystem::path normalRoot = std::filesystem::absolute(root).lexically_normal();
    int depth = RootDepth(normalRoot, path);
    if (depth > bestDepth) {
      bestDepth = depth;
      bestLetter = letter;
      bestRoot = normalRoot;
    }
  }
  if (bestDepth < 0) RaiseRuntimeFailure(kPathNotFound);
  std::string windows(1, bestLetter);
  windows += ':';
  std::filesystem::path rest = path.lexically_relative(bestRoot);
  bool any = false;
  for (const auto& part : rest) {
    if (part.empty() || part == ".") continue;
    windows += '\\';
    windows += FromUtf8(part.string());
    any = true;
  }
  if (!any) windows += '\\';
  return windows;
}

std::string ProgramFolder() {
  if (ProgramFolderOverride()) return *ProgramFolderOverride();
  std::error_code error;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) RaiseRuntimeFailure(kPathNotFound);
  return WithoutTrailingBackslash(WindowsPath(exe.parent_path()));
}

void SetProgramFolder(std::string_view windowsPath) {
  ProgramFolderOverride() = WithoutTrailingBackslash(std::string(windowsPath));
}

}  // namespace platform
