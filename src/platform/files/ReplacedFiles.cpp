#include "platform/files/ReplacedFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace platform::replacedfiles {
namespace {

constexpr size_t kMostWaiting = 32;
constexpr int kLettingThreads = 2;  // the disk takes discards side by side

// Threads that close the holds handed to them, oldest first. They live as
// long as the process: a hold still waiting when it ends is closed by the
// kernel, and the file freed then.
class Letting {
 public:
  static Letting& Instance() {
    static Letting* letting = new Letting;  // never destroyed: threads outlive main
    return *letting;
  }

  void Add(int held) {
    std::unique_lock lock(mutex_);
    roomFreed_.wait(lock, [&] { return waiting_.size() < kMostWaiting; });
    waiting_.push_back(held);
    added_.notify_one();
  }

 private:
  Letting() {
    for (int i = 0; i < kLettingThreads; ++i) std::thread([this] { Run(); }).detach();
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
  Letting::Instance().Add(held);
}

}  // namespace platform::replacedfiles
