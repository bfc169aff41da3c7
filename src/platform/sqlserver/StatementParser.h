// The Transact-SQL that the embedded server understands: two statements,
// read into their parts. Anything else is a syntax error, worded as the
// server words it.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace platform {

struct DeviceFragment {
  std::string device;
  int64_t sizeMB = 0;
};

// CREATE DATABASE name ON dev = size [, ...] [LOG ON dev = size [, ...]]
struct CreateDatabaseStatement {
  std::string name;
  std::vector<DeviceFragment> data;
  std::vector<DeviceFragment> log;
};

// LOAD DATABASE name FROM DISK = 'path'
struct LoadDatabaseStatement {
  std::string name;
  std::string dumpPath;  // the literal's text, '' read as one quote
};

using ParsedStatement = std::variant<CreateDatabaseStatement, LoadDatabaseStatement>;

// Raises 170 (incorrect syntax), 105 (unclosed quotation mark), 103 (an
// identifier longer than 30 characters) or 232 (a size beyond the range of
// int).
ParsedStatement ParseStatement(const std::string& text);

// True for the keywords of the two statements, without regard to case.
bool IsStatementKeyword(const std::string& word);

}  // namespace platform
