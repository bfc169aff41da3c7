// Folders that refuse new entries and files that refuse writes, for tests
// of what the machine does then.
#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

// Sets or clears the immutable flag of a file or folder (root only).
inline bool SetImmutable(const std::filesystem::path& entry, bool immutable) {
  const int fd = ::open(entry.c_str(), O_RDONLY);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
  done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  ::close(fd);
  return done;
}

// Makes a folder refuse new entries while its files stay writable (write
// permission taken away; for root, which ignores permissions, the immutable
// flag), or gives them back. False where the host allows neither.
inline bool LockFolder(const std::filesystem::path& folder, bool lock) {
  if (::geteuid() != 0) {
    std::filesystem::permissions(folder, std::filesystem::perms::owner_write,
                                 lock ? std::filesystem::perm_options::remove
                                      : std::filesystem::perm_options::add);
    return true;
  }
  return SetImmutable(folder, lock);
}

// Makes a file refuse every change, its permissions included (the immutable
// flag, which only root can set), or gives it back. False where the host
// cannot: an owner can always make a file writable again.
inline bool LockFile(const std::filesystem::path& file, bool lock) {
  if (::geteuid() != 0) return false;
  return SetImmutable(file, lock);
}

// Gives back every folder and file below (and including) a folder that a test
// locked, so that it can be removed even when the test ended before its own
// unlock: an exception thrown past it, a failed assertion that returned.
inline void UnlockEverythingIn(const std::filesystem::path& folder) {
  const bool root = ::geteuid() == 0;
  auto unlock = [root](const std::filesystem::directory_entry& entry) {
    std::error_code ignored;
    const auto status = entry.symlink_status(ignored);
    if (root && (std::filesystem::is_directory(status) || std::filesystem::is_regular_file(status)))
      SetImmutable(entry.path(), false);
    if (!root && std::filesystem::is_directory(status))
      std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
  };
  std::error_code ignored;  // a folder that is gone has nothing to give back
  unlock(std::filesystem::directory_entry(folder, ignored));
  for (auto it = std::filesystem::recursive_directory_iterator(folder, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
    unlock(*it);
}
