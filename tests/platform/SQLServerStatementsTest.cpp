/*
 * Tests CREATE DATABASE and LOAD DATABASE as run through ExecuteImmediate, checking the failure
 * each refused statement raises and the catalogue rows each accepted one leaves. Every test starts
 * from SqlStatementTest's connected server with two devices; Catalogue returns query rows as lines
 * of pipe-separated fields. Databases() caches its items, so a new database shows there only after
 * Refresh, while statements check against the catalogue itself. Later tests share that catalogue
 * between connections and threads and hold a load inside its dump checksum through a test point
 * hook, which the test resets afterwards.
 */
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <thread>
#include <vector>

#include "platform/sqlserver/TestPoints.h"
#include "SQLServerFixture.h"

using platform::Device;

// A server with the devices AppData (20 MB) and AppLog (5 MB).
class SqlStatementTest : public SqlServerTest {
 protected:
  // The base SetUp must run first: it clears the password variable and rewrites machine.ini before
  // ConnectedServer connects, and devices can only be added once server_ exists.
  void SetUp() override {
    SqlServerTest::SetUp();
    server_ = ConnectedServer();
    AddDevice("AppData", 20);
    AddDevice("AppLog", 5);
  }
  // Sizes are in MB. The physical location is built from the name, so AppData lands at
  // C:\MSSQL\DATA\AppData.Dat.
  void AddDevice(const std::string& name, int32_t size) {
    Device device;
    device.SetName(name);
    device.SetPhysicalLocation("C:\\MSSQL\\DATA\\" + name + ".Dat");
    device.SetSize(size);
    device.SetType(platform::kDatabaseDevice);
    server_->Devices().Add(device);
  }
  // Writes a dump of `bytes` 'd' characters under C:\VELMORA\DBDats on the test drive, creating
  // the folder; LOAD statements name it by that Windows path.
  void WriteDump(const std::string& name, size_t bytes) {
    std::filesystem::create_directories(machine_.DriveC() / "VELMORA" / "DBDats");
    std::ofstream(machine_.DriveC() / "VELMORA" / "DBDats" / name) << std::string(bytes, 'd');
  }
  std::shared_ptr<platform::SQLServer> server_;
};

TEST_F(SqlStatementTest, CreateDatabaseTakesSpaceAndShowsAfterRefresh) {
  platform::DatabaseCollection& databases = server_->Databases();
  // The doubled spaces after '=' show that extra whitespace between tokens is accepted.
  server_->ExecuteImmediate("CREATE DATABASE AppDB ON AppData =  15 LOG ON AppLog =  5");
  // The database already exists but the collection was filled before it was made, so it stays
  // unknown until Refresh.
  EXPECT_EQ(platform::kSqlNameNotInCollection,
            FailureOf([&] { databases.Item("AppDB"); }).Number());
  databases.Refresh();
  // Lookup ignores letter case, while Name returns the case the statement used.
  EXPECT_EQ("AppDB", databases.Item("appdb").Name());
  // One fragment row per device clause, as database|device|data or log|MB.
  EXPECT_EQ("AppDB|AppData|data|15\nAppDB|AppLog|log|5\n",
            Catalogue("SELECT * FROM database_fragments WHERE database = 'AppDB'"));

  // 5 MB are left on AppData, none on AppLog.
  const auto full = FailureOf(
      [&] { server_->ExecuteImmediate("create database Other on AppData = 6"); });
  // AppData has 20 MB, of which AppDB took 15, leaving 5; 6 are asked for.
  EXPECT_EQ(platform::kSqlDeviceFull, full.Number());
  EXPECT_EQ("CREATE DATABASE failed. Could not allocate enough disk space for a new database on "
            "the named disks. Device 'AppData' has 5 MB free; 6 MB were requested.",
            full.Description());
  // Two clauses on the same device, differing only in case, are added together before space is
  // checked: 3 + 3 = 6 exceeds the 5 free.
  EXPECT_EQ(platform::kSqlDeviceFull,
            FailureOf([&] {
              server_->ExecuteImmediate("CREATE DATABASE Other ON AppData = 3, appdata = 3");
            }).Number());
  // 3 + 2 = 5 equals the free space exactly and succeeds.
  server_->ExecuteImmediate("Create Database Other On AppData = 3, APPDATA = 2");
  databases.Refresh();
  // Five databases after AppDB and Other means three were present before them.
  EXPECT_EQ(5, databases.Count());
}

// One refused statement with the error number and exact description it must raise.
struct RefusedStatement {
  const char* statement;
  int32_t number;
  const char* description;
};

// Prints only the number, so test output names each case by message.
void PrintTo(const RefusedStatement& c, std::ostream* os) { *os << "message " << c.number; }

class SqlRefusedStatementTest : public SqlStatementTest,
                                public ::testing::WithParamInterface<RefusedStatement> {};

TEST_P(SqlRefusedStatementTest, FailsAsTheServerDoesAndChangesNothing) {
  const RefusedStatement& c = GetParam();
  // AppDB is made first so that cases naming it, such as a duplicate name or a load, have a
  // database to refer to.
  server_->ExecuteImmediate("CREATE DATABASE AppDB ON AppData = 10");
  const std::string before = Catalogue(
      "SELECT (SELECT count(*) FROM databases), (SELECT count(*) FROM database_fragments), "
      "(SELECT count(*) FROM loads)");

  const auto failure = FailureOf([&] { server_->ExecuteImmediate(c.statement); });
  EXPECT_EQ(c.number, failure.Number()) << c.statement;
  EXPECT_EQ(c.description, failure.Description()) << c.statement;
  EXPECT_EQ("SQL Server", failure.Source());
  // Equal counts before and after show that a refused statement leaves no partial row in any of
  // the three tables.
  EXPECT_EQ(before, Catalogue("SELECT (SELECT count(*) FROM databases), (SELECT count(*) FROM "
                              "database_fragments), (SELECT count(*) FROM loads)"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SqlRefusedStatementTest,
    ::testing::Values(
        RefusedStatement{"DROP DATABASE AppDB", 170, "Line 1: Incorrect syntax near 'DROP'."},
        RefusedStatement{"", 170, "Line 1: Incorrect syntax near ''."},
        RefusedStatement{"CREATE DATABASE X ON AppData = -5", 170,
                         "Line 1: Incorrect syntax near '-'."},
        RefusedStatement{"CREATE DATABASE X ON AppData", 170,
                         "Line 1: Incorrect syntax near 'AppData'."},
        RefusedStatement{"CREATE DATABASE X ON AppData = 5; DROP DATABASE AppDB", 170,
                         "Line 1: Incorrect syntax near ';'."},
        RefusedStatement{"CREATE DATABASE X ON AppData = 5\n LOG ON AppLog = 1 --", 170,
                         "Line 2: Incorrect syntax near '-'."},
        RefusedStatement{"CREATE DATABASE [X] ON AppData = 5", 170,
                         "Line 1: Incorrect syntax near '['."},
        RefusedStatement{"CREATE DATABASE Log ON AppData = 5", 170,
                         "Line 1: Incorrect syntax near 'Log'."},
        RefusedStatement{"LOAD DATABASE AppDB FROM DISK = 'C:\\x", 105,
                         "Line 1: Unclosed quotation mark before the character string 'C:\\x'."},
        RefusedStatement{"LOAD DATABASE AppDB FROM DISK = C:\\x", 170,
                         "Line 1: Incorrect syntax near 'C'."},
        RefusedStatement{"CREATE DATABASE ABCDEFGHIJKLMNOPQRSTUVWXYZ012345 ON AppData = 1", 103,
                         "The identifier that starts with 'ABCDEFGHIJKLMNOPQRSTUVWXYZ0123' is "
                         "too long. Maximum length is 30."},
        RefusedStatement{"CREATE DATABASE APPDB ON AppData = 1", 1801,
                         "Database 'AppDB' already exists."},
        RefusedStatement{"CREATE DATABASE X ON Nowhere = 1", 1806,
                         "Could not find a database device named 'Nowhere'. CREATE DATABASE "
                         "failed."},
        RefusedStatement{"CREATE DATABASE X ON AppData = 0", 1802,
                         "CREATE DATABASE failed. The size given for device 'AppData' must be "
                         "at least 1 MB."},
        RefusedStatement{"CREATE DATABASE X ON AppData = 1 LOG ON AppLog = 99999999999999", 232,
                         "Arithmetic overflow error for type int, value = 99999999999999.000000."},
        RefusedStatement{"CREATE DATABASE X ON AppData = 2147483648", 232,
                         "Arithmetic overflow error for type int, value = 2147483648.000000."},
        RefusedStatement{"CREATE DATABASE X ON AppData = 000000000000000000000002147483648", 232,
                         "Arithmetic overflow error for type int, value = 2147483648.000000."},
        RefusedStatement{"CREATE DATABASE X ON AppData = 2147483647", 1803,
                         "CREATE DATABASE failed. Could not allocate enough disk space for a new "
                         "database on the named disks. Device 'AppData' has 10 MB free; "
                         "2147483647 MB were requested."},
        RefusedStatement{"CREATE DATABASE X ON AppData = 0000000000000000001, AppData = 10", 1803,
                         "CREATE DATABASE failed. Could not allocate enough disk space for a new "
                         "database on the named disks. Device 'AppData' has 10 MB free; "
                         "11 MB were requested."},
        RefusedStatement{"CREATE DATABASE X ON AppData = 0000", 1802,
                         "CREATE DATABASE failed. The size given for device 'AppData' must be "
                         "at least 1 MB."},
        RefusedStatement{"CREATE DATABASE @x ON AppData = 1", 170,
                         "Line 1: Incorrect syntax near '@x'."},
        RefusedStatement{"CREATE DATABASE # ON AppData = 1", 170,
                         "Line 1: Incorrect syntax near '#'."},
        RefusedStatement{"CREATE DATABASE #AppDB ON AppData = 1", 170,
                         "Line 1: Incorrect syntax near '#AppDB'."},
        RefusedStatement{"CREATE DATABASE X ON @AppData = 1", 170,
                         "Line 1: Incorrect syntax near '@AppData'."},
        RefusedStatement{"LOAD DATABASE Nothing FROM DISK = 'C:\\VELMORA\\DBDats\\a.dmp'", 911,
                         "Attempt to locate entry in Sysdatabases for database 'Nothing' by name "
                         "failed - no entry found under that name. Make sure that name is "
                         "entered properly."},
        RefusedStatement{"LOAD DATABASE master FROM DISK = 'C:\\VELMORA\\DBDats\\a.dmp'", 3108,
                         "LOAD DATABASE cannot load the system database 'master'."},
        RefusedStatement{"LOAD DATABASE AppDB FROM DISK = 'C:\\VELMORA\\DBDats\\missing.dmp'",
                         3201,
                         "Cannot open backup device 'C:\\VELMORA\\DBDats\\missing.dmp'. Device "
                         "error or device off line. See the SQL Server error log for more "
                         "details."},
        RefusedStatement{"LOAD DATABASE AppDB FROM DISK = 'C:\\'", 3201,
                         "Cannot open backup device 'C:\\'. Device error or device off line. "
                         "See the SQL Server error log for more details."}));

// AppDB gets 1 MB, and the 3-byte dumps fit it.
TEST_F(SqlStatementTest, LoadRecordsTheDumpAndChecksItFits) {
  server_->ExecuteImmediate("CREATE DATABASE AppDB ON AppData =  1");
  WriteDump("app.dmp", 3);
  // The apostrophe in the folder name tests a quote written twice inside the literal.
  std::filesystem::create_directories(machine_.DriveC() / "O'Neil");
  std::ofstream(machine_.DriveC() / "O'Neil" / "app.dmp") << "abc";

  // Keywords in any case, a quote inside the literal written twice, the
  // path resolved without regard to case.
  server_->ExecuteImmediate("load database appdb from DISK = 'C:\\velmora\\dbdats\\APP.DMP'");
  // A statement sent through a database item reaches the same catalogue as one sent through the
  // server.
  server_->Databases().Item("MASTER").ExecuteImmediate(
      "LOAD DATABASE AppDB FROM disk = 'C:\\O''Neil\\app.dmp'");
  // Each load row keeps the path as the statement wrote it, not as found on disk, with the dump's
  // byte count and its SHA-256 in hex.
  EXPECT_EQ("AppDB|C:\\velmora\\dbdats\\APP.DMP|3|"
            "730f75dafd73e047b86acb2dbd74e75dcb93272fa084a9082848f2341aa1abb6\n"
            "AppDB|C:\\O'Neil\\app.dmp|3|"
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad\n",
            Catalogue("SELECT database, dump_path, size_bytes, sha256 FROM loads ORDER BY id"));
  // Each '_' in LIKE matches one character, so both timestamps have the shape of a UTC time to the
  // second.
  EXPECT_EQ("2\n", Catalogue("SELECT count(*) FROM loads WHERE loaded_at LIKE '____-__-__T__:__:__Z'"));

  // One byte more than 1 MB cannot fit the 1 MB database, and the message asks for 2 MB.
  WriteDump("big.dmp", 1024 * 1024 + 1);
  const auto tooBig = FailureOf([&] {
    server_->ExecuteImmediate("LOAD DATABASE AppDB FROM DISK = 'C:\\VELMORA\\DBDats\\big.dmp'");
  });
  EXPECT_EQ(platform::kSqlDumpTooLarge, tooBig.Number());
  EXPECT_EQ("Data on dump will not fit into current database. Need 2 Mbyte database.",
            tooBig.Description());
}

TEST_F(SqlStatementTest, OptionsAreKeptPerDatabase) {
  server_->ExecuteImmediate("CREATE DATABASE AppDB ON AppData = 2");
  server_->Databases().Refresh();
  // The item is const, yet the option setters still work on it; the values are not kept in this
  // object alone.
  const platform::Database database = server_->Databases().Item("AppDB");
  EXPECT_FALSE(database.DBOption().SelectIntoBulkCopy());
  EXPECT_FALSE(database.DBOption().TruncateLogOnCheckpoint());
  // Setting one option leaves the other unchanged.
  database.DBOption().SetSelectIntoBulkCopy(true);
  EXPECT_TRUE(database.DBOption().SelectIntoBulkCopy());
  EXPECT_FALSE(database.DBOption().TruncateLogOnCheckpoint());
  database.DBOption().SetTruncateLogOnCheckpoint(true);

  // A fresh connection reads both options back, so they are stored in the catalogue, per database.
  auto other = ConnectedServer();
  const platform::Database reread = other->Databases().Item("appdb");
  EXPECT_TRUE(reread.DBOption().SelectIntoBulkCopy());
  EXPECT_TRUE(reread.DBOption().TruncateLogOnCheckpoint());
  // The options set on AppDB do not reach model.
  EXPECT_FALSE(other->Databases().Item("model").DBOption().SelectIntoBulkCopy());
}

TEST_F(SqlStatementTest, TwoConnectionsShareOneCatalogue) {
  auto other = ConnectedServer();
  other->ExecuteImmediate("CREATE DATABASE FromOther ON AppData = 4");
  server_->ExecuteImmediate("CREATE DATABASE FromFirst ON AppData = 4");
  // server_ never refreshed, yet it sees the other connection's database, because the duplicate
  // check reads the catalogue and ignores letter case.
  EXPECT_EQ(platform::kSqlDatabaseExists,
            FailureOf([&] { server_->ExecuteImmediate("CREATE DATABASE fromother ON AppLog = 1"); })
                .Number());
  // The other connection's collection needs its own Refresh to show FromFirst.
  other->Databases().Refresh();
  EXPECT_EQ("FromFirst", other->Databases().Item("FROMFIRST").Name());

  Device device;
  device.SetName("Shared");
  device.SetPhysicalLocation("C:\\MSSQL\\DATA\\Shared.Dat");
  device.SetSize(1);
  other->Devices().Add(device);
  Device again = device;
  // A copy of a device that was already added refuses a new name.
  EXPECT_EQ(platform::kSqlReadOnlyProperty, FailureOf([&] { again.SetName("x"); }).Number());
  Device twin;
  twin.SetName("SHARED");
  twin.SetPhysicalLocation("C:\\MSSQL\\DATA\\Twin.Dat");
  twin.SetSize(1);
  // A device name is unique across connections regardless of letter case.
  EXPECT_EQ(platform::kSqlDeviceExists, FailureOf([&] { server_->Devices().Add(twin); }).Number());
}

TEST_F(SqlStatementTest, TwoWritersAtOnceLoseNothing) {
  // Each writer has its own connection, as two programs would.
  auto writer = [this](const std::string& prefix, std::vector<std::string>* failures) {
    try {
      auto server = ConnectedServer();
      for (int i = 0; i < 10; ++i) {
        server->ExecuteImmediate("CREATE DATABASE " + prefix + std::to_string(i) +
                                 " ON AppData = 1");
      }
    } catch (const platform::Failure& failure) {
      failures->push_back(failure.Description());
    }
  };
  std::vector<std::string> firstFailures, secondFailures;
  std::thread first(writer, "First", &firstFailures);
  std::thread second(writer, "Second", &secondFailures);
  first.join();
  second.join();
  // gtest evaluates the streamed message only when the check fails, so front() is called only on a
  // non-empty vector.
  EXPECT_TRUE(firstFailures.empty()) << firstFailures.front();
  EXPECT_TRUE(secondFailures.empty()) << secondFailures.front();
  // 2 writers × 10 databases × 1 MB fill AppData's 20 MB exactly: a lost or doubled creation would
  // change count or sum, and a space check made with stale data could overfill.
  EXPECT_EQ("20|20\n", Catalogue("SELECT count(*), sum(size_mb) FROM database_fragments "
                                 "WHERE device = 'AppData'"));
}

TEST_F(SqlStatementTest, AStatementDoesNotWaitForALoadThatChecksumsItsDump) {
  server_->ExecuteImmediate("CREATE DATABASE AppDB ON AppData = 2");
  WriteDump("app.dmp", 3);
  std::promise<void> checksumming;
  std::promise<void> goOn;
  std::shared_future<void> goOnSignal = goOn.get_future().share();
  // Runs inside the load while it checksums the dump. It reports that point to the main thread,
  // then blocks until goOn is set.
  platform::testpoints::onDumpChecksum = [&] {
    checksumming.set_value();
    goOnSignal.wait();
  };
  std::string loadFailure;
  std::thread loading([&] {
    try {
      server_->ExecuteImmediate("LOAD DATABASE AppDB FROM DISK = 'C:\\VELMORA\\DBDats\\app.dmp'");
    } catch (const platform::Failure& failure) {
      loadFailure = failure.Description();
    }
  });
  // From here on the load is known to be held inside its checksum.
  checksumming.get_future().wait();
  // While the dump is read, another program creates a database; it would
  // give up after a second of waiting for the catalogue.
  std::string otherFailure;
  try {
    platform::SQLServer other;
    // The 1 sets the short wait that the comment above describes, so if the catalogue were held
    // for the whole load, this would show as a failure instead of a hang.
    other.Connect("VELMORA01", "sa", "", 1, std::nullopt, std::nullopt, std::nullopt);
    other.ExecuteImmediate("CREATE DATABASE Other ON AppData = 1");
  } catch (const platform::Failure& failure) {
    otherFailure = failure.Description();
  }
  // Must come before join: the loading thread is blocked in the hook until this is set.
  goOn.set_value();
  loading.join();
  // Cleared so that later tests do not call a hook that captures this test's locals.
  platform::testpoints::onDumpChecksum = nullptr;

  EXPECT_EQ("", otherFailure);
  EXPECT_EQ("", loadFailure);
  // The load still completes and is recorded after the other statement ran during its checksum.
  EXPECT_EQ("AppDB|3\n", Catalogue("SELECT database, size_bytes FROM loads"));
  EXPECT_EQ("Other|1\n", Catalogue("SELECT database, size_mb FROM database_fragments "
                                   "WHERE database = 'Other'"));
}
