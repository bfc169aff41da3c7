#include "platform/shellcopy/CopiesAhead.h"

#include <fcntl.h>
#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/files/HostNames.h"
#include "platform/files/MachinePlace.h"
#include "platform/shellcopy/CopyContents.h"

namespace platform {
namespace {

// Enough to keep the writers busy while the shell names the copies before;
// the bound on bytes keeps a tree of large files from filling the disk and
// the page cache with copies not yet asked for.
constexpr size_t kCopiesAhead = 64;
constexpr off_t kBytesAhead = off_t{64} << 20;
// The window is filled again once it has fallen to half: the writers are
// woken once for a batch of copies rather than once a copy, a wake-up
// costing the shell's thread about what the naming of a copy costs it.
constexpr size_t kRefillAt = kCopiesAhead / 2;
// A copy is mostly waiting on the kernel: two writers keep ahead of the
// shell, on two cores as on eight.
constexpr int kWriters = 2;

CopiesAhead::Work* current = nullptr;

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

// The shell's thread announces the copies by their paths as written, which
// costs it no look at the disk; the writers look. What they write is only
// a guess at what the shell will be asked for: the shell resolves the paths
// itself and takes a copy only when it is of the same file into the same
// folder.
class CopiesAhead::Work {
 public:
  explicit Work(std::vector<Copy> copies)
      : copies_(std::move(copies)), drives_(MachinePlace::Current().Settings().drives) {}
  ~Work();
  std::optional<copiesahead::Written> Take(std::string_view from, std::string_view to);
  void FreeAhead();
  void FoldersMade();

 private:
  struct Job {
    enum class State {
      kWaiting,
      kWriting,
      kWritten,
      kFolderMissing,  // tried again when the shell makes folders
      kNotWritten,     // the shell makes this copy itself
    };
    State state = State::kNotWritten;
    std::filesystem::path source;
    std::filesystem::path destination;
    off_t size = 0;  // counted in bytesAhead_ while written
    std::optional<copiesahead::Written> written;
  };

  void TopUp();
  void StartWriters();
  void Write();
  void WriteJob(Job& job);

  // The shell's thread alone reads the copies and moves the window.
  std::vector<Copy> copies_;
  const std::map<char, std::filesystem::path> drives_;
  size_t next_ = 0;  // the copy the shell asks for next

  std::mutex mutex_;
  std::condition_variable waiting_;  // a job waits for a writer, or the writers stop
  std::condition_variable written_;  // a job was written or given up
  std::deque<std::shared_ptr<Job>> window_;  // the jobs of copies next_ on, in order
  off_t bytesAhead_ = 0;
  bool stopping_ = false;
  bool noWriters_ = false;
  std::vector<std::thread> writers_;
};

CopiesAhead::Work::~Work() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  waiting_.notify_all();
  for (std::thread& writer : writers_) writer.join();
}

void CopiesAhead::Work::TopUp() {
  std::unique_lock lock(mutex_);
  if (window_.size() > kRefillAt) return;
  bool added = false;
  while (!noWriters_ && next_ + window_.size() < copies_.size() &&
         window_.size() < kCopiesAhead && bytesAhead_ < kBytesAhead) {
    const Copy& copy = copies_[next_ + window_.size()];
    auto job = std::make_shared<Job>();
    std::optional<std::filesystem::path> source = hostnames::AsWritten(drives_, copy.from);
    std::optional<std::filesystem::path> destination = hostnames::AsWritten(drives_, copy.to);
    if (source && destination) {
      job->state = Job::State::kWaiting;
      job->source = std::move(*source);
      job->destination = std::move(*destination);
      added = true;
    }
    window_.push_back(std::move(job));
  }
  if (added && writers_.empty()) StartWriters();
  lock.unlock();
  if (added) waiting_.notify_all();
}

// With no writer, nothing is written ahead: the shell writes every copy.
void CopiesAhead::Work::StartWriters() {
  try {
    for (int i = 0; i < kWriters; ++i) writers_.emplace_back([this] { Write(); });
  } catch (const std::system_error&) {
    if (!writers_.empty()) return;
    noWriters_ = true;
    for (const auto& job : window_) job->state = Job::State::kNotWritten;
  }
}

// A writer: takes the first job that waits, in the shell's order.
void CopiesAhead::Work::Write() {
  std::unique_lock lock(mutex_);
  for (;;) {
    std::shared_ptr<Job> job;
    waiting_.wait(lock, [&] {
      if (stopping_) return true;
      for (const auto& candidate : window_) {
        if (candidate->state == Job::State::kWaiting) {
          job = candidate;
          return true;
        }
      }
      return false;
    });
    if (stopping_) return;
    job->state = Job::State::kWriting;
    lock.unlock();
    WriteJob(*job);
    lock.lock();
    written_.notify_all();
  }
}

// Writes the copy the shell would write as a new unnamed file: a regular
// source, a destination missing in a folder that exists. The folder is
// looked at first: what the plan learns of a folder is kept for the next
// files, and of a folder not made yet it would learn nothing true.
void CopiesAhead::Work::WriteJob(Job& job) {
  Job::State outcome = Job::State::kNotWritten;
  std::optional<copiesahead::Written> written;
  struct stat st;
  const std::filesystem::path folder = job.destination.parent_path();
  if (::lstat(job.destination.c_str(), &st) != 0 && errno == ENOENT) {
    if (::stat(folder.c_str(), &st) != 0) {
      if (errno == ENOENT) outcome = Job::State::kFolderMissing;
    } else if (S_ISDIR(st.st_mode)) {
      const int from = ::open(job.source.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
      if (from >= 0 && ::fstat(from, &st) == 0 && S_ISREG(st.st_mode)) {
        temporaries::UnnamedFile file(temporaries::PlanUnnamedFile(folder, st.st_mode & 07777));
        if (file.Made() && shellcopy::WriteNewCopy(from, st, file.Descriptor(), file.ModeKept())) {
          written = copiesahead::Written{std::move(file), st, folder};
          outcome = Job::State::kWritten;
        }
      }
      if (from >= 0) ::close(from);
    }
  }
  std::lock_guard lock(mutex_);
  job.size = written ? st.st_size : 0;
  bytesAhead_ += job.size;
  job.written = std::move(written);
  job.state = outcome;
}

std::optional<copiesahead::Written> CopiesAhead::Work::Take(std::string_view from,
                                                            std::string_view to) {
  if (next_ >= copies_.size() || copies_[next_].from != from || copies_[next_].to != to)
    return std::nullopt;
  // The copy asked for now heads the window; the rest keeps the writers
  // busy while it is awaited, in the window, where a writer finds it.
  TopUp();
  std::unique_lock lock(mutex_);
  ++next_;
  if (window_.empty()) return std::nullopt;  // no writers
  std::shared_ptr<Job> job = window_.front();
  written_.wait(lock, [&] {
    return job->state != Job::State::kWaiting && job->state != Job::State::kWriting;
  });
  window_.pop_front();
  bytesAhead_ -= job->size;
  return std::move(job->written);
}

void CopiesAhead::Work::FreeAhead() {
  std::unique_lock lock(mutex_);
  // Copies being written are awaited, and none is written meanwhile: the
  // shell's own copy finds the disk as it would without any written ahead.
  written_.wait(lock, [&] {
    for (const auto& job : window_) {
      if (job->state == Job::State::kWriting) return false;
    }
    return true;
  });
  for (const auto& job : window_) {
    if (job->state != Job::State::kWritten && job->state != Job::State::kWaiting) continue;
    job->written.reset();
    job->state = Job::State::kNotWritten;
    bytesAhead_ -= job->size;
    job->size = 0;
  }
}

void CopiesAhead::Work::FoldersMade() {
  bool again = false;
  {
    std::lock_guard lock(mutex_);
    for (const auto& job : window_) {
      if (job->state != Job::State::kFolderMissing) continue;
      job->state = Job::State::kWaiting;
      again = true;
    }
  }
  if (again) waiting_.notify_all();
}

CopiesAhead::CopiesAhead(std::vector<Copy> copies)
    : work_(std::make_unique<Work>(std::move(copies))) {
  current = work_.get();
}

CopiesAhead::~CopiesAhead() {
  if (current == work_.get()) current = nullptr;
}

namespace copiesahead {

std::optional<Written> Take(std::string_view from, std::string_view to) {
  if (current == nullptr) return std::nullopt;
  return current->Take(from, to);
}

void FreeAhead() {
  if (current != nullptr) current->FreeAhead();
}

void FoldersMade() {
  if (current != nullptr) current->FoldersMade();
}

bool StillFits(const Written& written, const struct stat& source,
               const std::filesystem::path& folder) {
  const struct stat& then = written.source;
  return then.st_dev == source.st_dev && then.st_ino == source.st_ino &&
         then.st_size == source.st_size && then.st_mode == source.st_mode &&
         SameTime(then.st_mtim, source.st_mtim) && SameTime(then.st_ctim, source.st_ctim) &&
         written.folder == folder;
}

}  // namespace copiesahead
}  // namespace platform
