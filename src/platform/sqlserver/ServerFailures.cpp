/*
 * Turns a message number and text into a thrown Failure, naming the server or its administration
 * objects as the source.
 */
#include "platform/sqlserver/ServerFailures.h"

#include "platform/runtime/Failure.h"

namespace platform {

void RaiseServerMessage(int32_t number, const std::string& text) {
  throw Failure(number, "SQL Server", text);
}

void RaiseObjectMessage(int32_t number, const std::string& text) {
  throw Failure(number, "SQL Server administration objects", text);
}

}  // namespace platform
