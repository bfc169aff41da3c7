/*
 * Builds the statement texts by plain concatenation: names and devices go in unquoted, sizes go
 * through SizeText, and only the dump path is quoted as a literal.
 */
#include "sqlsetup/DatabaseStatements.h"

#include "sqlsetup/SQLSetupCommon.h"

namespace {

// A Transact-SQL string literal: quotes around, every quote inside doubled.
std::string QuotedLiteral(const std::string& text) {
  std::string literal = "'";
  for (char c : text) {
    literal += c;
    // O'Brien becomes 'O''Brien'.
    if (c == '\'') literal += '\'';
  }
  return literal + "'";
}

}  // namespace

std::string CreationStatement(const std::string& dbName, const std::string& dataDevice,
                              int32_t dataSize, const std::string& logDevice, int32_t logSize) {
  std::string statement =
      "CREATE DATABASE " + dbName + " ON " + dataDevice + " = " + SizeText(dataSize);
  // With logSize 0 the LOG ON part is dropped, so sizes 10 and 0 give "CREATE DATABASE d ON dev =
  // 10".
  if (logSize > 0) statement += " LOG ON " + logDevice + " = " + SizeText(logSize);
  return statement;
}

std::string LoadStatement(const std::string& dbName, const std::string& dumpPath) {
  return "load database " + dbName + " from DISK = " + QuotedLiteral(dumpPath);
}
