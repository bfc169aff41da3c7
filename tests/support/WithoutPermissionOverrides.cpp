#include "support/WithoutPermissionOverrides.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/ForkedChild.h"

namespace {

constexpr int kOverrides[] = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH};

// Takes the overriding capabilities out of every set of this process, and
// looks that they are gone from the one that counts.
bool DropPermissionOverrides() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  if (::syscall(SYS_capget, &header, data) != 0) return false;
  for (int capability : kOverrides) {
    const unsigned mask = CAP_TO_MASK(capability);
    data[CAP_TO_INDEX(capability)].effective &= ~mask;
    data[CAP_TO_INDEX(capability)].permitted &= ~mask;
    data[CAP_TO_INDEX(capability)].inheritable &= ~mask;
  }
  if (::syscall(SYS_capset, &header, data) != 0) return false;
  __user_cap_data_struct now[_LINUX_CAPABILITY_U32S_3] = {};
  if (::syscall(SYS_capget, &header, now) != 0) return false;
  for (int capability : kOverrides) {
    if (now[CAP_TO_INDEX(capability)].effective & CAP_TO_MASK(capability)) return false;
  }
  return true;
}

// A failure as it crosses from the copy to the test: file, line and message,
// each ended by a NUL. Messages are cut so that the report fits in the pipe
// the copy writes before the test reads it.
constexpr size_t kLongestMessage = 2000;
constexpr size_t kMostFailures = 16;

std::string Encode(const testing::TestPartResultArray& results) {
  std::string report;
  size_t failures = 0;
  for (int i = 0; i < results.size(); ++i) {
    const testing::TestPartResult& result = results.GetTestPartResult(i);
    if (!result.failed()) continue;
    if (++failures > kMostFailures) break;
    report += std::string(result.file_name() ? result.file_name() : "") + '\0' +
              std::to_string(result.line_number()) + '\0' +
              std::string(result.message()).substr(0, kLongestMessage) + '\0';
  }
  return report;
}

}  // namespace

void RunWithoutPermissionOverrides(const std::function<void()>& work) {
  // The copy's first byte says whether it ran the work; the failures follow.
  const std::string outcome = OutcomeInForkedChild([&] {
    if (!DropPermissionOverrides()) return std::string("-");
    testing::TestPartResultArray results;
    {
      testing::ScopedFakeTestPartResultReporter intercepted(
          testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &results);
      work();
    }
    return "+" + Encode(results);
  });
  if (outcome.empty() || (outcome[0] != '+' && outcome[0] != '-')) {
    ADD_FAILURE() << "the copy without permission overrides did not report: " << outcome;
    return;
  }
  if (outcome[0] == '-') {
    ADD_FAILURE() << "the copy could not give up CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH";
    return;
  }
  size_t at = 1;
  auto field = [&] {
    const size_t end = outcome.find('\0', at);
    std::string text = outcome.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? outcome.size() : end + 1;
    return text;
  };
  while (at < outcome.size()) {
    const std::string file = field();
    const int line = std::atoi(field().c_str());
    const std::string message = field();
    ADD_FAILURE_AT(file.c_str(), line) << message << "\n(without permission overrides)";
  }
}
