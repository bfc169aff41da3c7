/*
 * Turns catalogue failures into the server's messages, runs plain SQL under that rule, and formats
 * the time the catalogue records. The statement and transaction classes of the header all report
 * through RaiseCatalogueError, so every SQLite failure leaves as one of two server messages.
 */
#include "platform/sqlserver/CatalogueSql.h"

#include <ctime>

#include "platform/files/MachinePlace.h"
#include "platform/sqlserver/ServerFailures.h"

namespace platform::catalogue {

void RaiseCatalogueError(sqlite3* db, int code) {
  // With a handle, the connection's own last message gives the detail; without one, only the
  // code's generic text is available.
  const std::string detail = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
  const std::string file = MachinePlace::Current().CataloguePath().string();
  // A busy or locked catalogue is reported as a lock timeout; every other code is reported as an
  // I/O error naming the file.
  if (code == SQLITE_BUSY || code == SQLITE_LOCKED) {
    RaiseServerMessage(1222, "Lock request time out period exceeded (catalogue " + file + ").");
  }
  RaiseServerMessage(
      823, "I/O error (" + detail + ") detected during access of the catalogue " + file + ".");
}

void Execute(sqlite3* db, const char* sql) {
  char* message = nullptr;
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
  // The text sqlite3_exec wrote is freed unread, because the failure is reported from the handle's
  // message instead.
  sqlite3_free(message);
  if (rc != SQLITE_OK) RaiseCatalogueError(db, rc);
}

std::string UtcNow() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  // The format yields 20 characters, so 32 bytes hold it with its NUL.
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

}  // namespace platform::catalogue
