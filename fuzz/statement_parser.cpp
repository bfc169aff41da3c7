// The SQL statement parser: any text is read into a statement or refused
// with the server's failure.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/runtime/Failure.h"
#include "platform/sqlserver/StatementParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    platform::ParseStatement(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const platform::Failure&) {
  }
  return 0;
}
