/*
 * Stores each kind as one bit of SetupState.failuresShown, numbered by its enum value, so noting a
 * kind again changes nothing.
 */
#include "lister/FailuresShown.h"

#include "lister/SetupState.h"

void NoteFailureShown(FailureShown kind) {
  SetupState.failuresShown |= 1u << static_cast<unsigned>(kind);
}

std::vector<FailureShown> FailuresShown() {
  std::vector<FailureShown> kinds;
  for (FailureShown kind : {FailureShown::kCopy, FailureShown::kSQLServer, FailureShown::kRegistry,
                            FailureShown::kBatches}) {
    // kRegistry, value 2, tests mask 4.
    if (SetupState.failuresShown & (1u << static_cast<unsigned>(kind))) kinds.push_back(kind);
  }
  return kinds;
}
