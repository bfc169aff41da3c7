#include "platform/files/WatchedFolders.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <linux/magic.h>
#include <pthread.h>
#include <sys/inotify.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/files/HostNames.h"
#include "platform/runtime/Text.h"

namespace platform::hostnames {
namespace {

// What changes the names a folder holds. IN_IGNORED comes unasked when a
// watch ends (the folder removed, its file system unmounted).
constexpr uint32_t kNameChanges = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                  IN_ONLYDIR | IN_MASK_CREATE;

// File systems where every change to a folder passes through this kernel,
// so that it is told of it. A network file system is changed by other
// machines unseen; such folders are listed at every match.
bool OnlyThisKernelChanges(int fd) {
  struct statfs fs;
  if (::fstatfs(fd, &fs) != 0) return false;
  switch (static_cast<uint32_t>(fs.f_type)) {
    case EXT4_SUPER_MAGIC:  // ext2 and ext3 too
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case F2FS_SUPER_MAGIC:
    case OVERLAYFS_SUPER_MAGIC:
      return true;
    default:
      return false;
  }
}

// The key under which SameText finds a name: each byte lowered.
std::string KeyOf(std::string_view cp1252Name) { return LCase(cp1252Name); }

struct Folder {
  dev_t device = 0;
  ino_t inode = 0;
  uint64_t lastUse = 0;
  // Host names by key; a host name outside the code page has no key, as
  // it has no Windows name to match.
  std::unordered_map<std::string, std::vector<std::string>> namesByKey;
  size_t count = 0;  // names held

  // Each returns how many names it added (removed).
  size_t Add(const std::string& hostName) {
    std::optional<std::string> windowsName = WindowsName(hostName);
    if (!windowsName) return 0;
    std::vector<std::string>& names = namesByKey[KeyOf(*windowsName)];
    for (const std::string& name : names)
      if (name == hostName) return 0;
    names.push_back(hostName);
    ++count;
    return 1;
  }

  size_t Remove(const std::string& hostName) {
    std::optional<std::string> windowsName = WindowsName(hostName);
    if (!windowsName) return 0;
    auto found = namesByKey.find(KeyOf(*windowsName));
    if (found == namesByKey.end()) return 0;
    const size_t removed = std::erase(found->second, hostName);
    if (found->second.empty()) namesByKey.erase(found);
    count -= removed;
    return removed;
  }
};

class Watches {
 public:
  WatchedMatch Match(const std::filesystem::path& folder, const struct stat& folderStat,
                     std::string_view cp1252Name) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!S_ISDIR(folderStat.st_mode) || !Ready()) return {};
    TakeNotices();
    KeepWithinBudget();
    auto watch = byIdentity_.find({folderStat.st_dev, folderStat.st_ino});
    int wd = watch != byIdentity_.end() ? watch->second : Watch(folder, folderStat);
    if (wd < 0) return {};
    Folder& kept = folders_.at(wd);
    kept.lastUse = ++uses_;
    auto names = kept.namesByKey.find(KeyOf(cp1252Name));
    if (names == kept.namesByKey.end()) return {WatchedMatch::kNone, {}};
    if (names->second.size() != 1) return {};
    return {WatchedMatch::kFound, names->second.front()};
  }

  // A forked child shares the parent's queue of notices: reading it would
  // take them from the parent. The child closes its copy and starts afresh;
  // removing the watches would remove the parent's.
  void ForgetInChild() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    failed_ = false;
    folders_.clear();
    byIdentity_.clear();
    names_ = 0;
  }

  std::mutex& Mutex() { return mutex_; }

 private:
  bool Ready() {
    if (fd_ >= 0) return true;
    if (failed_) return false;
    static std::once_flag registered;
    std::call_once(registered,
                   [] { ::pthread_atfork(&LockForFork, &UnlockForFork, &ForkedChild); });
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    failed_ = fd_ < 0;
    return !failed_;
  }

  // Applies every notice queued so far. Losing any (the queue overflowed,
  // a read failed) forgets every folder, to be listed anew.
  void TakeNotices() {
    alignas(inotify_event) char buffer[16384];
    for (;;) {
      ssize_t got = ::read(fd_, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0 && errno == EAGAIN) return;
      if (got <= 0) {
        ForgetAll();
        return;
      }
      // A read hands over every notice that fits; one that left room for
      // the longest notice emptied the queue, and another read is spared.
      const bool emptied =
          static_cast<size_t>(got) + sizeof(inotify_event) + NAME_MAX + 1 <= sizeof buffer;
      for (char* at = buffer; at < buffer + got;) {
        const auto* notice = reinterpret_cast<const inotify_event*>(at);
        at += sizeof(inotify_event) + notice->len;
        if (notice->mask & IN_Q_OVERFLOW) {
          ForgetAll();
          continue;
        }
        auto folder = folders_.find(notice->wd);
        if (folder == folders_.end()) continue;  // a watch already given up
        if (notice->mask & IN_IGNORED) {
          Forget(folder);
        } else if (notice->mask & (IN_CREATE | IN_MOVED_TO)) {
          names_ += folder->second.Add(notice->name);
        } else if (notice->mask & (IN_DELETE | IN_MOVED_FROM)) {
          names_ -= folder->second.Remove(notice->name);
        }
      }
      if (emptied) return;
    }
  }

  // Watches the folder, then lists it: a change made during the listing is
  // both seen and told, and telling it again changes nothing. The watch is
  // set on the folder that was opened and checked, whatever its path names
  // by then.
  int Watch(const std::filesystem::path& folder, const struct stat& folderStat) {
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dirFd < 0) return -1;
    struct stat opened;
    if (::fstat(dirFd, &opened) != 0 || opened.st_dev != folderStat.st_dev ||
        opened.st_ino != folderStat.st_ino || !OnlyThisKernelChanges(dirFd)) {
      ::close(dirFd);
      return -1;
    }
    const std::string self = "/proc/self/fd/" + std::to_string(dirFd);
    int wd = ::inotify_add_watch(fd_, self.c_str(), kNameChanges);
    DIR* dir = wd >= 0 ? ::fdopendir(dirFd) : nullptr;
    if (dir == nullptr) {
      if (wd >= 0) ::inotify_rm_watch(fd_, wd);
      ::close(dirFd);
      return -1;
    }
    Folder& kept = folders_[wd];
    kept.device = opened.st_dev;
    kept.inode = opened.st_ino;
    errno = 0;
    while (dirent* entry = ::readdir(dir)) {
      std::string_view name = entry->d_name;
      if (name != "." && name != "..") kept.Add(entry->d_name);
    }
    const bool listed = errno == 0;
    ::closedir(dir);
    if (!listed || kept.count > kMostKeptNames) {  // a huge folder is listed each time
      ::inotify_rm_watch(fd_, wd);
      folders_.erase(wd);
      return -1;
    }
    names_ += kept.count;
    kept.lastUse = ++uses_;
    byIdentity_[{kept.device, kept.inode}] = wd;
    KeepWithinBudget();
    return wd;
  }

  void Forget(std::unordered_map<int, Folder>::iterator folder) {
    names_ -= folder->second.count;
    byIdentity_.erase({folder->second.device, folder->second.inode});
    folders_.erase(folder);
  }

  void GiveUpLeastUsed() {
    auto oldest = folders_.begin();
    for (auto f = folders_.begin(); f != folders_.end(); ++f)
      if (f->second.lastUse < oldest->second.lastUse) oldest = f;
    ::inotify_rm_watch(fd_, oldest->first);
    Forget(oldest);
  }

  // The folders and names kept are bounded; the least recently used go.
  void KeepWithinBudget() {
    while (!folders_.empty() &&
           (folders_.size() > kMostWatchedFolders || names_ > kMostKeptNames))
      GiveUpLeastUsed();
  }

  void ForgetAll() {
    for (const auto& [wd, folder] : folders_) ::inotify_rm_watch(fd_, wd);
    folders_.clear();
    byIdentity_.clear();
    names_ = 0;
  }

  static void LockForFork();
  static void UnlockForFork();
  static void ForkedChild();

  std::mutex mutex_;
  int fd_ = -1;
  bool failed_ = false;
  uint64_t uses_ = 0;
  size_t names_ = 0;  // held by all folders
  std::unordered_map<int, Folder> folders_;  // by watch
  std::map<std::pair<dev_t, ino_t>, int> byIdentity_;
};

Watches& TheWatches() {
  static Watches* watches = new Watches;  // never destroyed: used until exit
  return *watches;
}

void Watches::LockForFork() { TheWatches().Mutex().lock(); }
void Watches::UnlockForFork() { TheWatches().Mutex().unlock(); }
void Watches::ForkedChild() {
  TheWatches().ForgetInChild();
  TheWatches().Mutex().unlock();
}

}  // namespace

WatchedMatch MatchInWatchedFolder(const std::filesystem::path& folder,
                                  const struct stat& folderStat, std::string_view cp1252Name) {
  return TheWatches().Match(folder, folderStat, cp1252Name);
}

}  // namespace platform::hostnames
