// Steps 8 to 10 as the sequencer runs them after the copy, when the first
// connection fails: what Next on the page that waits does, on a real
// catalogue. The whole road, and Exit from that page, are the installation
// tests' (tests/wizard/InstallationTest.cpp).
#include <algorithm>
#include <fstream>
#include <ostream>

#include "SqlSetupFixture.h"
#include "dialogs/frmGetPassword.h"
#include "support/PasswordPrompt.h"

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

// What the user does at the prompt that Next shows on the waiting page, and
// what follows. The server's login sa has the empty password.
struct RetryCase {
  const char* name;
  const char* recordedPassword;  // from the password page
  bool serverStoppedAtFirst;     // started before Next
  const char* typed;             // at the prompt; nullptr: closed without OK
  int failureBoxes;              // in all
  int attempts;                  // runs of step 8 in all
  bool installs;                 // devices and databases follow
  const char* passwordAfter;
};

class SqlConnectRetryTest : public SqlSequencerTest,
                            public ::testing::WithParamInterface<RetryCase> {
 protected:
  void SetServerRunning(bool running) {
    std::ofstream(machine_.Folder() / "machine.ini", std::ios::trunc)
        << "[machine]\ncomputer_name=VELMORA01\n[sqlserver]\nrunning=" << (running ? "yes" : "no")
        << "\n";
    platform::Machine::UseFolder(machine_.Folder());
  }
};

TEST_P(SqlConnectRetryTest, NextAsksForThePasswordAndTriesAgainOnTheSameObject) {
  const RetryCase& c = GetParam();
  // A prompt closed without OK returns an earlier answer: here the empty
  // text, which would connect.
  frmGetPassword::sPassword.clear();
  SetupState.sSQLPassword = c.recordedPassword;
  if (c.serverStoppedAtFirst) SetServerRunning(false);
  ASSERT_FALSE(ProgramEnded([&] { RunFromStep8(); }));
  ASSERT_EQ(1u, MessageBoxTexts(*backend_).size());
  const auto server = form_->oSQLServer;
  ASSERT_TRUE(server);

  if (c.serverStoppedAtFirst) SetServerRunning(true);
  std::string prompt = "unread", boxAtStart = "unread";
  backend_->QueueAction([&] {
    prompt = frmGetPassword::OpenPrompt()->Label1.Caption();
    boxAtStart = frmGetPassword::OpenPrompt()->Text1.Text();
  });
  if (c.typed != nullptr) {
    QueuePasswordTyped(*backend_, c.typed);
  } else {
    QueuePasswordDismissed(*backend_);
  }
  EXPECT_FALSE(ProgramEnded([&] { form_->NextBtn.RaiseClick(); }));

  EXPECT_EQ("Please enter your SQL system administrator (SA) password for machine VELMORA01:",
            prompt);
  EXPECT_EQ("", boxAtStart);
  EXPECT_EQ(std::vector<std::string>(c.failureBoxes, kConnectFailed), MessageBoxTexts(*backend_));
  const std::vector<std::string> label1 = CaptionsOf("Label1");
  EXPECT_EQ(c.attempts,
            std::count(label1.begin(), label1.end(), std::string("Setting Up SQL connection")));
  EXPECT_EQ(server, form_->oSQLServer);
  EXPECT_EQ(c.passwordAfter, SetupState.sSQLPassword);
  EXPECT_EQ(c.installs ? "AppDB|C:\\VELMORA\\DBDats\\app.dmp|3\n" : "",
            CatalogueQuery("SELECT database, dump_path, size_bytes FROM loads"));
  // Still waiting, or gone on without Next.
  EXPECT_EQ(!c.installs, form_->iConnectFailed);
  EXPECT_EQ(!c.installs, form_->NextBtn.Visible());
  EXPECT_EQ(c.installs ? 15 : 7, form_->iStep);
  // No page, box or status showed a password.
  for (const auto& caption : backend_->Captions()) {
    EXPECT_EQ(std::string::npos, caption.text.find("wrong")) << caption.control;
  }
}

void PrintTo(const RetryCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(
    Prompt, SqlConnectRetryTest,
    ::testing::Values(
        RetryCase{"PasswordCorrected", "wrong", false, "", 1, 2, true, ""},
        RetryCase{"SamePasswordServerStartedMeanwhile", "", true, "", 1, 2, true, ""},
        RetryCase{"WrongAgainWaitsAgain", "wrong", false, "still wrong", 2, 2, false,
                  "still wrong"},
        RetryCase{"PromptClosedWithoutOkKeepsWaiting", "wrong", false, nullptr, 1, 1, false,
                  "wrong"}),
    [](const ::testing::TestParamInfo<RetryCase>& info) { return std::string(info.param.name); });
