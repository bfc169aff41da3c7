// A host program started by a test with its own list of arguments, never
// through a shell, so no text of the test can change what runs. Every wait
// is bounded; a program still running when its object goes is killed.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

class ChildProcess {
 public:
  // `environment` adds to (or replaces in) the test's own environment;
  // `folder` is the program's working folder (empty: the test's); `output`
  // receives what it prints (empty: discarded).
  ChildProcess(const std::vector<std::string>& arguments,
               const std::map<std::string, std::string>& environment = {},
               const std::filesystem::path& folder = {}, const std::filesystem::path& output = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }
  // True once the program has ended; `exitCode` is its code, or 128 plus the
  // signal that ended it.
  bool Ended(int& exitCode);
  bool WaitFor(std::chrono::milliseconds limit, int& exitCode);
  void Kill();

 private:
  pid_t pid_ = -1;
  bool ended_ = false;
  int exitCode_ = -1;
};

// Runs a program to its end, at most `limit`, and returns what it printed on
// its standard output; `exitCode` is -1 when it had to be killed.
std::string OutputOf(const std::vector<std::string>& arguments,
                     const std::map<std::string, std::string>& environment,
                     std::chrono::milliseconds limit, int* exitCode = nullptr);
