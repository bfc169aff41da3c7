// Work done as a person whom file permissions bind, also when the test runs
// as root (as CI does): in a forked copy of the test process that has given
// up the capabilities which let root read, search and write past
// permissions (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH). Its user stays the
// same, so the machine folder and the files the test made are still its
// own and reachable as before; a folder whose permissions refuse its owner
// refuses the copy. Without those capabilities, the copy runs as the user
// it was.
#pragma once

#include <functional>

// Runs `work` in such a copy and waits for it, at most a minute. What
// `work` asserts with GoogleTest (EXPECT_*, ASSERT_*, ADD_FAILURE) is
// reported here, in the test, each failure at its own file and line; a copy
// that could not give up the capabilities, or ended without reporting,
// fails the test saying so.
void RunWithoutPermissionOverrides(const std::function<void()>& work);
