// Work done as a person without the administrator's power over file
// permissions: in a forked copy of the test process which, running as root,
// first gives up the capabilities that override them (CAP_DAC_OVERRIDE,
// CAP_DAC_READ_SEARCH). So a test of a folder the user may not read meets the
// refusal as root too, as CI runs it, where otherwise it would have to skip;
// the files and the machine folder the test made stay its own, since the copy
// keeps its user.
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "support/ForkedChild.h"

// Gives up, for the calling thread, the overrides of read, search and write
// permissions. False when they could not be given up. (A process without
// them, not root, has nothing to give up.)
inline bool GiveUpAccessOverride() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  if (::syscall(SYS_capget, &header, data) != 0) return false;
  for (unsigned capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
    const unsigned bit = 1u << (capability % 32);
    data[capability / 32].effective &= ~bit;
    data[capability / 32].permitted &= ~bit;
    data[capability / 32].inheritable &= ~bit;
  }
  return ::syscall(SYS_capset, &header, data) == 0;
}

// Runs `action` in a forked copy without those overrides and returns the
// text it returned, as OutcomeInForkedChild does (a test compares it in its
// own process, where a failed expectation counts).
inline std::string OutcomeWithoutAccessOverride(const std::function<std::string()>& action) {
  return OutcomeInForkedChild([&]() -> std::string {
    if (!GiveUpAccessOverride()) return "the access overrides could not be given up";
    return action();
  });
}
