// The machine's SQL Server: the administration objects of an embedded server
// whose catalogue is the SQLite file MachinePlace::Current().CataloguePath().
//
// The objects behave as a SQL Server of the NT 4 era with a case-insensitive
// sort order does through its administration objects: names of logins,
// devices and databases compare without regard to case inside the server;
// device sizes are in MB; failures carry the server's message number, the
// component that raised them and the description a real one gives.
//
// Collections are cached in the server object, as the real ones are: a
// database created by a statement appears in Databases() only after
// Refresh(); a device added through Devices().Add() appears at once.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Failure;
class SQLServerSession;  // one open connection to the catalogue

// Message numbers of the failures the server and its administration objects
// raise.
enum SQLServerMessage : int32_t {
  kSqlServerNotFound = 17,      // no server of that name, or service stopped
  kSqlUnclosedQuote = 105,      // string literal without its closing quote
  kSqlIdentifierTooLong = 103,  // names are at most 30 characters
  kSqlIncorrectSyntax = 170,    // "Line 1: Incorrect syntax near '...'."
  kSqlArithmeticOverflow = 232,  // a constant beyond the range of its type
  kSqlDatabaseNotFound = 911,   // LOAD of a database that does not exist
  kSqlDatabaseExists = 1801,
  kSqlDeviceSizeTooSmall = 1802,  // a database fragment below 1 MB
  kSqlDeviceFull = 1803,          // not enough free space on a device
  kSqlNoSuchDevice = 1806,        // CREATE DATABASE on an unknown device
  kSqlDumpTooLarge = 3105,        // the dump does not fit into the database
  kSqlSystemDatabaseLoad = 3108,  // LOAD of master, model or tempdb
  kSqlCannotOpenDump = 3201,
  kSqlDeviceExists = 5008,
  kSqlDeviceSizeOutOfRange = 5006,
  kSqlDeviceTypeUnknown = 5009,
  kSqlCreateFileError = 5123,  // the device file exists or its folder is missing
  kSqlNotAnIdentifier = 15253,
  kSqlLoginFailed = 18456,
  kSqlTrustedLoginFailed = 18452,
  kSqlNotConnected = 21528,
  kSqlNameNotInCollection = 21776,  // "The name '...' was not found in the ... collection."
  kSqlReadOnlyProperty = 21777,
};

// Device sizes, in MB, that a device may have.
inline constexpr int32_t kMinDeviceSizeMB = 1;
inline constexpr int32_t kMaxDeviceSizeMB = 32767;

// Device types.
inline constexpr int32_t kDatabaseDevice = 0;
inline constexpr int32_t kDiskDumpDevice = 2;

// The options of one database, read and written in the catalogue at once.
// A web product's databases need these two:
// - SelectIntoBulkCopy ("select into/bulkcopy"): its import jobs fill tables
//   by fast bulk copy and SELECT INTO, which the server refuses without it;
// - TruncateLogOnCheckpoint ("trunc. log on chkpt."): its databases are
//   reloaded from dumps, never from log backups, so the log is emptied at
//   each checkpoint instead of growing until the device is full.
class DBOption {
 public:
  bool SelectIntoBulkCopy() const;
  void SetSelectIntoBulkCopy(bool on);
  bool TruncateLogOnCheckpoint() const;
  void SetTruncateLogOnCheckpoint(bool on);

 private:
  friend class Database;
  DBOption(std::shared_ptr<SQLServerSession> session, std::string database);
  std::shared_ptr<SQLServerSession> session_;
  std::string database_;
};

class Database {
 public:
  const std::string& Name() const { return name_; }
  // The database's options object, read afresh from the server.
  ::platform::DBOption DBOption() const;
  // Runs a batch in this database; see SQLServer::ExecuteImmediate.
  void ExecuteImmediate(const std::string& statement) const;

 private:
  friend class DatabaseCollection;
  Database(std::shared_ptr<SQLServerSession> session, std::string name);
  std::shared_ptr<SQLServerSession> session_;
  std::string name_;
};

class DatabaseCollection {
 public:
  std::vector<Database>::const_iterator begin() const { return items_.begin(); }
  std::vector<Database>::const_iterator end() const { return items_.end(); }
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  // By name, without regard to case; fails with 21776 when not in the
  // collection as last read.
  Database Item(const std::string& name) const;
  // Reads the collection again, so that databases created since appear.
  void Refresh();

 private:
  friend class SQLServer;
  explicit DatabaseCollection(std::shared_ptr<SQLServerSession> session);
  std::shared_ptr<SQLServerSession> session_;
  std::vector<Database> items_;
};

// A device: made empty by the caller and added to the devices collection,
// or read from the server. Properties of a device on the server are read-only.
class Device {
 public:
  Device() = default;
  const std::string& Name() const { return name_; }
  void SetName(std::string name);
  // Full Windows path of the device's file.
  const std::string& PhysicalLocation() const { return physicalLocation_; }
  void SetPhysicalLocation(std::string path);
  int32_t Size() const { return size_; }  // MB
  void SetSize(int32_t megabytes);
  int32_t Type() const { return type_; }  // kDatabaseDevice or kDiskDumpDevice
  void SetType(int32_t type);
  bool OnServer() const { return onServer_; }

 private:
  friend class DeviceCollection;
  void RefuseChangeOnServer(const char* property) const;
  std::string name_;
  std::string physicalLocation_;
  int32_t size_ = 0;
  int32_t type_ = kDatabaseDevice;
  bool onServer_ = false;
};

class DeviceCollection {
 public:
  std::vector<Device>::const_iterator begin() const { return items_.begin(); }
  std::vector<Device>::const_iterator end() const { return items_.end(); }
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  // By name, without regard to case; fails with 21776 when there is none.
  Device Item(const std::string& name) const;
  // Creates the device and its file, sparse, at its size. Refused for a name
  // that is no identifier or exists already, a size out of range, an unknown
  // type, a file that exists already and a folder that does not. A process
  // killed while it adds a device leaves a file that the next connection
  // to the server removes, never a file without its device.
  void Add(Device& device);

 private:
  friend class SQLServer;
  explicit DeviceCollection(std::shared_ptr<SQLServerSession> session);
  void Reload();
  std::shared_ptr<SQLServerSession> session_;
  std::vector<Device> items_;
};

class SQLServer {
 public:
  SQLServer();
  ~SQLServer();  // the release: closes the connection
  SQLServer(const SQLServer&) = delete;
  SQLServer& operator=(const SQLServer&) = delete;

  // Long form. `serverName` must name this machine (GetComputerNameA),
  // "(local)" or ".", without regard to case. Left out, the optional
  // arguments mean: wait up to 5 seconds for a catalogue that another program
  // is writing; no application or host name; a SQL Server login (a trusted
  // connection is refused: this server keeps SQL Server logins only).
  void Connect(const std::string& serverName, const std::string& login,
               const std::string& password, std::optional<int32_t> loginTimeoutSeconds,
               std::optional<std::string> applicationName,
               std::optional<std::string> hostName, std::optional<bool> trustedConnection);
  // Short form: the long form with every optional argument left out.
  void Connect(const std::string& serverName, const std::string& login,
               const std::string& password);

  bool Connected() const { return session_ != nullptr; }
  const std::string& ApplicationName() const { return applicationName_; }
  const std::string& HostName() const { return hostName_; }

  DeviceCollection& Devices();
  DatabaseCollection& Databases();

  // Runs a batch of one statement:
  //   CREATE DATABASE name ON dev = size [, dev = size ...] [LOG ON dev = size [, ...]]
  //   LOAD DATABASE name FROM DISK = 'path'
  // Keywords in any case; '' inside a literal is one quote; sizes in MB, as
  // int (beyond it: 232); names that begin with @ or # are no names here;
  // the path is a Windows path on this machine. Anything else fails with 170.
  void ExecuteImmediate(const std::string& statement);

 private:
  std::shared_ptr<SQLServerSession> RequireSession() const;
  void TellWhyNotConnected(const Failure& failure);
  std::shared_ptr<SQLServerSession> session_;
  std::unique_ptr<DeviceCollection> devices_;
  std::unique_ptr<DatabaseCollection> databases_;
  std::string applicationName_;
  std::string hostName_;
  std::string lastReasonTold_;  // on standard error, by TellWhyNotConnected
};

// Whether `name` is a plain identifier as the server takes it: a letter, "_",
// "@" or "#" first, then letters, digits and "_", "@", "#", "$"; at most 30
// characters; no keyword of the server's statements.
bool IsSqlIdentifier(const std::string& name);

}  // namespace platform
