#include "support/XSession.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

using namespace std::chrono_literals;

namespace {

// The display number Xvfb writes to the descriptor named by -displayfd once
// it accepts connections; empty when it did not within the limit.
std::string ReadDisplayNumber(int fd) {
  std::string number;
  auto deadline = std::chrono::steady_clock::now() + XSession::kPatience;
  while (number.empty() || number.back() != '\n') {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd readable{fd, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&readable, 1, static_cast<int>(left.count())) <= 0) return {};
    char c = 0;
    if (::read(fd, &c, 1) != 1) return {};
    number += c;
  }
  number.pop_back();
  return number;
}

}  // namespace

XSession::XSession() {
  // A display that does not come up is started anew, a few times: what went
  // wrong is written to the test's output either way, so that it can be read.
  for (int attempt = 1; attempt <= 3; ++attempt) {
    problem_ = Start();
    if (problem_.empty()) return;
    std::fprintf(stderr, "XSession, attempt %d: %s\n", attempt, problem_.c_str());
    windowManager_.reset();
    server_.reset();
  }
}

std::string XSession::Start() {
  // Xvfb is given the write end of a pipe (inherited: no close-on-exec).
  int fds[2];
  if (::pipe(fds) != 0) return "no pipe";
  ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  server_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                               "1024x768x24", "-nolisten", "tcp"});
  ::close(fds[1]);
  std::string number = server_->Started() ? ReadDisplayNumber(fds[0]) : "";
  ::close(fds[0]);
  if (number.empty()) return "Xvfb did not start";
  display_ = ":" + number;

  // What openbox says goes to a file of its own, read back when it fails.
  if (windowManagerLog_.empty()) {
    char log[] = "/tmp/velmora-openbox-XXXXXX";
    const int logFd = ::mkstemp(log);
    if (logFd >= 0) {
      ::close(logFd);
      windowManagerLog_ = log;
    }
  }
  std::ofstream(windowManagerLog_, std::ios::trunc).close();  // one attempt's words
  windowManager_ = std::make_unique<ChildProcess>(std::vector<std::string>{"openbox"},
                                                  Environment(), "", windowManagerLog_);
  // The window manager is up once it has named its check window on the root.
  auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (true) {
    std::string property =
        OutputOf({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, Environment(), kPatience);
    if (property.find("window id") != std::string::npos) return "";
    int code = 0;
    if (!windowManager_->Started() || windowManager_->Ended(code) ||
        std::chrono::steady_clock::now() >= deadline) {
      std::ifstream said(windowManagerLog_);
      return "openbox did not start on " + display_ + " (exit code " + std::to_string(code) +
             "; xprop printed \"" + property + "\"; openbox printed \"" +
             std::string(std::istreambuf_iterator<char>(said), {}) + "\")";
    }
    std::this_thread::sleep_for(50ms);
  }
}

XSession::~XSession() {
  windowManager_.reset();
  server_.reset();
  if (!windowManagerLog_.empty()) ::unlink(windowManagerLog_.c_str());
}
