/*
 * Carries out the server's catalogue work for one session: checking logins, reading and adding
 * devices, creating databases, recording loads and reading and writing database options, all
 * through Query and Transaction on the session's SQLite handle. Adding a device spans two
 * transactions around a file made under a temporary name. The first records the file in
 * device_files_in_creation; the second gives the file the device's name and enters the device.
 * RemoveDeviceFilesLeftBehind, run when a session opens, removes what a killed add left.
 * CreateDatabase and LoadDatabase check the statement against devices and databases before they
 * write, and LoadDatabase reads the dump outside its transaction.
 */
#include "platform/sqlserver/SQLServerSession.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "platform/files/BesideTemporary.h"
#include "platform/files/MachinePlace.h"
#include "platform/files/Paths.h"
#include "platform/runtime/Failure.h"
#include "platform/runtime/Text.h"
#include "platform/sqlserver/DeviceFiles.h"
#include "platform/sqlserver/PasswordHash.h"
#include "platform/sqlserver/CatalogueSchema.h"
#include "platform/sqlserver/CatalogueSql.h"
#include "platform/sqlserver/SQLServer.h"
#include "platform/sqlserver/ServerFailures.h"
#include "platform/sqlserver/TestPoints.h"

namespace platform {

using namespace catalogue;

namespace {

// Text read back from the catalogue is UTF-8 and goes through FromUtf8 before it is handed out.
std::string FromCatalogue(const std::string& utf8) { return FromUtf8(utf8); }

}  // namespace

// Fetches the login's salt, iteration count and hash, and lets PasswordMatches compare the given
// password against them; an unknown login yields false.
bool SQLServerSession::LoginMatches(const std::string& login, const std::string& password) {
  PasswordHash stored;
  {
    Query query(db_, "SELECT salt, iterations, hash FROM logins WHERE name = ?");
    query.Bind(1, ToUtf8(login));
    if (!query.Step()) {
      // An unknown login costs what a wrong password costs, so the time of
      // the answer does not tell which login names exist.
      static const PasswordHash decoy = HashPassword("");
      // The added byte keeps the decoy from matching even an empty password. Its result is
      // dropped, because only the time the hashing takes matters here.
      PasswordMatches(password + "\x01", decoy);
      return false;
    }
    stored.salt = query.Blob(0);
    stored.iterations = static_cast<int32_t>(query.Int(1));
    stored.hash = query.Blob(2);
  }
  return PasswordMatches(password, stored);
}

// Every device, in name order, with its name and location converted from the catalogue's text.
std::vector<DeviceRecord> SQLServerSession::ReadDevices() {
  std::vector<DeviceRecord> devices;
  Query query(db_,
              "SELECT name, physical_location, size_mb, type FROM devices ORDER BY name");
  while (query.Step()) {
    devices.push_back({FromCatalogue(query.Text(0)), FromCatalogue(query.Text(1)),
                       static_cast<int32_t>(query.Int(2)), static_cast<int32_t>(query.Int(3))});
  }
  return devices;
}

// The checks run in this order before the catalogue is touched. A size of 0 or 32768 fails with
// 5006, and type 1 fails with 5009.
void SQLServerSession::AddDevice(const DeviceRecord& device) {
  if (!IsSqlIdentifier(device.name)) {
    RaiseServerMessage(kSqlNotAnIdentifier, "'" + device.name + "' is not a valid identifier.");
  }
  if (device.sizeMB < kMinDeviceSizeMB || device.sizeMB > kMaxDeviceSizeMB) {
    RaiseServerMessage(kSqlDeviceSizeOutOfRange, "The size of device '" + device.name + "' (" +
                                                     std::to_string(device.sizeMB) +
                                                     " MB) is out of range. It must be from " +
                                                     std::to_string(kMinDeviceSizeMB) + " to " +
                                                     std::to_string(kMaxDeviceSizeMB) + " MB.");
  }
  if (device.type != kDatabaseDevice && device.type != kDiskDumpDevice) {
    RaiseServerMessage(kSqlDeviceTypeUnknown,
                       "Device type " + std::to_string(device.type) +
                           " is not known. Use 0 for a database device or 2 for a disk dump "
                           "device.");
  }

  // The file is known to the catalogue before it bears the device's name, so
  // a kill at any point leaves nothing the next start cannot tell for the
  // server's own (see DeviceFiles.h).
  std::filesystem::path hostFile;
  // Held in an optional so that the file made in the first transaction lives on into the second,
  // and so that the catch can drop it with reset().
  std::optional<NewDeviceFile> file;
  // Row id of the creation record, used to delete exactly that row whether the add succeeds or
  // fails.
  int64_t inCreation = 0;
  {
    Transaction transaction(db_);
    RefuseExistingDevice(device.name);
    try {
      // A location that HostPath cannot map to this machine is reported as the missing-folder case
      // of 5123.
      hostFile = HostPath(device.physicalLocation);
    } catch (const Failure&) {
      RaiseCreateFileError(ENOENT, device.physicalLocation);
    }
    // Refused at once when the name is taken; the naming checks again.
    std::error_code unknown;  // then the making of the file tells why
    // symlink_status does not follow links, so a dangling link at the path also counts as taken.
    // When the status cannot be read at all, nothing is refused here.
    const auto taken = std::filesystem::symlink_status(hostFile, unknown).type();
    if (!unknown && taken != std::filesystem::file_type::not_found) {
      RaiseCreateFileError(EEXIST, device.physicalLocation);
    }
    file.emplace(hostFile, device.sizeMB * kBytesPerMB, device.physicalLocation);
    testpoints::Reached(testpoints::DeviceAdd::FileMade);
    // Both paths are stored together with the file's file system, inode and byte count. Cleanup
    // can then tell the file this add made from any other file found at the same path.
    Query(db_,
          "INSERT INTO device_files_in_creation (device, temporary_file, device_file, "
          "file_system, inode, size_bytes) VALUES (?, ?, ?, ?, ?, ?)")
        .Bind(1, device.name)
        .BindBlob(2, file->TemporaryPath())
        .BindBlob(3, hostFile.string())
        .Bind(4, file->Identity().device)
        .Bind(5, file->Identity().inode)
        .Bind(6, file->Identity().bytes)
        .Run();
    inCreation = sqlite3_last_insert_rowid(db_);
    // Committed before the file gets its name, so the catalogue knows the file before it bears the
    // device's name.
    transaction.Commit();
  }
  testpoints::Reached(testpoints::DeviceAdd::FileRecorded);

  try {
    Transaction transaction(db_);
    RefuseExistingDevice(device.name);  // another program may have added it meanwhile
    // Gives the temporary file the device's name inside the second transaction. A failure from
    // here to the commit lands in the catch, which drops the file.
    file->Name();
    testpoints::Reached(testpoints::DeviceAdd::FileNamed);
    Query(db_, "INSERT INTO devices VALUES (?, ?, ?, ?)")
        .Bind(1, device.name)
        .Bind(2, ToUtf8(device.physicalLocation))
        .Bind(3, int64_t{device.sizeMB})
        .Bind(4, int64_t{device.type})
        .Run();
    // The creation record is deleted in the same transaction that enters the device, so a
    // committed catalogue never holds both rows for one add.
    Query(db_, "DELETE FROM device_files_in_creation WHERE id = ?").Bind(1, inCreation).Run();
    transaction.Commit();
    // Keep comes only after a successful commit; a failed commit still reaches the catch.
    file->Keep();
  } catch (const Failure&) {
    // The file goes first; its record then only names what is gone, and the
    // next start forgets it when it cannot be forgotten now.
    file.reset();
    // The Transaction of the try block has gone out of scope here, so this delete runs on its own.
    try {
      Query(db_, "DELETE FROM device_files_in_creation WHERE id = ?").Bind(1, inCreation).Run();
    } catch (const Failure&) {
      // the refusal of the device is what the caller must learn
    }
    throw;
  }
}

// Raises 5008 and names the device as the catalogue stores it.
void SQLServerSession::RefuseExistingDevice(const std::string& name) {
  Query exists(db_, "SELECT name FROM devices WHERE name = ?");
  exists.Bind(1, name);
  if (exists.Step()) {
    RaiseServerMessage(kSqlDeviceExists,
                       "Device '" + FromCatalogue(exists.Text(0)) + "' already exists.");
  }
}

// Sweeps dead temporaries from the folders of known devices. It then settles each creation record
// left by a killed add.
void SQLServerSession::RemoveDeviceFilesLeftBehind() {
  // Files of adds killed before their file was recorded: temporary files
  // whose maker is gone, in the folders of the devices (the master device's
  // is the data directory, where devices are made).
  std::set<std::filesystem::path> folders;
  auto addFolderOf = [&](const std::string& location) {
    try {
      folders.insert(HostPath(location).parent_path());
    } catch (const Failure&) {
      // a drive this machine no longer has: nothing of ours can be there
    }
  };
  for (const DeviceRecord& device : ReadDevices()) addFolderOf(device.physicalLocation);
  // The set holds each folder once, so a folder shared by several devices is swept only once.
  for (const std::filesystem::path& folder : folders) temporaries::RemoveDeadTemporaries(folder);

  {
    // Without creation records, no write transaction is taken at all.
    Query any(db_, "SELECT 1 FROM device_files_in_creation LIMIT 1");
    if (!any.Step()) return;
  }
  Transaction transaction(db_);
  std::vector<int64_t> forgotten;
  {
    Query rows(db_,
               "SELECT id, temporary_file, device_file, file_system, inode, size_bytes "
               "FROM device_files_in_creation");
    while (rows.Step()) {
      const FileIdentity identity{rows.Int(3), rows.Int(4), rows.Int(5)};
      // Both the temporary and the named path are checked against the recorded identity.
      const LeftFile temporary = RemoveIfLeftBehind(rows.Blob(1), identity);
      const LeftFile named = RemoveIfLeftBehind(rows.Blob(2), identity);
      // A record is forgotten only when neither of its files was kept.
      if (temporary != LeftFile::Kept && named != LeftFile::Kept) forgotten.push_back(rows.Int(0));
    }
  }
  // The deletes wait until the SELECT has finished stepping, so the table does not change under
  // it.
  for (const int64_t id : forgotten) {
    Query(db_, "DELETE FROM device_files_in_creation WHERE id = ?").Bind(1, id).Run();
  }
  transaction.Commit();
}

std::vector<std::string> SQLServerSession::ReadDatabases() {
  std::vector<std::string> names;
  Query query(db_, "SELECT name FROM databases ORDER BY name");
  while (query.Step()) names.push_back(FromCatalogue(query.Text(0)));
  return names;
}

// Everything runs in one transaction: the duplicate check, the check of each fragment, the free
// space per device, then the inserts.
void SQLServerSession::CreateDatabase(const CreateDatabaseStatement& statement) {
  Transaction transaction(db_);
  {
    Query exists(db_, "SELECT name FROM databases WHERE name = ?");
    exists.Bind(1, statement.name);
    if (exists.Step()) {
      RaiseServerMessage(kSqlDatabaseExists,
                         "Database '" + FromCatalogue(exists.Text(0)) + "' already exists.");
    }
  }

  // What the statement asks of each device, by the device's own name.
  std::map<std::string, int64_t> requested;
  // Looks up the fragment's device, which must be a database device (type 0), and requires at
  // least 1 MB. It then adds the size to that device's total. Data dev1 = 10 and log dev1 = 5 give
  // requested["dev1"] = 15.
  auto check = [&](const DeviceFragment& fragment) -> std::string {
    Query device(db_, "SELECT name, size_mb, type FROM devices WHERE name = ?");
    device.Bind(1, fragment.device);
    if (!device.Step()) {
      RaiseServerMessage(kSqlNoSuchDevice, "Could not find a database device named '" +
                                               fragment.device + "'. CREATE DATABASE failed.");
    }
    // The key is the device's name as the catalogue stores it.
    const std::string name = device.Text(0);
    if (device.Int(2) != kDatabaseDevice) {
      RaiseServerMessage(kSqlNoSuchDevice,
                         "Device '" + name + "' is not a database device. CREATE DATABASE failed.");
    }
    if (fragment.sizeMB < 1) {
      RaiseServerMessage(kSqlDeviceSizeTooSmall,
                         "CREATE DATABASE failed. The size given for device '" + name +
                             "' must be at least 1 MB.");
    }
    requested[name] += fragment.sizeMB;
    return name;
  };
  for (const DeviceFragment& fragment : statement.data) check(fragment);
  for (const DeviceFragment& fragment : statement.log) check(fragment);

  for (const auto& [device, megabytes] : requested) {
    // Free space is the device size minus all fragments already on it. A 50 MB device holding 20
    // and 10 has 20 MB free, so asking 25 fails with 1803.
    Query used(db_,
               "SELECT d.size_mb - COALESCE((SELECT SUM(f.size_mb) FROM database_fragments f "
               "WHERE f.device = d.name), 0) FROM devices d WHERE d.name = ?");
    used.Bind(1, device);
    // The row exists, since check found this device earlier in the same transaction.
    used.Step();
    const int64_t freeMB = used.Int(0);
    if (megabytes > freeMB) {
      RaiseServerMessage(kSqlDeviceFull,
                         "CREATE DATABASE failed. Could not allocate enough disk space for a new "
                         "database on the named disks. Device '" +
                             FromCatalogue(device) + "' has " + std::to_string(freeMB) +
                             " MB free; " + std::to_string(megabytes) + " MB were requested.");
    }
  }

  Query(db_, "INSERT INTO databases VALUES (?, ?)").Bind(1, statement.name).Bind(2, UtcNow()).Run();
  auto record = [&](const DeviceFragment& fragment, const char* usage) {
    Query(db_, "INSERT INTO database_fragments VALUES (?, ?, ?, ?)")
        .Bind(1, statement.name)
        .Bind(2, fragment.device)
        .Bind(3, usage)
        .Bind(4, fragment.sizeMB)
        .Run();
  };
  for (const DeviceFragment& fragment : statement.data) record(fragment, "data");
  for (const DeviceFragment& fragment : statement.log) record(fragment, "log");
  transaction.Commit();
}

// Resolves the database and its total size from its fragments, then refuses system databases. It
// then checks that the dump is a regular file that fits, and checksums it. Only the record of the
// load is written.
void SQLServerSession::LoadDatabase(const LoadDatabaseStatement& statement) {
  // The dump is read and checksummed before the write lock is taken: reading
  // a large dump takes seconds, and every other connection would wait for
  // them. Nothing this server does removes or shrinks a database meanwhile,
  // and the record of the load still requires the database (foreign key).
  std::string name;
  int64_t databaseMB = 0;
  {
    Query database(db_,
                   "SELECT d.name, (SELECT COALESCE(SUM(f.size_mb), 0) FROM database_fragments f "
                   "WHERE f.database = d.name) FROM databases d WHERE d.name = ?");
    database.Bind(1, statement.name);
    if (!database.Step()) {
      RaiseServerMessage(kSqlDatabaseNotFound,
                         "Attempt to locate entry in Sysdatabases for database '" + statement.name +
                             "' by name failed - no entry found under that name. Make sure that "
                             "name is entered properly.");
    }
    name = database.Text(0);
    databaseMB = database.Int(1);
  }
  if (IsSystemDatabase(name)) {
    RaiseServerMessage(kSqlSystemDatabaseLoad,
                       "LOAD DATABASE cannot load the system database '" + name + "'.");
  }

  auto cannotOpen = [&]() {
    RaiseServerMessage(kSqlCannotOpenDump,
                       "Cannot open backup device '" + statement.dumpPath +
                           "'. Device error or device off line. See the SQL Server error log "
                           "for more details.");
  };
  std::filesystem::path dump;
  try {
    dump = HostPath(statement.dumpPath);
  } catch (const Failure&) {
    cannotOpen();
  }
  std::error_code error;
  // is_regular_file also returns false on error, so a missing path and a folder both give 3201.
  if (!std::filesystem::is_regular_file(dump, error)) cannotOpen();
  const auto bytes = static_cast<int64_t>(std::filesystem::file_size(dump, error));
  if (error) cannotOpen();
  if (bytes > databaseMB * kBytesPerMB) {
    // Rounds up: a dump one byte over 10 MB gives neededMB = 11.
    const int64_t neededMB = (bytes + kBytesPerMB - 1) / kBytesPerMB;
    RaiseServerMessage(kSqlDumpTooLarge, "Data on dump will not fit into current database. Need " +
                                             std::to_string(neededMB) + " Mbyte database.");
  }
  testpoints::ReachedDumpChecksum();
  const std::string checksum = FileSha256(dump.string());
  // An empty checksum is taken as a dump that could not be read.
  if (checksum.empty()) cannotOpen();

  // The only write of the load, held in a short transaction of its own.
  Transaction transaction(db_);
  Query(db_, "INSERT INTO loads (database, dump_path, size_bytes, sha256, loaded_at) "
             "VALUES (?, ?, ?, ?, ?)")
      .Bind(1, name)
      .Bind(2, ToUtf8(statement.dumpPath))
      .Bind(3, bytes)
      .Bind(4, checksum)
      .Bind(5, UtcNow())
      .Run();
  transaction.Commit();
}

// An option with no row reads as off.
bool SQLServerSession::Option(const std::string& database, const char* option) {
  Query query(db_, "SELECT value FROM database_options WHERE database = ? AND option = ?");
  query.Bind(1, database).Bind(2, option);
  return query.Step() && query.Int(0) != 0;
}

// Checks that the database exists before writing its option, inside one transaction.
void SQLServerSession::SetOption(const std::string& database, const char* option, bool on) {
  Transaction transaction(db_);
  {
    Query exists(db_, "SELECT 1 FROM databases WHERE name = ?");
    exists.Bind(1, database);
    if (!exists.Step()) {
      RaiseServerMessage(kSqlDatabaseNotFound,
                         "Attempt to locate entry in Sysdatabases for database '" + database +
                             "' by name failed - no entry found under that name. Make sure that "
                             "name is entered properly.");
    }
  }
  // The first set of an option inserts its row; later sets overwrite the value.
  Query(db_, "INSERT INTO database_options VALUES (?, ?, ?) "
             "ON CONFLICT (database, option) DO UPDATE SET value = excluded.value")
      .Bind(1, database)
      .Bind(2, option)
      .Bind(3, int64_t{on ? 1 : 0})
      .Run();
  transaction.Commit();
}

}  // namespace platform
