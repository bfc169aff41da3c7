/*
 * Keeps the hive file whole across processes and crashes. Read and Update each hold a flock on a
 * ".lock" file beside the hive, shared for a read and exclusive for a change. Load parses the file
 * or, when it is absent, returns the seed without writing it. Replace formats the tree into a file
 * named by pid and counter, flushes it, renames it over the hive and flushes the folder. Every
 * failure leaves as a HiveError carrying a registry result code.
 */
#include "platform/registry/HiveFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>

#include "platform/files/MachinePlace.h"
#include "platform/registry/HiveText.h"
#include "platform/registry/Registry.h"

namespace platform::registry {

namespace {

// Reads errno for its message, so it must run before anything else changes errno; Replace saves
// errno across its unlink for this reason.
[[noreturn]] void IoFailure(const std::filesystem::path& path, const std::string& what) {
  throw HiveError(ERROR_REGISTRY_IO_FAILED,
                  path.string() + ": " + what + " (" + std::strerror(errno) + ")");
}

// Holds flock on the lock file beside the hive for its lifetime.
class HiveLock {
 public:
  HiveLock(const std::filesystem::path& hive, bool exclusive) {
    std::filesystem::path lockPath = hive;
    lockPath += ".lock";
    fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) IoFailure(lockPath, "cannot open the lock file");
    // A signal interrupting the wait is retried; any other failure closes the descriptor here,
    // since a constructor that throws never runs the destructor.
    while (::flock(fd_, exclusive ? LOCK_EX : LOCK_SH) != 0) {
      if (errno != EINTR) {
        ::close(fd_);
        IoFailure(lockPath, "cannot lock");
      }
    }
  }
  ~HiveLock() { ::close(fd_); }  // closing releases the lock
  HiveLock(const HiveLock&) = delete;
  HiveLock& operator=(const HiveLock&) = delete;

 private:
  int fd_ = -1;
};

void WriteAll(int fd, const std::string& bytes, const std::filesystem::path& path) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      IoFailure(path, "cannot write");
    }
    done += static_cast<size_t>(n);
  }
}

// Together with the pid this makes each temporary name unique. For example, the second replace in
// process 4711 writes "<hive>.new-4711-1".
std::atomic<unsigned> tempCounter{0};

// Removes the new hives that writers which died before their rename left
// beside the hive ("<hive>.new-<pid>-<n>"). Called under the writers' lock:
// every writer holds it from the making of its new hive to the rename, so
// while we hold it no such file belongs to a live writer. The machine
// folder holds a handful of entries, so looking costs little beside the
// flushes of every write.
void RemoveDeadNewHives(const std::filesystem::path& hive) {
  const std::string prefix = hive.filename().string() + ".new-";
  DIR* dir = ::opendir(hive.parent_path().c_str());
  if (dir == nullptr) return;
  while (dirent* entry = ::readdir(dir)) {
    std::string_view name = entry->d_name;
    if (!name.starts_with(prefix)) continue;
    std::string_view rest = name.substr(prefix.size());
    const size_t dash = rest.find('-');
    auto digits = [](std::string_view s) {
      return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
    };
    // Only the exact pattern counts: "<hive>.new-12-3" is removed, while "<hive>.new-12" and
    // "<hive>.new-a-3" stay.
    if (dash == std::string_view::npos || !digits(rest.substr(0, dash)) ||
        !digits(rest.substr(dash + 1)))
      continue;
    struct stat st;
    if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(st.st_mode))
      ::unlinkat(::dirfd(dir), entry->d_name, 0);
  }
  ::closedir(dir);
}

}  // namespace

std::unique_ptr<RegKey> HiveFile::Load(bool& missing) const {
  std::ifstream in(path_, std::ios::binary);
  // A failed open means a missing hive only when the file does not exist; an existing file that
  // cannot be opened throws.
  if (!in) {
    missing = !std::filesystem::exists(path_);
    if (!missing) IoFailure(path_, "cannot read the hive");
    return SeedHive(MachinePlace::Current().Settings().windowsDirectory);
  }
  missing = false;
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) IoFailure(path_, "cannot read the hive");
  try {
    return ParseHive(text.str(), path_.string());
  } catch (const HiveFormatError& e) {
    throw HiveError(ERROR_BADDB, e.what());
  }
}

std::unique_ptr<RegKey> HiveFile::Read() const {
  bool missing = false;
  {
    HiveLock lock(path_, false);
    // The shared lock ends with this scope before the exclusive one is asked for.
    if (std::filesystem::exists(path_)) return Load(missing);
  }
  // A new machine: the seed is written once, under the writers' lock.
  HiveLock lock(path_, true);
  // Loaded again because another process may have written the seed between the two locks; then
  // missing is false and nothing is written.
  std::unique_ptr<RegKey> root = Load(missing);
  if (missing) Replace(*root);
  return root;
}

void HiveFile::Update(const std::function<bool(RegKey&)>& change) const {
  HiveLock lock(path_, true);
  bool missing = false;
  std::unique_ptr<RegKey> root = Load(missing);
  bool changed = change(*root);
  // A missing hive is written even when change reports nothing, so the seed reaches the disk.
  if (changed || missing) Replace(*root);
}

void HiveFile::Replace(const RegKey& root) const {
  std::string text = FormatHive(root);
  RemoveDeadNewHives(path_);
  std::filesystem::path temp = path_;
  temp += ".new-" + std::to_string(::getpid()) + "-" + std::to_string(tempCounter++);

  mode_t mode = 0644;
  struct stat existing {};
  // The new file takes the permission bits of the hive it replaces, or 0644 for a first hive.
  if (::stat(path_.c_str(), &existing) == 0) mode = existing.st_mode & 07777;

  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) IoFailure(temp, "cannot write the new hive");
  try {
    WriteAll(fd, text, temp);
    if (::fsync(fd) != 0) IoFailure(temp, "cannot flush the new hive");
  } catch (const HiveError&) {
    ::close(fd);
    ::unlink(temp.c_str());
    throw;
  }
  ::close(fd);
  // The rename replaces the hive in one step; errno is kept across the unlink so the message names
  // the rename's error.
  if (::rename(temp.c_str(), path_.c_str()) != 0) {
    int saved = errno;
    ::unlink(temp.c_str());
    errno = saved;
    IoFailure(path_, "cannot replace the hive");
  }
  // The rename itself is on disk only once the folder is.
  int dir = ::open(path_.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

std::unique_ptr<RegKey> SeedHive(const std::string& windowsDirectory) {
  auto root = std::make_unique<RegKey>("HKEY_LOCAL_MACHINE");
  auto path = [&](std::initializer_list<const char*> levels) -> RegKey& {
    RegKey* key = root.get();
    bool created = false;
    for (const char* level : levels) key = &key->SubkeyCreated(level, created);
    return *key;
  };
  // REG_SZ data carries its terminating NUL, as the parser stores it.
  auto text = [](std::string s) { return s + '\0'; };

  path({"SOFTWARE", "ODBC", "ODBC.INI", "ODBC Data Sources"});
  RegKey& roots =
      path({"SYSTEM", "CurrentControlSet", "Services", "W3SVC", "Parameters", "Virtual Roots"});
  roots.SetValue("/", REG_SZ, text("C:\\InetPub\\wwwroot,,1"));
  roots.SetValue("/Scripts", REG_SZ, text("C:\\InetPub\\scripts,,4"));
  roots.SetValue("/iisadmin", REG_SZ, text(windowsDirectory + "\\System32\\inetsrv\\iisadmin,,1"));
  return root;
}

}  // namespace platform::registry
