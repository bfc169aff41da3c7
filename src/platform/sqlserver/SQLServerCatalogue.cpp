// Opening the catalogue: made complete when it is new, brought up to date
// when it is of an older version.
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

SQLServerSession::SQLServerSession(int32_t busyTimeoutMs) {
  const std::filesystem::path file = MachinePlace::Current().CataloguePath();
  std::error_code error;
  if (!std::filesystem::exists(file, error) && !error) CreateNewCatalogue(file, busyTimeoutMs);
  // A catalogue is never empty once made (it is made whole beside its name),
  // so an empty one has lost everything: rebuilding it would forget every
  // device and give sa the empty password again.
  const auto size = std::filesystem::file_size(file, error);
  if (!error && size == 0) {
    RaiseServerMessage(823, "I/O error (the catalogue is empty) detected during access of the "
                            "catalogue " + file.string() + ".");
  }
  Open(file, SQLITE_OPEN_READWRITE, busyTimeoutMs);
  try {
    RemoveDeviceFilesLeftBehind();
  } catch (const Failure&) {
    // Tidying must not refuse a connection; the next start tidies again.
  }
}

void SQLServerSession::Open(const std::filesystem::path& file, int flags, int32_t busyTimeoutMs) {
  const int rc = sqlite3_open_v2(file.c_str(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3* failed = db_;
    db_ = nullptr;
    const std::string detail = failed ? sqlite3_errmsg(failed) : sqlite3_errstr(rc);
    sqlite3_close(failed);
    RaiseServerMessage(823, "I/O error (" + detail + ") detected during access of the catalogue " +
                                MachinePlace::Current().CataloguePath().string() + ".");
  }
  sqlite3_busy_timeout(db_, busyTimeoutMs);
  try {
    Execute(db_, "PRAGMA foreign_keys = ON");
    CreateCatalogue();
  } catch (const Failure&) {
    sqlite3_close(db_);
    db_ = nullptr;
    throw;
  }
}

void SQLServerSession::CreateNewCatalogue(const std::filesystem::path& file,
                                          int32_t busyTimeoutMs) {
  // Made under a name of its own and given the catalogue's name only when
  // whole: a run killed while making it leaves no empty catalogue behind,
  // and the next run makes it afresh.
  const std::string prefix = file.filename().string() + ".new-";
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), error)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
    if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
      std::filesystem::remove(entry.path(), error);
    }
  }
  std::filesystem::path made = file;
  made += ".new-" + std::to_string(::getpid());
  std::filesystem::path journal = made;
  journal += "-journal";
  std::filesystem::remove(made, error);
  std::filesystem::remove(journal, error);
  try {
    Open(made, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, busyTimeoutMs);
  } catch (const Failure&) {
    std::filesystem::remove(made, error);
    throw;
  }
  sqlite3_close(db_);
  db_ = nullptr;
  // Another program may have made it meanwhile: its catalogue stays.
  if (::renameat2(AT_FDCWD, made.c_str(), AT_FDCWD, file.c_str(), RENAME_NOREPLACE) != 0) {
    const int cause = errno;
    std::filesystem::remove(made, error);
    if (cause != EEXIST) {
      RaiseServerMessage(823, "I/O error (" + std::string(std::strerror(cause)) +
                                  ") detected during access of the catalogue " + file.string() +
                                  ".");
    }
  }
}

SQLServerSession::~SQLServerSession() { sqlite3_close(db_); }

int64_t SQLServerSession::CatalogueVersion() {
  Query version(db_, "PRAGMA user_version");
  return version.Step() ? version.Int(0) : 0;
}

void SQLServerSession::CreateCatalogue() {
  if (CatalogueVersion() >= kCatalogueVersion) return;
  Transaction transaction(db_);
  // Another program may have created it while this one waited for the lock.
  const int64_t version = CatalogueVersion();
  if (version >= kCatalogueVersion) return;
  if (version < 1) CreateFirstCatalogue();
  if (version < 2) Execute(db_, kDeviceFilesInCreation);
  Execute(db_, ("PRAGMA user_version = " + std::to_string(kCatalogueVersion)).c_str());
  transaction.Commit();
}

void SQLServerSession::CreateFirstCatalogue() {
  Execute(db_, kSchema);

  const std::string dataDirectory = MachinePlace::Current().Settings().sqlDataDirectory;
  std::string masterLocation = dataDirectory;
  if (masterLocation.empty() || masterLocation.back() != '\\') masterLocation += '\\';
  masterLocation += "MASTER.DAT";
  const std::filesystem::path masterFile = HostPath(masterLocation);
  std::error_code ignored;
  std::filesystem::create_directories(masterFile.parent_path(), ignored);
  if (!std::filesystem::exists(masterFile)) {
    const int error = CreateSparseFile(masterFile, kMasterDeviceMB * kBytesPerMB);
    if (error != 0) RaiseCreateFileError(error, masterLocation);
  }
  Query(db_, "INSERT INTO devices VALUES ('master', ?, ?, 0)")
      .Bind(1, ToUtf8(masterLocation))
      .Bind(2, int64_t{kMasterDeviceMB})
      .Run();
  const std::string now = UtcNow();
  for (const SystemDatabase& db : kSystemDatabases) {
    Query(db_, "INSERT INTO databases VALUES (?, ?)").Bind(1, db.name).Bind(2, now).Run();
    Query(db_, "INSERT INTO database_fragments VALUES (?, 'master', 'data', ?)")
        .Bind(1, db.name)
        .Bind(2, int64_t{db.sizeMB})
        .Run();
  }

  // The password of sa is the administrator's choice when the server is
  // installed; without one it is empty, as a fresh server of this kind had.
  const char* saPassword = std::getenv("VELMORA_SA_PASSWORD");
  const PasswordHash hash = HashPassword(saPassword ? FromUtf8(saPassword) : std::string());
  Query(db_, "INSERT INTO logins VALUES ('sa', ?, ?, ?)")
      .BindBlob(1, hash.salt)
      .Bind(2, int64_t{hash.iterations})
      .BindBlob(3, hash.hash)
      .Run();
}

}  // namespace platform
