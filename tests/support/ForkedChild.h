// Work done in a forked copy of the test process, so a test can watch what a
// process that dies in the middle of it leaves on the machine.
#pragma once

#include <functional>

// Runs `work` in a copy of this process and waits for the copy to end, at
// most a minute (then it is killed). The copy never returns into the test;
// it ends with 0 after `work`, 1 when `work` threw. The result is the copy's
// exit code, or 128 plus the signal that ended it.
int RunInForkedChild(const std::function<void()>& work);
