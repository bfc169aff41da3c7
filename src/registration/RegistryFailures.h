// Keys and values that the machine could not write for a reason of its own
// (no space left, a hive that cannot be read or replaced), and the virtual
// roots that found no key under REGBASE. The registration goes on past them
// as past every failed write, and the user learns of them once: before the
// completion text, or before a failure ends the program earlier, instead of
// reading of success while data sources or virtual roots are missing. Other
// writes that fail as the registration expects (a data-source list key that
// does not exist, a name the registry refuses) are not kept.
#pragma once

#include <optional>
#include <string>

#include "platform/win32/Types.h"

struct FailedRegistryWrite {
  std::string keyPath;                   // below HKEY_LOCAL_MACHINE
  std::optional<std::string> valueName;  // none: the key itself
  std::string reason;                    // the machine's description of the failure
};

// Keeps the write of a key (no value name) or of a value when `result` says
// that the hive itself failed.
void KeepHiveFailure(LONG result, const std::string& keyPath,
                     const std::optional<std::string>& valueName);

// Keeps the write of a virtual root that found no key `regBase` to write to.
void KeepMissingRegBase(const std::string& regBase, const std::string& valueName);

// Names the kept keys and values, and why, in one message box that fits a
// 1024x768 screen (past a few screenfuls the rest are counted, not named),
// and forgets them; shows nothing when none was kept.
void ReportRegistryFailures();
