// A fresh machine for one test: a temporary machine folder (never the
// user's) and fresh process-wide states. The folder is removed when the test
// ends. Tests that need a program folder set it with SetProgramFolder.
#pragma once

#include <filesystem>
#include <string>

class TestMachine {
 public:
  TestMachine();
  ~TestMachine();
  TestMachine(const TestMachine&) = delete;
  TestMachine& operator=(const TestMachine&) = delete;

  const std::filesystem::path& Folder() const { return folder_; }
  // Host path of drive C: of this machine.
  std::filesystem::path DriveC() const { return folder_ / "drive_c"; }

 private:
  std::filesystem::path folder_;
};
