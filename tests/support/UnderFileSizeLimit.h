// Runs an action in a child process that runs under a file-size limit
// (ulimit -f), as a user may start the program, and tells what became of it.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

// What `action` returned, or "ended by signal N" / "exited with N" when the
// child did not live to say it. The child is a copy of the test made by
// fork; it makes what the action needs and never returns into the test.
std::string OutcomeUnderFileSizeLimit(off_t limitBytes, const std::function<std::string()>& action);
