/*
 * Implements the server object, its device and database collections and database options over a
 * shared SQLServerSession. Connect opens a session after checking the server name, the running
 * setting, the trusted flag and the login, then replaces any older session and drops the cached
 * collections. Devices and Databases build their collections lazily from the current session, and
 * each collection and database holds that session by shared pointer. Devices stay editable until
 * they are on the server. Statements are parsed and passed to the session. Connection failures are
 * also reported once to standard error.
 */
#include "platform/sqlserver/SQLServer.h"

#include <cstdio>
#include <variant>

#include "platform/files/MachinePlace.h"
#include "platform/runtime/Failure.h"
#include "platform/runtime/Text.h"
#include "platform/sqlserver/SQLServerSession.h"
#include "platform/sqlserver/ServerFailures.h"
#include "platform/sqlserver/StatementParser.h"

namespace platform {

namespace {

// Used when no timeout or a non-positive one is given, and passed to the session in milliseconds,
// so 5 becomes 5000.
constexpr int32_t kDefaultLoginTimeoutSeconds = 5;

std::string ThisMachinesName() { return MachinePlace::Current().ComputerName(); }

bool NamesThisServer(const std::string& serverName) {
  // "." must match exactly; "(local)" and the machine's name match in any letter case.
  return serverName == "." || SameText(serverName, "(local)") ||
         SameText(serverName, ThisMachinesName());
}

// A session with the catalogue for `login`, or the failure that refuses the
// connection.
std::shared_ptr<SQLServerSession> OpenSession(const std::string& serverName,
                                              const std::string& login,
                                              const std::string& password,
                                              std::optional<int32_t> loginTimeoutSeconds,
                                              std::optional<bool> trustedConnection) {
  // A foreign name and a stopped server give the same message, so the caller cannot tell them
  // apart.
  if (!NamesThisServer(serverName) || !MachinePlace::Current().Settings().sqlServerRunning) {
    RaiseObjectMessage(kSqlServerNotFound, "SQL Server does not exist or access denied.");
  }
  // A trusted connection is always refused; an unset flag counts as false.
  if (trustedConnection.value_or(false)) {
    RaiseServerMessage(kSqlTrustedLoginFailed,
                       "Login failed for user '(null)'. Reason: Not associated with a trusted "
                       "SQL Server connection.");
  }
  int32_t timeout = kDefaultLoginTimeoutSeconds;
  // A given value of 30 becomes 30000 milliseconds; 0 or a negative value keeps the default.
  if (loginTimeoutSeconds && *loginTimeoutSeconds > 0) timeout = *loginTimeoutSeconds;
  auto session = std::make_shared<SQLServerSession>(timeout * 1000);
  // The session exists before the login is checked, and a refused login lets it go as the failure
  // is raised.
  if (!session->LoginMatches(login, password)) {
    RaiseServerMessage(kSqlLoginFailed, "Login failed for user '" + login + "'.");
  }
  return session;
}

// Shared by the Item methods of both collections, with the collection's name quoted in the
// message.
[[noreturn]] void RaiseNotFound(const std::string& name, const char* collection) {
  RaiseObjectMessage(kSqlNameNotInCollection,
                     "The name '" + name + "' was not found in the " + collection +
                         " collection. If the name is a qualified name, use [] to separate various "
                         "parts of the name, and try again.");
}

void Execute(SQLServerSession& session, const std::string& statement) {
  const ParsedStatement parsed = ParseStatement(statement);
  // Every parsed statement that is not a CREATE DATABASE is taken as a LOAD DATABASE; std::get
  // throws if the variant holds any other alternative.
  if (const auto* create = std::get_if<CreateDatabaseStatement>(&parsed)) {
    session.CreateDatabase(*create);
  } else {
    session.LoadDatabase(std::get<LoadDatabaseStatement>(parsed));
  }
}

}  // namespace

// --- Database options ---------------------------------------------------------

DBOption::DBOption(std::shared_ptr<SQLServerSession> session, std::string database)
    : session_(std::move(session)), database_(std::move(database)) {}

// Each option is read from or written to the session on every call; nothing is cached here.
bool DBOption::SelectIntoBulkCopy() const {
  return session_->Option(database_, kOptionSelectIntoBulkCopy);
}
void DBOption::SetSelectIntoBulkCopy(bool on) {
  session_->SetOption(database_, kOptionSelectIntoBulkCopy, on);
}
bool DBOption::TruncateLogOnCheckpoint() const {
  return session_->Option(database_, kOptionTruncateLogOnCheckpoint);
}
void DBOption::SetTruncateLogOnCheckpoint(bool on) {
  session_->SetOption(database_, kOptionTruncateLogOnCheckpoint, on);
}

// --- Databases ------------------------------------------------------------------

Database::Database(std::shared_ptr<SQLServerSession> session, std::string name)
    : session_(std::move(session)), name_(std::move(name)) {}

::platform::DBOption Database::DBOption() const { return ::platform::DBOption(session_, name_); }

// Runs on the session this database was read through, which after a reconnect may be the older
// one.
void Database::ExecuteImmediate(const std::string& statement) const {
  Execute(*session_, statement);
}

DatabaseCollection::DatabaseCollection(std::shared_ptr<SQLServerSession> session)
    : session_(std::move(session)) {
  // The collection is a snapshot from construction; later changes in the catalogue show only after
  // Refresh.
  Refresh();
}

Database DatabaseCollection::Item(const std::string& name) const {
  for (const Database& database : items_) {
    // The first name that matches in any letter case wins; the returned copy shares the session.
    if (SameText(database.Name(), name)) return database;
  }
  RaiseNotFound(name, "Databases");
}

void DatabaseCollection::Refresh() {
  std::vector<Database> items;
  // The new list is built fully before it replaces the old one, so a failing read leaves the
  // previous items in place.
  for (std::string& name : session_->ReadDatabases()) items.push_back(Database(session_, std::move(name)));
  items_ = std::move(items);
}

// --- Devices --------------------------------------------------------------------

void Device::RefuseChangeOnServer(const char* property) const {
  // Only a device read from the server or already added is refused; a new device can be edited
  // freely.
  if (onServer_) {
    RaiseObjectMessage(kSqlReadOnlyProperty,
                       std::string("The property ") + property +
                           " cannot be changed for a device that exists on the server.");
  }
}

void Device::SetName(std::string name) {
  RefuseChangeOnServer("Name");
  name_ = std::move(name);
}
void Device::SetPhysicalLocation(std::string path) {
  RefuseChangeOnServer("PhysicalLocation");
  physicalLocation_ = std::move(path);
}
void Device::SetSize(int32_t megabytes) {
  RefuseChangeOnServer("Size");
  size_ = megabytes;
}
void Device::SetType(int32_t type) {
  RefuseChangeOnServer("Type");
  type_ = type;
}

DeviceCollection::DeviceCollection(std::shared_ptr<SQLServerSession> session)
    : session_(std::move(session)) {
  Reload();
}

// Every device read back is marked as being on the server, which makes its properties read-only.
void DeviceCollection::Reload() {
  std::vector<Device> items;
  for (const DeviceRecord& record : session_->ReadDevices()) {
    Device device;
    device.name_ = record.name;
    device.physicalLocation_ = record.physicalLocation;
    device.size_ = record.sizeMB;
    device.type_ = record.type;
    device.onServer_ = true;
    items.push_back(std::move(device));
  }
  items_ = std::move(items);
}

Device DeviceCollection::Item(const std::string& name) const {
  for (const Device& device : items_) {
    if (SameText(device.Name(), name)) return device;
  }
  RaiseNotFound(name, "Devices");
}

// The device is taken by reference so that the caller's own object becomes read-only once it is
// added.
void DeviceCollection::Add(Device& device) {
  if (device.onServer_) {
    RaiseObjectMessage(kSqlReadOnlyProperty,
                       "The device '" + device.Name() + "' is already part of a collection.");
  }
  // If AddDevice raises, onServer_ stays false, so the device can be corrected and added again.
  session_->AddDevice({device.Name(), device.PhysicalLocation(), device.Size(), device.Type()});
  device.onServer_ = true;
  // Reloading makes the collection show the catalogue's record of the new device next to the
  // others.
  Reload();
}

// --- Server ---------------------------------------------------------------------

// The program tells the user only that it could not connect; why (a
// login refused, a server that is stopped, a catalogue damaged, unreadable
// or locked) goes to standard error, once for each reason, so that the
// attempts a user makes again do not repeat it. A reason names the login,
// never the password.
void SQLServer::TellWhyNotConnected(const Failure& failure) {
  // Only the last reason is remembered, so reasons that alternate are printed again: A, A, B, A
  // prints A, B, A.
  if (failure.Description() == lastReasonTold_) return;
  lastReasonTold_ = failure.Description();
  std::fprintf(stderr, "velmora: SQL Server: %s\n", lastReasonTold_.c_str());
}

SQLServer::SQLServer() = default;
SQLServer::~SQLServer() = default;

void SQLServer::Connect(const std::string& serverName, const std::string& login,
                        const std::string& password, std::optional<int32_t> loginTimeoutSeconds,
                        std::optional<std::string> applicationName,
                        std::optional<std::string> hostName,
                        std::optional<bool> trustedConnection) {
  std::shared_ptr<SQLServerSession> session;
  try {
    session = OpenSession(serverName, login, password, loginTimeoutSeconds, trustedConnection);
  } catch (const Failure& failure) {
    TellWhyNotConnected(failure);
    // The same failure goes on to the caller after it is reported.
    throw;
  }
  // A new connection replaces the old one; objects read through the old one
  // keep it until they are let go.
  session_ = std::move(session);
  // The next call to Devices or Databases builds its collection anew on the new session.
  devices_.reset();
  databases_.reset();
  // Absent names are stored as empty strings.
  applicationName_ = applicationName.value_or("");
  hostName_ = hostName.value_or("");
}

void SQLServer::Connect(const std::string& serverName, const std::string& login,
                        const std::string& password) {
  // Leaves every optional setting unset: the default timeout and no trusted connection.
  Connect(serverName, login, password, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
}

// Returns a copy of the pointer, so the session stays alive for the whole call even if Connect
// replaces it meanwhile.
std::shared_ptr<SQLServerSession> SQLServer::RequireSession() const {
  if (!session_) {
    RaiseObjectMessage(kSqlNotConnected,
                       "This object is not connected to a server. Connect before using it.");
  }
  return session_;
}

DeviceCollection& SQLServer::Devices() {
  auto session = RequireSession();
  // Built once per connection and returned from the cache after that.
  if (!devices_) devices_.reset(new DeviceCollection(session));
  return *devices_;
}

DatabaseCollection& SQLServer::Databases() {
  auto session = RequireSession();
  if (!databases_) databases_.reset(new DatabaseCollection(session));
  return *databases_;
}

void SQLServer::ExecuteImmediate(const std::string& statement) {
  // Runs on the current session; without a connection it raises the not-connected message.
  Execute(*RequireSession(), statement);
}

}  // namespace platform
