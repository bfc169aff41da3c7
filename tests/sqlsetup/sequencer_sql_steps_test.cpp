// Steps 8 to 10 as the sequencer runs them after the copy: connection,
// devices and databases from the description file, on a real catalogue.
#include <algorithm>

#include "SqlSetupFixture.h"

namespace {
const char* kDescription =
    "[SQL Devices]\r\n"
    "Device1 = AppData, 20\r\n"
    "Device2 = AppLog, 5\r\n"
    "[SQL Databases]\r\n"
    "DB1 = AppDB, AppData, 15, AppLog, 5, app.dmp\r\n"
    "[ODBC SQL Registrants]\r\n"
    "[ODBC Access Registrants]\r\n"
    "[Virtual Aliases]\r\n"
    "REGBASE = SYSTEM\\CurrentControlSet\\Services\\W3SVC\\Parameters\\Virtual Roots\r\n"
    "[Batches]\r\n";
const char* kConnectFailed = "Could not connect to SQL Server. Please try again";
}  // namespace

class SqlSequencerTest : public SqlSetupTest {
 protected:
  void SetUp() override {
    SqlSetupTest::SetUp();
    form_->InitODBCArrays();  // as start-up does: every record slot free
    UseDescriptionFile(kDescription);
    WriteFile("VELMORA/DBDats/app.dmp", "abc");
  }
  // What the sequencer does after step 7 has copied the files.
  void RunFromStep8() {
    form_->iAtStart = false;
    form_->iCheckFailed = false;
    form_->iStep = 7;
    form_->NextBtn_Click();
  }
};

TEST_F(SqlSequencerTest, ConnectionDevicesAndDatabasesInOneRun) {
  const bool ended = EndsProgram([&] { RunFromStep8(); });
  EXPECT_FALSE(ended);
  EXPECT_TRUE(MessageTexts().empty());
  EXPECT_EQ("C:\\MSSQL\\DATA\\", SetupState.sSQLDataDir);
  EXPECT_EQ("AppData|20\nAppLog|5\nmaster|25\n",
            CatalogueQuery("SELECT name, size_mb FROM devices ORDER BY name"));
  EXPECT_EQ("AppDB|C:\\VELMORA\\DBDats\\app.dmp|3\n",
            CatalogueQuery("SELECT database, dump_path, size_bytes FROM loads"));

  const std::vector<std::string> log = Log();
  const std::vector<std::string> expected = {
      "Label8: Establishing Connection to SQL Server", "Percentage: 18%",
      "Label8: Creating Database DeviceAppData",       "Percentage: 30%",
      "Label8: Creating Database DeviceAppLog",        "Percentage: 30%",
      "Label8: Establishing SQL Databases",            "Percentage: 23%",
      "Label8: Creating SQL Databases",                "Label8: Creating database: AppDB",
      "Label8: Creating ODBC SQL Registrants",         "Percentage: 46%"};
  ASSERT_GE(log.size(), expected.size());
  EXPECT_EQ(expected, std::vector<std::string>(log.begin(), log.begin() + expected.size()));
}

TEST_F(SqlSequencerTest, WrongPasswordRepeatsTheStepUntilExit) {
  SetupState.sSQLPassword = "wrong";
  // Exit, answered Yes, in the status update after the second attempt.
  backend_->QueueDuringWork([&] { form_->ExitBtn.RaiseClick(); }, 3);
  backend_->QueueAnswer(platform::IDOK);
  backend_->QueueAnswer(platform::IDOK);
  backend_->QueueAnswer(platform::IDYES);

  EXPECT_TRUE(EndsProgram([&] { RunFromStep8(); }));
  const auto texts = MessageTexts();
  ASSERT_GE(texts.size(), 3u);
  EXPECT_EQ(kConnectFailed, texts[0]);
  EXPECT_EQ(kConnectFailed, texts[1]);
  EXPECT_EQ("Do you want to exit setup?", texts.back());
  EXPECT_FALSE(form_->oSQLServer);  // released on Exit
  EXPECT_EQ("master\n", CatalogueQuery("SELECT name FROM devices"));

  // Between two attempts the status of step 8 is posted.
  const auto log = Log();
  const auto first = std::find(log.begin(), log.end(), std::string("MsgBox: ") + kConnectFailed);
  ASSERT_NE(log.end(), first);
  EXPECT_EQ("Label8: Establishing Connection to SQL Server", *(first + 1));
  EXPECT_EQ("Percentage: 18%", *(first + 2));
}

TEST_F(SqlSequencerTest, PasswordMendedBetweenAttemptsGoesOnToTheDevices) {
  SetupState.sSQLPassword = "wrong";
  // The first attempt's DoEvents, then the status update after its message:
  // the second attempt finds the right password.
  backend_->QueueDuringWork([] { SetupState.sSQLPassword = ""; }, 1);
  EXPECT_FALSE(EndsProgram([&] { RunFromStep8(); }));
  EXPECT_EQ(std::vector<std::string>{kConnectFailed}, MessageTexts());
  EXPECT_EQ("AppDB|C:\\VELMORA\\DBDats\\app.dmp|3\n",
            CatalogueQuery("SELECT database, dump_path, size_bytes FROM loads"));
}
