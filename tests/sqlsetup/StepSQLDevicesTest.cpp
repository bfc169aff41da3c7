/*
 * Tests of the SQL device step against a real catalogue and the machine's C: drive. Each test
 * connects first, then drives form_->StepSQLDevices, form_->CreateDevice or ReadSetupOptions. It
 * then checks the device file on disk, the catalogue rows read through sqlite3, the captions and
 * log the step posts, and the message boxes raised. StepSQLDevices reports a refusal by returning
 * false after one box, while CreateDevice throws a platform::Failure and raises no box.
 */
#include "SqlSetupFixture.h"
#include "support/Failures.h"

namespace {
// The one box text shown for every refused device in these tests, with the device name set in;
// here the name is AppData.
const std::string kDeviceFailure =
    "An error occured while setup was attempting to create a SQL-Server database device.  "
    "A file named AppData already exists and must be deleted before Setup can create a new "
    "device using the same name.";
// Sizes are passed in MB, so a 20 MB device is 20 * 1048576 = 20971520 bytes on disk.
constexpr uint64_t kMB = 1024 * 1024;
}  // namespace

TEST_F(SqlSetupTest, DeviceIsCreatedInTheDataDirectoryWithItsTexts) {
  Connect();
  form_->BackBtn.SetVisible(true);
  // The arguments are name, size in MB and type; type 0 puts the file in the data directory with a
  // .Dat ending.
  EXPECT_TRUE(form_->StepSQLDevices("AppData", 20, 0));

  EXPECT_EQ(20 * kMB, std::filesystem::file_size(machine_.DriveC() / "MSSQL/DATA/AppData.Dat"));
  EXPECT_EQ("AppData|C:\\MSSQL\\DATA\\AppData.Dat|20|0\n",
            CatalogueQuery("SELECT * FROM devices WHERE name = 'AppData'"));
  // The step hides the Back button that was made visible just before it ran.
  EXPECT_FALSE(form_->BackBtn.Visible());
  EXPECT_EQ((std::vector<std::string>{
                "Setting Up SQL connection",
                "Creating SQL DB devices\r\rSetup will now create SQL Server database devices.",
                "Now creating device: AppData"}),
            CaptionsOf("Label1"));
  // For a device the log holds only the Label8 caption and a percentage of 30%.
  EXPECT_EQ((std::vector<std::string>{"Label8: Creating Database DeviceAppData", "Percentage: 30%"}),
            Log());
}

TEST_F(SqlSetupTest, ExistingDeviceIsKeptOnlyWhenItsCaseMatches) {
  Connect();
  ASSERT_TRUE(form_->StepSQLDevices("AppData", 20, 0));
  // The same name in the same case with a new size still succeeds without a box, and the file
  // keeps its 20 MB, as checked at the end.
  EXPECT_TRUE(form_->StepSQLDevices("AppData", 50, 0));
  EXPECT_TRUE(MessageBoxTexts(*backend_).empty());

  // The server takes APPDATA for the same name and refuses it.
  EXPECT_FALSE(form_->StepSQLDevices("APPDATA", 50, 0));
  // Exactly one box, from the APPDATA call; the two AppData calls raised none.
  ASSERT_EQ(1u, backend_->MessageBoxes().size());
  EXPECT_EQ(
      "An error occured while setup was attempting to create a SQL-Server database device.  "
      "A file named APPDATA already exists and must be deleted before Setup can create a new "
      "device using the same name.",
      backend_->MessageBoxes()[0].text);
  EXPECT_EQ(kSetupTitle, backend_->MessageBoxes()[0].title);
  EXPECT_EQ(platform::MB_OK, backend_->MessageBoxes()[0].buttons);
  EXPECT_EQ(20 * kMB, std::filesystem::file_size(machine_.DriveC() / "MSSQL/DATA/AppData.Dat"));
}

TEST_F(SqlSetupTest, RefusedDevicesShowTheOneMessageAndLeaveEverythingElse) {
  Connect();
  WriteFile("MSSQL/DATA/AppData.Dat", "left behind");
  // The file was written by the test, not by the server, yet it still blocks the device.
  EXPECT_FALSE(form_->StepSQLDevices("AppData", 20, 0));       // file exists
  // A size of 0 MB is refused with the same text as an existing file.
  EXPECT_FALSE(form_->StepSQLDevices("AppData", 0, 0));        // size out of range
  // Not a name a device can bear: its file would be C:\MSSQL\DATA\..\..\x.Dat,
  // that is C:\x.Dat, outside the data directory.
  EXPECT_FALSE(form_->StepSQLDevices("..\\..\\x", 5, 0));
  EXPECT_FALSE(form_->StepSQLDevices("AppData;x", 5, 0));
  EXPECT_FALSE(std::filesystem::exists(machine_.DriveC() / "x.Dat"));
  std::ifstream in(machine_.DriveC() / "MSSQL/DATA/AppData.Dat");
  std::string kept;
  std::getline(in, kept);
  EXPECT_EQ("left behind", kept);
  // None of the four refused calls left a catalogue row; only master remains.
  EXPECT_EQ("master\n", CatalogueQuery("SELECT name FROM devices"));

  // One box per refused call, four in all; the fourth, for "AppData;x", is counted but its text is
  // not checked.
  ASSERT_EQ(4u, MessageBoxTexts(*backend_).size());
  EXPECT_EQ(kDeviceFailure, MessageBoxTexts(*backend_)[0]);
  EXPECT_EQ(kDeviceFailure, MessageBoxTexts(*backend_)[1]);
  EXPECT_NE(std::string::npos, MessageBoxTexts(*backend_)[2].find("A file named ..\\..\\x already exists"));
}

TEST_F(SqlSetupTest, DevicePathRules) {
  Connect();
  // Blanks around the data directory are not part of the path.
  SetupState.sSQLDataDir = "  C:\\MSSQL\\DATA\\ ";
  // With the blanks trimmed, the location is the directory plus "AppData.Dat".
  EXPECT_TRUE(form_->StepSQLDevices("AppData", 2, 0));
  EXPECT_EQ("C:\\MSSQL\\DATA\\AppData.Dat\n",
            CatalogueQuery("SELECT physical_location FROM devices WHERE name = 'AppData'"));

  // Type 2 lies in the program's folder under dbDumps and bears its name alone.
  std::filesystem::create_directories(machine_.DriveC() / "KIT" / "dbDumps");
  // Size 1 MB and type 2 give the location C:\KIT\dbDumps\AppDump, with no .Dat ending, and the
  // catalogue stores type 2.
  EXPECT_TRUE(form_->StepSQLDevices("AppDump", 1, 2));
  EXPECT_EQ("C:\\KIT\\dbDumps\\AppDump|2\n",
            CatalogueQuery("SELECT physical_location, type FROM devices WHERE name = 'AppDump'"));
  EXPECT_TRUE(std::filesystem::exists(machine_.DriveC() / "KIT" / "dbDumps" / "AppDump"));

  // An empty data directory: the file is the name and ".Dat" alone, which no
  // drive holds, so the server refuses it.
  SetupState.sSQLDataDir = "";
  try {
    // CreateDevice is called directly, so the server's own error comes back as a Failure instead
    // of a box.
    form_->CreateDevice("Orphan", 1, 0);
    ADD_FAILURE() << "the server took a file on no drive";
  } catch (const platform::Failure& failure) {
    EXPECT_EQ(
        "CREATE FILE encountered operating system error 3(The system cannot find the path "
        "specified.) while attempting to open or create the physical file 'Orphan.Dat'.",
        failure.Description());
  }
  EXPECT_EQ("AppData\nAppDump\nmaster\n", CatalogueQuery("SELECT name FROM devices ORDER BY name"));
  EXPECT_TRUE(MessageBoxTexts(*backend_).empty());
}

TEST_F(SqlSetupTest, DevicesSectionCreatesEachEntryAndGoesOnAfterAFailure) {
  Connect();
  WriteFile("MSSQL/DATA/Taken.Dat", "x");
  UseDescriptionFile(
      "[SQL Devices]\r\n"
      "; sizes in MB\r\n"
      "Device1 = AppData, 20.4\r\n"
      "Device2 = Taken, 5\r\n"
      "= AppLog, 4.5\r\n"
      "[SQL Databases]\r\n"
      "Device3 = Never, 1\r\n");
  EXPECT_TRUE(form_->ReadSetupOptions("SQL Devices"));

  // Section sizes are cut to whole MB, so 20.4 becomes 20 and 4.5 becomes 4; the entry with an
  // empty key is still created, and Device3 under [SQL Databases] is not read for this section.
  EXPECT_EQ("AppData|20\nAppLog|4\nmaster|25\n",
            CatalogueQuery("SELECT name, size_mb FROM devices ORDER BY name"));
  // Taken is refused with one box, and AppLog after it is still created.
  ASSERT_EQ(1u, MessageBoxTexts(*backend_).size());
  EXPECT_NE(std::string::npos, MessageBoxTexts(*backend_)[0].find("A file named Taken already exists"));
  EXPECT_EQ((std::vector<std::string>{"Creating Database DeviceAppData",
                                      "Creating Database DeviceTaken",
                                      "Creating Database DeviceAppLog"}),
            CaptionsOf("Label8"));
}

TEST_F(SqlSetupTest, ADeviceNameWithBlanksReachesTheServerAsItIs) {
  Connect();
  // The name keeps its blanks on the way to the server, which refuses it.
  EXPECT_EQ(platform::kSqlNotAnIdentifier,
            FailureNumber([&] { form_->CreateDevice(" AppData ", 2, 0); }));
  EXPECT_EQ("master\n", CatalogueQuery("SELECT name FROM devices"));
}
