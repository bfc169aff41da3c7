// A batch's console: a host process that lives while any process of the
// batch runs.
//
// On Windows a console stays open while any process attached to it runs, so
// a batch that starts a job in the background keeps its console, and whoever
// waits for the console, until that job has ended too; a process that
// detaches from its console (a service, a daemon) no longer holds it. Here
// the console is a small host: a copy of this program made by fork that
// names itself "velmora-conhost", opens a session of its own (setsid), makes
// itself the subreaper of everything below it (PR_SET_CHILD_SUBREAPER) and
// then starts the batch. The batch and whatever it starts belong to that
// session until they leave it, as a daemon does with setsid; a process
// whose parent ends first is handed to the host, not to init. The host ends
// when no process of its session is left but itself, whatever processes
// that left the session still run. So the host runs exactly while the batch
// is attached to its console, and the program learns of the end by waiting
// for the host, without polling.
//
// A pipe inherited by every process was weighed and left: a job that
// closes its descriptors or redirects its output lets go of it while it
// still belongs to the batch.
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
