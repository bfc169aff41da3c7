/*
 * Runs step 8, StepSQLConnect, on the scripted backend against the test machine's SQL Server
 * catalogue. A success fills the SQL data directory from the master device's file and renews
 * SysInfo. A failure shows one box, sets iStep back to 7 and iConnectFailed so the sequencer
 * waits. The SQLServer object is kept for the next run. The parameterised cases trace how the data
 * directory is cut from the master device's path.
 */
#include "SqlSetupFixture.h"

#include "registration/RegistrationState.h"

TEST_F(SqlSetupTest, ConnectFindsTheDataDirectoryAndRenewsSysInfo) {
  // A stale WinDir set beforehand must be replaced, which shows the step renews oSysInfo from the
  // machine.
  RegistrationState.oSysInfo->SetWinDir("C:\\STALE");
  Connect();
  EXPECT_EQ("C:\\WINNT", RegistrationState.oSysInfo->WinDir());
  EXPECT_EQ(std::vector<std::string>{"Setting Up SQL connection"}, CaptionsOf("Label1"));
  EXPECT_TRUE(MessageBoxTexts(*backend_).empty());
  ASSERT_TRUE(form_->oSQLServer);
  EXPECT_TRUE(form_->oSQLServer->Connected());
}

// A failed connection is reported once and marked for the sequencer, which
// waits; the step run again uses the same object and clears the mark. The
// box says no more; the server's reason goes to standard error, once for
// however many attempts, and never the password.
TEST_F(SqlSetupTest, FailedConnectionIsReportedOnceAndTheStepRunsAgainOnTheSameObject) {
  // The password has a telling part, so it can be checked that standard error never carries it.
  SetupState.sSQLPassword = "wrong-Pa55";
  form_->iStep = 8;
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(form_->StepSQLConnect());
  form_->iStep = 8;
  EXPECT_TRUE(form_->StepSQLConnect());
  const std::string told = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ("velmora: SQL Server: Login failed for user 'sa'.\n", told);
  EXPECT_EQ(std::string::npos, told.find("Pa55"));
  // Each failure takes iStep from 8 back to 7, so the sequencer's next Next runs step 8 again.
  EXPECT_EQ(7, form_->iStep);
  EXPECT_TRUE(form_->iConnectFailed);
  ASSERT_EQ(2u, backend_->MessageBoxes().size());
  const auto& box = backend_->MessageBoxes()[0];
  EXPECT_EQ("Could not connect to SQL Server. Please try again", box.text);
  EXPECT_EQ(kSetupTitle, box.title);
  EXPECT_EQ(platform::MB_OK, box.buttons);
  EXPECT_EQ("", SetupState.sSQLDataDir);
  const auto firstObject = form_->oSQLServer;
  ASSERT_TRUE(firstObject);
  EXPECT_FALSE(firstObject->Connected());

  // The third run, with the right password, reuses firstObject, clears iConnectFailed and adds no
  // box.
  SetupState.sSQLPassword = "";
  Connect();
  EXPECT_EQ(firstObject, form_->oSQLServer);
  EXPECT_FALSE(form_->iConnectFailed);
  EXPECT_EQ(2u, backend_->MessageBoxes().size());
}

// Each reason goes to standard error when it is new.
TEST_F(SqlSetupTest, StoppedServerOrAnotherMachineNameCannotConnect) {
  ::testing::internal::CaptureStderr();
  // Three failures follow: a wrong password, a machine name that is not the computer's, and a
  // stopped server. They give three boxes but only two lines on standard error, because a repeated
  // reason is not written again.
  SetupState.sSQLPassword = "wrong";
  form_->iStep = 8;
  form_->StepSQLConnect();
  SetupState.sSQLPassword = "";
  SetupState.sMachineName = "OTHERHOST";
  form_->iStep = 8;
  form_->StepSQLConnect();
  EXPECT_EQ(7, form_->iStep);
  EXPECT_TRUE(form_->iConnectFailed);

  SetupState.sMachineName = "VELMORA01";
  // Rewriting machine.ini and calling UseFolder again makes the machine see its server stopped.
  std::ofstream(machine_.Folder() / "machine.ini", std::ios::trunc)
      << "[machine]\ncomputer_name=VELMORA01\n[sqlserver]\nrunning=no\n";
  platform::Machine::UseFolder(machine_.Folder());
  form_->iStep = 8;
  form_->StepSQLConnect();
  EXPECT_EQ(7, form_->iStep);
  EXPECT_TRUE(form_->iConnectFailed);
  EXPECT_EQ("velmora: SQL Server: Login failed for user 'sa'.\n"
            "velmora: SQL Server: SQL Server does not exist or access denied.\n",
            ::testing::internal::GetCapturedStderr());
  EXPECT_EQ((std::vector<std::string>{"Could not connect to SQL Server. Please try again",
                                      "Could not connect to SQL Server. Please try again",
                                      "Could not connect to SQL Server. Please try again"}),
            MessageBoxTexts(*backend_));
}

// The master device's file as the catalogue holds it, and the data
// directory cut from it ("-" when the program ends instead).
struct MasterLocation {
  const char* location;
  const char* dataDirectory;
};

class SqlSetupMasterLocationTest : public SqlSetupTest,
                                   public ::testing::WithParamInterface<MasterLocation> {};

TEST_P(SqlSetupMasterLocationTest, DataDirectoryIsTheTextBeforeMasterDat) {
  const MasterLocation& c = GetParam();
  {
    // A SQLServer of its own connects once so the catalogue exists; the braces end it before the
    // master row is changed and the step runs.
    platform::SQLServer server;
    server.Connect("(local)", "sa", "");  // makes the catalogue
  }
  CatalogueQuery(std::string("UPDATE devices SET physical_location = '") + c.location +
                     "' WHERE name = 'master'",
                 true);
  form_->iStep = 8;
  // ProgramEnded runs the step and tells whether it ended the program.
  const bool ended = ProgramEnded([&] { form_->StepSQLConnect(); });
  // "-" marks the locations for which the step ends the program and leaves the data directory
  // empty.
  if (std::string(c.dataDirectory) == "-") {
    EXPECT_TRUE(ended);
    EXPECT_EQ(std::vector<std::string>{std::string("The SQL Server data directory cannot be "
                                                   "found: the master device's file ") +
                                       c.location + " is not named MASTER.DAT."},
              MessageBoxTexts(*backend_));
    EXPECT_EQ("", SetupState.sSQLDataDir);
  } else {
    EXPECT_FALSE(ended);
    EXPECT_TRUE(MessageBoxTexts(*backend_).empty());
    EXPECT_EQ(c.dataDirectory, SetupState.sSQLDataDir);
  }
}

void PrintTo(const MasterLocation& c, std::ostream* os) { *os << c.location; }

INSTANTIATE_TEST_SUITE_P(Locations, SqlSetupMasterLocationTest,
                         ::testing::Values(MasterLocation{"D:\\SQL\\MASTER.DAT", "D:\\SQL\\"},
                                           MasterLocation{"C:\\MASTER.DAT\\MASTER.DAT", "C:\\"},
                                           MasterLocation{"MASTER.DAT", ""},
                                           MasterLocation{"C:\\MSSQL\\DATA\\master.dat", "-"},
                                           MasterLocation{"C:\\MSSQL\\DATA\\Master.Dat", "-"}));
