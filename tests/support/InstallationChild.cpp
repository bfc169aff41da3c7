/*
 * Forks a child that clicks the installer wizard through with the scripted backend and writes a
 * line-based report on one pipe. Two more pipes let the test pause the child: on a chosen pump
 * pass of a chosen step, the child writes a byte on `held` and waits for a byte on `release`. The
 * expected order is to construct, optionally WaitUntilHeld then Release, and then Finish, which
 * reads the report and reaps the child. The destructor kills a child that is still running.
 */
#include "support/InstallationChild.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <functional>
#include <memory>
#include <sstream>

#include "lister/SetupState.h"
#include "platform/files/Paths.h"
#include "platform/runtime/Failure.h"
#include "platform/window/scripted/ScriptedBackend.h"
#include "registration/RegistrationState.h"
#include "support/MessageBoxTexts.h"
#include "wizard/frmInstaller.h"

namespace {

void WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

// Box texts hold CRs; the report keeps one record a line.
std::string OneLine(std::string text) {
  // For example, "a\r\nb" becomes "a||b", so a box text stays on one report line.
  for (char& c : text)
    if (c == '\r' || c == '\n') c = '|';
  return text;
}

// The child: the wizard from its first page to the completion page, as a
// person clicks through it, then its report. Never returns into the test.
[[noreturn]] void RunInstallation(const std::string& destination, const std::string& password,
                                  std::optional<PumpPass> holdAt, int reportFd, int heldFd,
                                  int releaseFd) {
  InstallationReport report;
  std::ostringstream out;
  try {
    // The fork copies the test's globals, so they are reset to start from defaults.
    SetupState = SetupStateData{};
    RegistrationState = RegistrationStateData{};
    platform::ScriptedBackend& ui = platform::ScriptedBackend::Install();
    platform::SetProgramFolder("C:\\Kit");
    auto form = std::make_unique<frmInstaller>();
    // The callback queues itself again each time it runs, so it counts every work pass per current
    // iStep. On the pass matching holdAt, for example step 8 pass 2, it writes "h" and blocks on
    // one byte from releaseFd.
    std::function<void()> countPass = [&] {
      const int step = form->iStep;
      const int pass = ++report.passesPerStep[step];
      if (holdAt && holdAt->step == step && holdAt->pass == pass) {
        WriteAll(heldFd, "h");
        char go = 0;
        // The read retries only on EINTR; end of file, when the parent closed its end, lets the
        // run go on.
        while (::read(releaseFd, &go, 1) < 0 && errno == EINTR) {
        }
      }
      ui.QueueDuringWork(countPass);
    };
    ui.QueueDuringWork(countPass);
    ui.QueueAction([&] { form->Show(); });
    ui.QueueType(form->InstallFolder, destination);
    for (int page = 0; page < 4; ++page) ui.QueueClick(form->NextBtn);  // to the password page
    ui.QueueType(form->InstallFolder, password);
    for (int page = 0; page < 3; ++page) ui.QueueClick(form->NextBtn);  // through the actions
    ui.Run();
    // Success means step 15 with the Exit button captioned "&Finish".
    report.finished = form->iStep == 15 && form->ExitBtn.Caption() == "&Finish";
    report.boxes = MessageBoxTexts(ui);
  } catch (const std::exception& e) {
    report.fault = e.what();
  } catch (const platform::ProgramEnd&) {
    report.fault = "the program ended";
  }
  // One record per line: "finished", "box TEXT", "passes STEP COUNT" and "fault TEXT", the four
  // forms ParseReport reads back.
  if (report.finished) out << "finished\n";
  for (const auto& box : report.boxes) out << "box " << OneLine(box) << "\n";
  for (const auto& [step, passes] : report.passesPerStep)
    out << "passes " << step << " " << passes << "\n";
  if (!report.fault.empty()) out << "fault " << OneLine(report.fault) << "\n";
  // The exit code is 0 even after a fault, which travels in the text instead.
  WriteAll(reportFd, out.str());
  ::_exit(0);
}

InstallationReport ParseReport(const std::string& text) {
  InstallationReport report;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line == "finished") {
      report.finished = true;
    } else if (line.starts_with("box ")) {
      report.boxes.push_back(line.substr(4));
    } else if (line.starts_with("passes ")) {
      std::istringstream fields(line.substr(7));
      int step = 0, passes = 0;
      fields >> step >> passes;
      report.passesPerStep[step] = passes;
    } else if (line.starts_with("fault ")) {
      report.fault = line.substr(6);
    }
  }
  return report;
}

// poll is retried on EINTR; the result is false on timeout or error.
bool Readable(int fd, std::chrono::milliseconds limit) {
  pollfd p{fd, POLLIN, 0};
  int ready;
  while ((ready = ::poll(&p, 1, static_cast<int>(limit.count()))) < 0 && errno == EINTR) {
  }
  return ready > 0;
}

}  // namespace

InstallationChild::InstallationChild(const std::string& destination, const std::string& password,
                                     std::optional<PumpPass> holdAt) {
  int report[2], held[2], release[2];
  if (::pipe2(report, O_CLOEXEC) != 0 || ::pipe2(held, O_CLOEXEC) != 0 ||
      ::pipe2(release, O_CLOEXEC) != 0)
    return;
  pid_ = ::fork();
  // The child and the parent both call setpgid, so the group exists whichever runs first; each
  // side closes the pipe ends it does not use, so end of file shows when the other side goes.
  if (pid_ == 0) {
    // A group of its own: a kill reaches the batches it may have started.
    ::setpgid(0, 0);
    ::close(report[0]);
    ::close(held[0]);
    ::close(release[1]);
    RunInstallation(destination, password, holdAt, report[1], held[1], release[0]);
  }
  if (pid_ > 0) ::setpgid(pid_, pid_);
  ::close(report[1]);
  ::close(held[1]);
  ::close(release[0]);
  // The parent keeps the read ends of report and held and the write end of release.
  reportFd_ = report[0];
  heldFd_ = held[0];
  releaseFd_ = release[1];
}

InstallationChild::~InstallationChild() {
  Kill();
  for (int fd : {reportFd_, heldFd_, releaseFd_})
    if (fd >= 0) ::close(fd);
}

bool InstallationChild::WaitUntilHeld(std::chrono::milliseconds limit) {
  // Without a child, or with no byte in time, the answer is false.
  if (pid_ <= 0 || !Readable(heldFd_, limit)) return false;
  char held = 0;
  return ::read(heldFd_, &held, 1) == 1;  // 0: the child ended without being held
}

void InstallationChild::Release() {
  const char go = 'g';
  // One byte wakes the child blocked in its read.
  while (::write(releaseFd_, &go, 1) < 0 && errno == EINTR) {
  }
}

void InstallationChild::Kill() {
  // Signals the group and the child itself, reaps it, and sets pid_ to -1, so later calls,
  // including the destructor's, do nothing.
  if (pid_ <= 0) return;
  ::kill(-pid_, SIGKILL);
  ::kill(pid_, SIGKILL);
  while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
}

InstallationReport InstallationChild::Finish(std::chrono::milliseconds limit) {
  InstallationReport report;
  if (pid_ <= 0) {
    report.fault = "no child";
    return report;
  }
  std::string text;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  char buffer[4096];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // Each poll waits only for the time left; on timeout the child is killed and only the fault is
    // reported.
    if (left.count() <= 0 || !Readable(reportFd_, left)) {
      Kill();
      report.fault = "did not end in time";
      return report;
    }
    const ssize_t n = ::read(reportFd_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // End of file comes once the child's exit has closed its report end.
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  report = ParseReport(text);
  // The child always exits with 0 after writing, so any other status means it was killed or failed
  // around its report.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) report.fault += " (the child did not exit)";
  return report;
}
