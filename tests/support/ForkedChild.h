// Work done in a forked copy of the test process, so a test can watch what a
// process that dies in the middle of it leaves on the machine.
#pragma once

#include <functional>
#include <string>

// Runs `work` in a copy of this process and waits for the copy to end, at
// most a minute (then it is killed). The copy never returns into the test;
// it ends with 0 after `work`, 1 when `work` threw. The result is the copy's
// exit code, or 128 plus the signal that ended it.
int RunInForkedChild(const std::function<void()>& work);

// Runs `action` in a copy of this process, as above, and returns the text
// it returned (a line or two), or "ended by signal N" / "exited with N" when
// the copy did not live to say it.
std::string OutcomeInForkedChild(const std::function<std::string()>& action);
