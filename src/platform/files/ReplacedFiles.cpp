#include "platform/files/ReplacedFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace platform::replacedfiles {
namespace {

constexpr size_t kMostWaiting = 32;
constexpr int kClosingThreads = 2;  // the disk takes discards side by side

// Threads that close the holds handed to them, oldest first. They live as
// long as the process: a hold still waiting when it ends is closed by the
// kernel, and the file freed then. Where no thread can be started, a hold
// is closed at once, as if there were no hold.
class Closers {
 public:
  static Closers& Instance() {
    static Closers* closers = new Closers;  // never destroyed: its threads outlive main
    return *closers;
  }

  void Add(int held) {
    if (threads_ == 0) {
      ::close(held);
      return;
    }
    std::unique_lock lock(mutex_);
    roomFreed_.wait(lock, [&] { return waiting_.size() < kMostWaiting; });
    waiting_.push_back(held);
    added_.notify_one();
  }

 private:
  Closers() {
    for (int i = 0; i < kClosingThreads; ++i) {
      try {
        std::thread([this] { Run(); }).detach();
      } catch (const std::system_error&) {
        break;
      }
      ++threads_;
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

  int threads_ = 0;  // set before any hold is added, never changed after
  std::mutex mutex_;
  std::condition_variable added_;
  std::condition_variable roomFreed_;
  std::deque<int> waiting_;
};

}  // namespace

int Hold(const std::filesystem::path& target) {
  return ::open(target.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
}

void LetGo(int held) {
  if (held < 0) return;
  Closers::Instance().Add(held);
}

}  // namespace platform::replacedfiles
