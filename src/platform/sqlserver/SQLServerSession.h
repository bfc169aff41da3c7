// One connection to the server's catalogue: the SQLite file that holds the
// logins, devices, databases with the device space they occupy, their
// options and the record of every load. Every change runs in its own
// immediate transaction, so two programs working at once wait for each
// other (up to the busy timeout) and never see half a change.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/sqlserver/StatementParser.h"

struct sqlite3;

namespace platform {

struct DeviceRecord {
  std::string name;
  std::string physicalLocation;  // Windows path
  int32_t sizeMB = 0;
  int32_t type = 0;
};

class SQLServerSession {
 public:
  // Opens this machine's catalogue, creating it when it does not exist yet:
  // the master device MASTER.DAT in the data directory, the databases
  // master, model and tempdb, and the login sa. An empty catalogue is a
  // damaged one and is refused, not made anew.
  explicit SQLServerSession(int32_t busyTimeoutMs);
  ~SQLServerSession();
  SQLServerSession(const SQLServerSession&) = delete;
  SQLServerSession& operator=(const SQLServerSession&) = delete;

  bool LoginMatches(const std::string& login, const std::string& password);

  std::vector<DeviceRecord> ReadDevices();
  void AddDevice(const DeviceRecord& device);

  std::vector<std::string> ReadDatabases();
  void CreateDatabase(const CreateDatabaseStatement& statement);
  void LoadDatabase(const LoadDatabaseStatement& statement);

  bool Option(const std::string& database, const char* option);
  void SetOption(const std::string& database, const char* option, bool on);

 private:
  // Opens `file` into db_ and brings its tables up to date.
  void Open(const std::filesystem::path& file, int flags, int32_t busyTimeoutMs);
  void CreateNewCatalogue(const std::filesystem::path& file, int32_t busyTimeoutMs);
  int64_t CatalogueVersion();
  void CreateCatalogue();
  void CreateFirstCatalogue();
  // Removes the files of devices whose adding process died before the
  // device was committed.
  void RemoveDeviceFilesLeftBehind();
  void RefuseExistingDevice(const std::string& name);
  sqlite3* db_ = nullptr;
};

// The catalogue's names of the two database options.
inline constexpr const char* kOptionSelectIntoBulkCopy = "select into/bulkcopy";
inline constexpr const char* kOptionTruncateLogOnCheckpoint = "trunc. log on chkpt.";

}  // namespace platform
