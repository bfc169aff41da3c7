#include "platform/files/ReplacedFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace platform::replacedfiles {
namespace {

constexpr size_t kMostWaiting = 32;
// A larger file is freed by the rename, as without holds: its room comes
// back at once, and freeing it costs little beside writing it.
constexpr off_t kLargestHeld = off_t{1} << 20;

// A thread that closes the holds handed to it, oldest first (a second one
// gained nothing). It lives as long as the process: a hold still waiting
// when it ends is closed by the kernel, and the file freed then. Where the
// thread cannot be started, a hold is closed at once, as if there were none.
class Closer {
 public:
  static Closer& Instance() {
    static Closer* closer = new Closer;  // never destroyed: its thread outlives main
    return *closer;
  }

  void Add(int held) {
    if (!running_) {
      ::close(held);
      return;
    }
    std::unique_lock lock(mutex_);
    roomFreed_.wait(lock, [&] { return waiting_.size() < kMostWaiting; });
    waiting_.push_back(held);
    added_.notify_one();
  }

 private:
  Closer() {
    try {
      std::thread([this] { Run(); }).detach();
      running_ = true;
    } catch (const std::system_error&) {
      // no thread: holds are closed by Add
    }
  }

  void Run() {
    for (;;) {
      int held = -1;
      {
        std::unique_lock lock(mutex_);
        added_.wait(lock, [&] { return !waiting_.empty(); });
        held = waiting_.front();
        waiting_.pop_front();
        roomFreed_.notify_one();
      }
      ::close(held);
    }
  }

  bool running_ = false;  // set before any hold is added, never changed after
  std::mutex mutex_;
  std::condition_variable added_;
  std::condition_variable roomFreed_;
  std::deque<int> waiting_;
};

}  // namespace

int Hold(const std::filesystem::path& target) {
  const int held = ::open(target.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  struct stat st;
  if (held >= 0 && (::fstat(held, &st) != 0 || st.st_size > kLargestHeld)) {
    ::close(held);
    return -1;
  }
  return held;
}

void LetGo(int held) {
  if (held < 0) return;
  Closer::Instance().Add(held);
}

}  // namespace platform::replacedfiles
