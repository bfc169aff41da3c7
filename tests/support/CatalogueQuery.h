// A look into this machine's SQL Server catalogue through the sqlite3
// program, as an administrator would look.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "platform/machine/Machine.h"
#include "support/ChildProcess.h"

// The rows of `sql` as sqlite3 prints them ("a|b" per line). Read-only
// unless `write` is set. The statement is one argument of its own, so no
// text of a test is read by a shell.
inline std::string CatalogueQuery(const std::string& sql, bool write = false) {
  std::vector<std::string> arguments{"sqlite3"};
  if (!write) arguments.push_back("-readonly");
  arguments.push_back(platform::Machine::Current().CataloguePath().string());
  arguments.push_back(sql);
  return OutputOf(arguments, {}, std::chrono::seconds(30));
}
