// A whole installation of the kit in C:\Kit of the current machine, through
// the wizard on the scripted window system, run in a child process (a copy
// of the test made by fork) so that the test can kill it where it likes.
// The child counts the passes of its event pump in each step and can be
// held at one of them until the test lets it go on or kills it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct PumpPass {
  int step = 0;  // the sequencer's step running at that pass
  int pass = 0;  // 1 for the first pass of the event pump in that step
};

// What the child tells of its run when it has run to its end.
struct InstallationReport {
  bool finished = false;             // on the completion page, Exit reading "&Finish"
  std::vector<std::string> boxes;    // the message boxes shown, in order
  std::map<int, int> passesPerStep;  // passes of the event pump in each step
  std::string fault;                 // what went wrong in the child itself
};

class InstallationChild {
 public:
  // Starts the installation into `destination` with the SQL password
  // `password`; held at `holdAt` when given.
  InstallationChild(const std::string& destination, const std::string& password,
                    std::optional<PumpPass> holdAt = std::nullopt);
  ~InstallationChild();  // kills the child if it still runs
  InstallationChild(const InstallationChild&) = delete;
  InstallationChild& operator=(const InstallationChild&) = delete;

  // True once the child waits at its hold point; false when it ended first
  // or did not get there within `limit`.
  bool WaitUntilHeld(std::chrono::milliseconds limit);
  void Release();  // the held child goes on
  void Kill();     // SIGKILL to the child and whatever it started; waits for it
  // Waits for the child's end (at most `limit`) and reads its report.
  InstallationReport Finish(std::chrono::milliseconds limit);

 private:
  pid_t pid_ = -1;
  int reportFd_ = -1;   // the child's report, at its end
  int heldFd_ = -1;     // a byte when the child is held
  int releaseFd_ = -1;  // a byte lets it go on
};
