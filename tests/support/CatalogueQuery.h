// A look into this machine's SQL Server catalogue through the sqlite3
// program, as an administrator would look.
#pragma once

#include <cstdio>
#include <string>

#include "platform/files/Machine.h"

// The rows of `sql` as sqlite3 prints them ("a|b" per line). Read-only
// unless `write` is set.
inline std::string CatalogueQuery(const std::string& sql, bool write = false) {
  const std::string command = std::string("sqlite3 ") + (write ? "" : "-readonly ") + "'" +
                              platform::Machine::Current().CataloguePath().string() + "' \"" +
                              sql + "\"";
  std::string output;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[512];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    ::pclose(pipe);
  }
  return output;
}
