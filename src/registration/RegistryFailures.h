// Keys and values that the machine could not write for a reason of its own:
// no space left, a hive that cannot be read or replaced. The registration
// goes on past them as past every failed write, and the user learns of them
// once, before the completion text, instead of reading of success while data
// sources or virtual roots are missing. Writes that fail as the registration
// expects (a key that does not exist, a name the registry refuses) are not
// kept.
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

// Names every kept key and value, and why, in one message box; shows nothing
// when none was kept.
void ReportRegistryFailures();
