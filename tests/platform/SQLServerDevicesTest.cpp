#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>
#include <vector>

#include "platform/sqlserver/TestPoints.h"
#include "SQLServerFixture.h"
#include "support/ForkedChild.h"

using platform::Device;

namespace {
// Builds a device that is not yet on any server; the type defaults to a database device.
Device NewDevice(const std::string& name, const std::string& location, int32_t size,
                 int32_t type = platform::kDatabaseDevice) {
  Device device;
  device.SetName(name);
  device.SetPhysicalLocation(location);
  device.SetSize(size);
  device.SetType(type);
  return device;
}

// The names in a host folder, hidden ones too, sorted and joined by "|".
std::string FolderEntries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  // Directory order is unspecified, so the names are sorted to compare with a fixed string. An
  // empty folder gives "".
  std::sort(names.begin(), names.end());
  std::string joined;
  // The "|" separator is left out before the first name only.
  for (const std::string& name : names) joined += (joined.empty() ? "" : "|") + name;
  return joined;
}
}  // namespace

TEST_F(SqlServerTest, AddCreatesASparseFileAndTheDevicePersists) {
  auto server = ConnectedServer();
  Device device = NewDevice("AppData", "C:\\MSSQL\\DATA\\AppData.Dat", 20);
  server->Devices().Add(device);

  const auto file = DataFolder() / "AppData.Dat";
  ASSERT_TRUE(std::filesystem::exists(file));
  // The size is given in MB, so 20 becomes 20 * 1024 * 1024 bytes.
  EXPECT_EQ(20u * 1024 * 1024, std::filesystem::file_size(file));
  struct stat info {};
  ASSERT_EQ(0, ::stat(file.c_str(), &info));
  // st_blocks counts 512-byte blocks, so the file takes less than 1 MiB of real space although its
  // length is 20 MiB.
  EXPECT_LT(info.st_blocks * 512, 1024 * 1024);  // sparse: no space taken yet

  // The lookup ignores case and returns the name as it was stored. The count of 2 includes master.
  EXPECT_EQ("AppData", server->Devices().Item("appdata").Name());
  EXPECT_EQ(2, server->Devices().Count());

  // Dropping the first connection makes the device below come from the catalogue, not from that
  // connection's memory.
  server.reset();
  auto reopened = ConnectedServer();
  const Device kept = reopened->Devices().Item("APPDATA");
  EXPECT_EQ("AppData", kept.Name());
  EXPECT_EQ("C:\\MSSQL\\DATA\\AppData.Dat", kept.PhysicalLocation());
  EXPECT_EQ(20, kept.Size());
  EXPECT_EQ(platform::kDatabaseDevice, kept.Type());
  // Each row is name|location|size|type. The type is 0 here because AppData is a database device,
  // as the Type() check above shows.
  EXPECT_EQ("AppData|C:\\MSSQL\\DATA\\AppData.Dat|20|0\nmaster|C:\\MSSQL\\DATA\\MASTER.DAT|25|0\n",
            Catalogue("SELECT * FROM devices ORDER BY name"));
}

// One Add that must be refused: the device it tries and the failure number and description it must
// raise.
struct RefusedDevice {
  const char* why;
  const char* name;
  const char* location;
  int32_t size;
  int32_t type;
  int32_t number;
  const char* description;
};

// GoogleTest then names each case by its why text.
void PrintTo(const RefusedDevice& c, std::ostream* os) { *os << c.why; }

class SqlServerRefusedDeviceTest : public SqlServerTest,
                                   public ::testing::WithParamInterface<RefusedDevice> {};

// AppData, 5 MB, is already on the server, and Old.Dat sits in the data folder without any device.
// After the refused Add, the count is still 2, AppData.Dat keeps its length, Old.Dat keeps its
// text, and New.Dat never appears.
TEST_P(SqlServerRefusedDeviceTest, NothingIsCreatedAndNothingIsLost) {
  const RefusedDevice& c = GetParam();
  auto server = ConnectedServer();
  Device first = NewDevice("AppData", "C:\\MSSQL\\DATA\\AppData.Dat", 5);
  server->Devices().Add(first);
  std::ofstream(DataFolder() / "Old.Dat") << "kept";

  Device device = NewDevice(c.name, c.location, c.size, c.type);
  const auto failure = FailureOf([&] { server->Devices().Add(device); });
  EXPECT_EQ(c.number, failure.Number()) << c.why;
  EXPECT_EQ(c.description, failure.Description()) << c.why;
  EXPECT_EQ("SQL Server", failure.Source());

  // The refused Device object itself stays off the server.
  EXPECT_FALSE(device.OnServer());
  EXPECT_EQ(2, server->Devices().Count()) << c.why;
  EXPECT_EQ(5u * 1024 * 1024, std::filesystem::file_size(DataFolder() / "AppData.Dat"));
  std::ifstream old(DataFolder() / "Old.Dat");
  std::string oldText;
  old >> oldText;
  EXPECT_EQ("kept", oldText);
  EXPECT_FALSE(std::filesystem::exists(DataFolder() / "New.Dat")) << c.why;
}

// Name clashes are found regardless of case, and the message names the stored 'AppData'. File
// clashes are also found regardless of case: OLD.DAT meets the existing Old.Dat. A missing folder
// and an unknown drive both give operating system error 3. Sizes must be from 1 to 32767 MB, and
// type 1 is not a known type. A blank, a leading digit, the keyword Log or an empty name is not an
// identifier.
INSTANTIATE_TEST_SUITE_P(
    Cases, SqlServerRefusedDeviceTest,
    ::testing::Values(
        RefusedDevice{"name exists in other case", "APPDATA", "C:\\MSSQL\\DATA\\New.Dat", 5, 0,
                      platform::kSqlDeviceExists, "Device 'AppData' already exists."},
        RefusedDevice{"file exists", "Old", "C:\\MSSQL\\DATA\\Old.Dat", 5, 0,
                      platform::kSqlCreateFileError,
                      "CREATE FILE encountered operating system error 80(The file exists.) "
                      "while attempting to open or create the physical file "
                      "'C:\\MSSQL\\DATA\\Old.Dat'."},
        RefusedDevice{"file exists in other case", "Old", "C:\\MSSQL\\DATA\\OLD.DAT", 5, 0,
                      platform::kSqlCreateFileError,
                      "CREATE FILE encountered operating system error 80(The file exists.) "
                      "while attempting to open or create the physical file "
                      "'C:\\MSSQL\\DATA\\OLD.DAT'."},
        RefusedDevice{"folder missing", "New", "C:\\MSSQL\\NOWHERE\\New.Dat", 5, 0,
                      platform::kSqlCreateFileError,
                      "CREATE FILE encountered operating system error 3(The system cannot find "
                      "the path specified.) while attempting to open or create the physical "
                      "file 'C:\\MSSQL\\NOWHERE\\New.Dat'."},
        RefusedDevice{"unknown drive", "New", "Q:\\New.Dat", 5, 0, platform::kSqlCreateFileError,
                      "CREATE FILE encountered operating system error 3(The system cannot find "
                      "the path specified.) while attempting to open or create the physical "
                      "file 'Q:\\New.Dat'."},
        RefusedDevice{"size zero", "New", "C:\\MSSQL\\DATA\\New.Dat", 0, 0,
                      platform::kSqlDeviceSizeOutOfRange,
                      "The size of device 'New' (0 MB) is out of range. It must be from 1 to "
                      "32767 MB."},
        RefusedDevice{"size too large", "New", "C:\\MSSQL\\DATA\\New.Dat", 32768, 0,
                      platform::kSqlDeviceSizeOutOfRange,
                      "The size of device 'New' (32768 MB) is out of range. It must be from 1 "
                      "to 32767 MB."},
        RefusedDevice{"type unknown", "New", "C:\\MSSQL\\DATA\\New.Dat", 5, 1,
                      platform::kSqlDeviceTypeUnknown,
                      "Device type 1 is not known. Use 0 for a database device or 2 for a disk "
                      "dump device."},
        RefusedDevice{"blank in name", "New Dev", "C:\\MSSQL\\DATA\\New.Dat", 5, 0,
                      platform::kSqlNotAnIdentifier, "'New Dev' is not a valid identifier."},
        RefusedDevice{"digit first", "1New", "C:\\MSSQL\\DATA\\New.Dat", 5, 0,
                      platform::kSqlNotAnIdentifier, "'1New' is not a valid identifier."},
        RefusedDevice{"keyword", "Log", "C:\\MSSQL\\DATA\\New.Dat", 5, 0,
                      platform::kSqlNotAnIdentifier, "'Log' is not a valid identifier."},
        RefusedDevice{"empty name", "", "C:\\MSSQL\\DATA\\New.Dat", 5, 0,
                      platform::kSqlNotAnIdentifier, "'' is not a valid identifier."}));

TEST_F(SqlServerTest, DeviceLookupAndPropertiesOnTheServer) {
  auto server = ConnectedServer();
  // A missing name is reported with the source "SQL Server administration objects", unlike the Add
  // failures above, whose source is "SQL Server".
  const auto missing = FailureOf([&] { server->Devices().Item("AppData"); });
  EXPECT_EQ(platform::kSqlNameNotInCollection, missing.Number());
  EXPECT_EQ("SQL Server administration objects", missing.Source());
  EXPECT_EQ("The name 'AppData' was not found in the Devices collection. If the name is a "
            "qualified name, use [] to separate various parts of the name, and try again.",
            missing.Description());

  Device master = server->Devices().Item("master");
  // A device taken from the server is read-only. Adding it again is also refused as read-only, not
  // as an existing device.
  EXPECT_EQ(platform::kSqlReadOnlyProperty, FailureOf([&] { master.SetSize(50); }).Number());
  EXPECT_EQ(platform::kSqlReadOnlyProperty,
            FailureOf([&] { server->Devices().Add(master); }).Number());
}

TEST_F(SqlServerTest, DumpDeviceLivesWhereItIsToldAndIsNoDatabaseDevice) {
  auto server = ConnectedServer();
  std::filesystem::create_directories(machine_.DriveC() / "Kit" / "dbDumps");
  // machine_.DriveC() is the host folder for C:. A dump device's file goes wherever its location
  // says, outside the data folder too.
  Device dump = NewDevice("AppDump", "C:\\Kit\\dbDumps\\AppDump", 2, platform::kDiskDumpDevice);
  server->Devices().Add(dump);
  EXPECT_TRUE(std::filesystem::exists(machine_.DriveC() / "Kit" / "dbDumps" / "AppDump"));
  EXPECT_EQ(platform::kDiskDumpDevice, server->Devices().Item("AppDump").Type());
  // CREATE DATABASE accepts only database devices, so naming the dump device gives
  // kSqlNoSuchDevice.
  const auto failure =
      FailureOf([&] { server->ExecuteImmediate("CREATE DATABASE AppDB ON AppDump = 1"); });
  EXPECT_EQ(platform::kSqlNoSuchDevice, failure.Number());
}

using platform::testpoints::DeviceAdd;

// A process killed while it adds the device AppData, then the server started
// again.
struct KilledAdd {
  const char* why;
  // The stage of the add at which the child kills itself.
  DeviceAdd killedAt;
  bool userFileAfterKill;  // the user then puts a file of 4 bytes where AppData's goes
  const char* dataFolder;  // what the data folder holds after the next start
  int32_t addingAgain;     // the failure of adding AppData again; 0: none
  uintmax_t appDataBytes;  // the size of AppData.Dat after that
};

void PrintTo(const KilledAdd& c, std::ostream* os) { *os << c.why; }

class SqlServerKilledAddTest : public SqlServerTest,
                               public ::testing::WithParamInterface<KilledAdd> {};

TEST_P(SqlServerKilledAddTest, TheNextStartLeavesNoDeviceFileWithoutItsDevice) {
  const KilledAdd& c = GetParam();
  // The catalogue is made here, before the fork, so the kill interrupts only the device add and
  // not the making of the catalogue.
  ConnectedServer();  // the catalogue exists before the kill
  const int ended = RunInForkedChild([&] {
    // The hook is set inside the forked child, so the kill and the hook affect that process only.
    platform::testpoints::onDeviceAdd = [&](DeviceAdd point) {
      if (point == c.killedAt) ::raise(SIGKILL);
    };
    Device device = NewDevice("AppData", "C:\\MSSQL\\DATA\\AppData.Dat", 20);
    ConnectedServer()->Devices().Add(device);
  });
  // The child must have died at the test point, which the helper reports as 128 + SIGKILL.
  ASSERT_EQ(128 + SIGKILL, ended) << c.why;
  if (c.userFileAfterKill) std::ofstream(DataFolder() / "AppData.Dat") << "mine";

  // The cases show this start removes the killed add's file whether it was only made, recorded or
  // already named. A file the user wrote at AppData.Dat is kept.
  auto server = ConnectedServer();
  EXPECT_EQ(c.dataFolder, FolderEntries(DataFolder())) << c.why;
  // Only master is on the server, since the killed add never committed its device.
  EXPECT_EQ(1, server->Devices().Count()) << c.why;

  // 0 stays when the second Add succeeds.
  int32_t failure = 0;
  try {
    Device again = NewDevice("AppData", "C:\\MSSQL\\DATA\\AppData.Dat", 20);
    server->Devices().Add(again);
  } catch (const platform::Failure& refused) {
    failure = refused.Number();
  }
  EXPECT_EQ(c.addingAgain, failure) << c.why;
  EXPECT_EQ(c.appDataBytes, std::filesystem::file_size(DataFolder() / "AppData.Dat")) << c.why;
}

// In the first three cases, adding again succeeds and makes a full 20 MB file. In the last two,
// the user's 4-byte file blocks the add with kSqlCreateFileError and stays untouched.
INSTANTIATE_TEST_SUITE_P(
    Cases, SqlServerKilledAddTest,
    ::testing::Values(
        KilledAdd{"file made, not yet recorded", DeviceAdd::FileMade, false, "MASTER.DAT", 0,
                  20u * 1024 * 1024},
        KilledAdd{"file recorded, not yet named", DeviceAdd::FileRecorded, false, "MASTER.DAT", 0,
                  20u * 1024 * 1024},
        KilledAdd{"file under its name, device not committed", DeviceAdd::FileNamed, false,
                  "MASTER.DAT", 0, 20u * 1024 * 1024},
        KilledAdd{"the user's file where the killed one was to go", DeviceAdd::FileRecorded, true,
                  "AppData.Dat|MASTER.DAT", platform::kSqlCreateFileError, 4},
        KilledAdd{"the user's file beside one made but not recorded", DeviceAdd::FileMade, true,
                  "AppData.Dat|MASTER.DAT", platform::kSqlCreateFileError, 4}));

// The adding thread pauses once its file is recorded. Another connection starts meanwhile, and
// that start must not take the file for a dead run's leftover and remove it.
TEST_F(SqlServerTest, AStartWhileAnotherConnectionAddsADeviceLeavesItsFile) {
  std::promise<void> recorded;
  std::promise<void> goOn;
  std::shared_future<void> goOnSignal = goOn.get_future().share();
  // The hook runs on the adding thread. It tells the main thread the file is recorded, then blocks
  // until goOn is set.
  platform::testpoints::onDeviceAdd = [&](DeviceAdd point) {
    if (point != DeviceAdd::FileRecorded) return;
    recorded.set_value();
    goOnSignal.wait();
  };
  auto adder = ConnectedServer();
  std::string adderFailure;
  std::thread adding([&] {
    try {
      Device device = NewDevice("AppData", "C:\\MSSQL\\DATA\\AppData.Dat", 20);
      adder->Devices().Add(device);
    } catch (const platform::Failure& failure) {
      adderFailure = failure.Description();
    }
  });
  recorded.get_future().wait();
  // If this start removed the recorded file, the adder's later steps would fail, and adderFailure
  // or the folder checks below would show it.
  ConnectedServer();  // starts while the file is recorded but not yet named
  goOn.set_value();
  adding.join();
  // The hook captures this test's locals by reference, so it is cleared before they go out of
  // scope.
  platform::testpoints::onDeviceAdd = nullptr;

  EXPECT_EQ("", adderFailure);
  EXPECT_EQ("AppData.Dat|MASTER.DAT", FolderEntries(DataFolder()));
  EXPECT_EQ(20u * 1024 * 1024, std::filesystem::file_size(DataFolder() / "AppData.Dat"));
  EXPECT_EQ("AppData\n", Catalogue("SELECT name FROM devices WHERE name = 'AppData'"));
  // Once the device is committed, no file is left listed as being in creation.
  EXPECT_EQ("0\n", Catalogue("SELECT count(*) FROM device_files_in_creation"));
}

TEST_F(SqlServerTest, ACatalogueFromBeforeDeviceFilesWereRecordedTakesNewDevices) {
  ConnectedServer();
  // These steps give the catalogue the shape of an older version: no device_files_in_creation
  // table and user_version 1.
  CatalogueQuery("DROP TABLE device_files_in_creation; PRAGMA user_version = 1;", true);
  ASSERT_EQ("1\n", Catalogue("PRAGMA user_version"));

  auto server = ConnectedServer();
  Device device = NewDevice("AppData", "C:\\MSSQL\\DATA\\AppData.Dat", 20);
  server->Devices().Add(device);
  EXPECT_EQ(2, server->Devices().Count());
  // Connecting and adding brought the catalogue to version 2, so the add worked on the upgraded
  // catalogue.
  EXPECT_EQ("2\n", Catalogue("PRAGMA user_version"));
}
