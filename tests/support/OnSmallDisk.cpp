/*
 * Runs an action in a forked child that first mounts a tmpfs of the given size over a folder, and
 * fills a disk by writing blocks until one is refused.
 */
#include "support/OnSmallDisk.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "support/ForkedChild.h"

std::string OutcomeOnSmallDisk(const std::filesystem::path& folder, size_t bytes,
                               const std::function<std::string()>& action) {
  return OutcomeInForkedChild([&] {
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    const std::string options = "size=" + std::to_string(bytes);
    // Making every mount under / private first keeps the tmpfs from propagating out of the child's
    // namespace; any step that fails means no small disk.
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
      return kNoSmallDisk;
    return action();
  });
}

void FillDisk(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  const std::string block(4096, 'f');
  for (;;) {
    const ssize_t n = ::write(fd, block.data(), block.size());
    // A write cut short by a signal is retried; an error such as a full disk, or zero bytes
    // written, ends the filling.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
  }
  ::close(fd);
}
