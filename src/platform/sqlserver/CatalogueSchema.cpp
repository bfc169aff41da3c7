#include "platform/sqlserver/CatalogueSchema.h"

namespace platform::catalogue {

const char* const kSchema = R"sql(
CREATE TABLE logins (
  name TEXT PRIMARY KEY COLLATE NOCASE,
  salt BLOB NOT NULL,
  iterations INTEGER NOT NULL,
  hash BLOB NOT NULL
);
CREATE TABLE devices (
  name TEXT PRIMARY KEY COLLATE NOCASE,
  physical_location TEXT NOT NULL,
  size_mb INTEGER NOT NULL,
  type INTEGER NOT NULL
);
CREATE TABLE databases (
  name TEXT PRIMARY KEY COLLATE NOCASE,
  created_at TEXT NOT NULL
);
CREATE TABLE database_fragments (
  database TEXT NOT NULL COLLATE NOCASE REFERENCES databases(name),
  device TEXT NOT NULL COLLATE NOCASE REFERENCES devices(name),
  usage TEXT NOT NULL CHECK (usage IN ('data', 'log')),
  size_mb INTEGER NOT NULL
);
CREATE TABLE database_options (
  database TEXT NOT NULL COLLATE NOCASE REFERENCES databases(name),
  option TEXT NOT NULL,
  value INTEGER NOT NULL,
  PRIMARY KEY (database, option)
);
CREATE TABLE loads (
  id INTEGER PRIMARY KEY,
  database TEXT NOT NULL COLLATE NOCASE REFERENCES databases(name),
  dump_path TEXT NOT NULL,
  size_bytes INTEGER NOT NULL,
  sha256 TEXT NOT NULL,
  loaded_at TEXT NOT NULL
);
)sql";

// Added in version 2: the file of each device being added, by its identity,
// from before the file bears its device's name until the device is
// committed. A row whose maker died names what the next start removes.
const char* const kDeviceFilesInCreation = R"sql(
CREATE TABLE device_files_in_creation (
  id INTEGER PRIMARY KEY,
  device TEXT NOT NULL,
  temporary_file BLOB NOT NULL,
  device_file BLOB NOT NULL,
  file_system INTEGER NOT NULL,
  inode INTEGER NOT NULL,
  size_bytes INTEGER NOT NULL
);
)sql";

}  // namespace platform::catalogue
