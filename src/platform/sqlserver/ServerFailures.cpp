#include "platform/sqlserver/ServerFailures.h"

#include "platform/runtime/Failure.h"

namespace platform {

namespace {
std::string DmoSource(const char* sqlState) {
  return std::string("Microsoft SQL-DMO (ODBC SQLState: ") + sqlState + ")";
}
}  // namespace

void RaiseServerMessage(int32_t number, const char* sqlState, const std::string& text) {
  throw Failure(number, DmoSource(sqlState),
                "[Microsoft][ODBC SQL Server Driver][SQL Server]" + text);
}

void RaiseDriverMessage(int32_t number, const char* sqlState, const std::string& text) {
  throw Failure(number, DmoSource(sqlState), "[Microsoft][ODBC SQL Server Driver]" + text);
}

void RaiseDmoMessage(int32_t number, const std::string& text) {
  throw Failure(number, "Microsoft SQL-DMO", "[SQL-DMO]" + text);
}

}  // namespace platform
