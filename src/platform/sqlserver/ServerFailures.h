// The failures of the SQL Server. Each carries the server's message number,
// the part that raised it (the server itself, or the administration objects
// the program talks to) and the text the user reads in a message box.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// A message of the server itself: a statement or a login it refused.
[[noreturn]] void RaiseServerMessage(int32_t number, const std::string& text);

// A message of the administration objects: no server to reach, no
// connection yet, a name missing from a collection, a property that is fixed.
[[noreturn]] void RaiseObjectMessage(int32_t number, const std::string& text);

}  // namespace platform
