// The failures of the SQL Server, worded as the real server and its
// administration objects word them, so that a user's message box reads as
// it would on a Windows server.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// A message of the server itself, passed on by the ODBC driver.
[[noreturn]] void RaiseServerMessage(int32_t number, const char* sqlState,
                                     const std::string& text);

// A message of the ODBC driver's network layer (no server to talk to).
[[noreturn]] void RaiseDriverMessage(int32_t number, const char* sqlState,
                                     const std::string& text);

// A message of the administration objects themselves.
[[noreturn]] void RaiseDmoMessage(int32_t number, const std::string& text);

}  // namespace platform
