// What went wrong and was shown to the user while setup went on: the copy,
// the SQL Server's devices and databases, the registry, the batch files.
// One record, read by the last page and by the exit status of Finish, so
// that a person and a script learn the same thing.
#pragma once

#include <cstdint>
#include <vector>

enum class FailureShown : uint8_t {
  kCopy,       // a file or folder of the product was not installed
  kSQLServer,  // a device or database was not made or not loaded
  kRegistry,   // a data source or virtual root was not written
  kBatches,    // a batch file, or the [Batches] section, could not be run
};

// Records that a failure of `kind` was shown; setup goes on past it.
void NoteFailureShown(FailureShown kind);

// The kinds shown so far in this run, each once, in the order above.
std::vector<FailureShown> FailuresShown();
