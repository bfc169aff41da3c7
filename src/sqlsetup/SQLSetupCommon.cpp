/*
 * Holds the helpers the SQL steps share: the window's server object made on first use, the size
 * text for statements, and the name check that throws a Failure.
 */
#include "sqlsetup/SQLSetupCommon.h"

#include <memory>

#include "platform/runtime/Failure.h"
#include "platform/runtime/Numbers.h"

platform::SQLServer& SQLServerOf(SQLStepWindow& window) {
  // Later calls return this same object until the window's pointer is emptied.
  if (!window.oSQLServer) window.oSQLServer = std::make_shared<platform::SQLServer>();
  return *window.oSQLServer;
}

std::string SizeText(int64_t size) {
  // -5 gives "-5", and 5 gives " 5".
  return (size >= 0 ? " " : "") + platform::DecimalText(size);
}

void RequirePlainName(const std::string& name, const char* what) {
  if (platform::IsSqlIdentifier(name)) return;
  throw platform::Failure(platform::kInvalidProcedureCall, "VELMORA",
                          std::string("Invalid procedure call or argument: the ") + what + " '" +
                              name +
                              "' is not a plain SQL Server name (a letter, _, @ or # first, "
                              "then letters, digits, _, @, # or $, at most 30 characters).");
}
