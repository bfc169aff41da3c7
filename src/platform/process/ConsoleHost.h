// A batch's console: a host process that lives while any process of the
// batch runs.
//
// On Windows a console stays open while any process attached to it runs, so
// a batch that starts a job in the background keeps its console, and whoever
// waits for the console, until that job has ended too. Here the console is a
// small host: a copy of this program made by fork that makes itself the
// subreaper of everything below it (PR_SET_CHILD_SUBREAPER) and then starts
// the batch. Whatever the batch starts stays below the host: a process whose
// parent ends first is handed to the host, not to init. The host waits for
// its children until it has none left, and then ends. So the host runs
// exactly while any process of the batch runs, and the program learns of the
// end by waiting for the host, without polling.
//
// Simpler marks were weighed and left: a process group or session is left by
// a job that calls setsid, and a pipe inherited by every process is let go by
// a job that closes its descriptors or redirects its output; a job escapes
// the subreaper neither way.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace platform {

// Starts the program `path` (not searched for) with the argument vector
// `argv`, standard input from /dev/null, under a console host. Returns the
// host's process id, which ends when the last process of the batch has
// ended; 0 when the program cannot be started.
pid_t StartInConsole(const std::string& path, const std::vector<std::string>& argv);

}  // namespace platform
