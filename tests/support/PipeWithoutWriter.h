// A named pipe that nobody writes, for tests that the machine never waits
// on one. Should a reader open it and wait for a writer after all, a writer
// comes after a while and leaves at once, so the faulty reader sees an
// empty file and the test fails instead of hanging.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>

class PipeWithoutWriter {
 public:
  explicit PipeWithoutWriter(std::filesystem::path path) : path_(std::move(path)) {
    made_ = ::mkfifo(path_.c_str(), 0644) == 0;
    if (made_) rescuer_ = std::thread([this] { Rescue(); });
  }
  ~PipeWithoutWriter() {
    stop_ = true;
    if (rescuer_.joinable()) rescuer_.join();
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  PipeWithoutWriter(const PipeWithoutWriter&) = delete;
  PipeWithoutWriter& operator=(const PipeWithoutWriter&) = delete;

  bool Made() const { return made_; }
  // True when a reader waited on the pipe and had to be let go.
  bool ReaderWaited() const { return rescued_; }

 private:
  void Rescue() {
    // A writer's open without waiting succeeds only while a reader waits.
    while (!stop_) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) {
        rescued_ = true;
        ::close(fd);
      }
    }
  }

  std::filesystem::path path_;
  bool made_ = false;
  std::atomic<bool> stop_{false};
  std::atomic<bool> rescued_{false};
  std::thread rescuer_;
};
