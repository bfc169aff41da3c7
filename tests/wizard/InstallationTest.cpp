// Whole installations of the test kit through the step sequencer, driven by
// clicks as a user makes them, checked by what they leave on the machine and
// by every message box and status text.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "WizardTest.h"
#include "lister/SetupState.h"
#include "platform/machine/Machine.h"
#include "platform/files/FileIO.h"
#include "platform/files/Paths.h"
#include "platform/registry/Registry.h"
#include "platform/sqlserver/SQLServer.h"
#include "support/CatalogueQuery.h"
#include "support/HostFiles.h"
#include "support/PasswordPrompt.h"
#include "support/PipeWithoutWriter.h"
#include "support/RegistryReadBack.h"
#include "support/RegistryWriting.h"

namespace {

namespace fs = std::filesystem;

constexpr char kMachineName[] = "WEB01";
constexpr char kSaPassword[] = "Kit#Pass1";
constexpr char kConnectFailed[] = "Could not connect to SQL Server. Please try again";

// The sa password must be known before the machine's catalogue is made.
struct SaPasswordSetting {
  SaPasswordSetting() { ::setenv("VELMORA_SA_PASSWORD", kSaPassword, 1); }
};

class Installation : public SaPasswordSetting, public WizardTest {
 protected:
  void SetUp() override {
    SetMachineSetting("machine", "computer_name", kMachineName);
    ASSERT_FALSE(StartAndRun());
    startUpLogEnd_ = ui.Log().size();
  }

  void Next() { ui.QueueClick(form->NextBtn); }
  void Back() { ui.QueueClick(form->BackBtn); }
  void Type(const std::string& text) { ui.QueueType(form->InstallFolder, text); }

  // From the first page to the stop-IIS notice, with `password`.
  void ToStopIISNotice(const std::string& password) {
    Next();  // the prerequisites notice
    Next();  // steps 1 and 2: the login page
    Next();  // the login confirmation, SA
    Next();  // the password page
    Type(password);
    Next();  // the password confirmation
    Next();  // the stop-IIS notice
  }

  // The status texts and message boxes after the start-up, with the
  // per-file texts of the copy and of the server-name pass taken out into
  // their own sets: their order is the order in which the file system lists
  // the files.
  struct SplitLog {
    std::vector<std::string> rest;
    std::set<std::string> copying, searching;
  };
  SplitLog Split() const {
    SplitLog out;
    for (size_t i = startUpLogEnd_; i < ui.Log().size(); ++i) {
      const std::string& line = ui.Log()[i];
      if (line.rfind("Label8: Copying ", 0) == 0) {
        out.copying.insert(line.substr(16));
      } else if (line.rfind("Label8: Searching ", 0) == 0) {
        out.searching.insert(line.substr(18));
      } else {
        out.rest.push_back(line);
      }
    }
    return out;
  }

  // The failure boxes of the connection shown so far.
  int FailureBoxes() const {
    return static_cast<int>(
        std::count_if(ui.MessageBoxes().begin(), ui.MessageBoxes().end(),
                      [](const auto& box) { return box.text == kConnectFailed; }));
  }

  // The status texts of the copy, one per file copied.
  size_t CopyStatusTexts() const {
    return static_cast<size_t>(std::count_if(ui.Log().begin(), ui.Log().end(), [](const auto& l) {
      return l.rfind("Label8: Copying ", 0) == 0;
    }));
  }

  // The page after a failed connection: Next to try again, Back to correct
  // the login, and the connection not under way.
  void ExpectWaitingForTheUser() const {
    EXPECT_EQ(form->iStep, 7);
    EXPECT_TRUE(form->NextBtn.Visible());
    EXPECT_TRUE(form->BackBtn.Visible());
    EXPECT_FALSE(form->InstallFolder.Visible());
    EXPECT_EQ(form->Label1.Caption(),
              "Could not connect to SQL Server.\r\rIf SQL Server is stopped, start it. Then click "
              "on 'Next' to enter the SQL password and try again, on 'Back' to correct the login, "
              "or on 'Exit' to leave setup.");
    EXPECT_EQ(form->Label8.Caption(), "SQL Server connection failed");
    // The connection's percentage, also after the login page's on the way
    // back.
    EXPECT_EQ(form->Percentage.Caption(), "18%");
  }

  bool SqlObjectsExist(const std::vector<std::string>& devices,
                       const std::vector<std::string>& databases) {
    platform::SQLServer server;
    server.Connect(".", "sa", kSaPassword);
    for (const auto& d : devices) {
      bool found = false;
      for (const auto& device : server.Devices()) found = found || device.Name() == d;
      if (!found) return false;
    }
    for (const auto& d : databases) {
      bool found = false;
      for (const auto& db : server.Databases()) found = found || db.Name() == d;
      if (!found) return false;
    }
    return true;
  }

  size_t startUpLogEnd_ = 0;
};

const std::set<std::string> kKitFiles = {"DBDats\\appdb.dmp",
                                         "Data\\catalog.mdb",
                                         "Scripts\\query.idc",
                                         "Scripts\\setupdb.bat",
                                         "index.htm",
                                         "notes.txt",
                                         "page.asx"};

TEST_F(Installation, RunsEveryStepAndLeavesFilesRegistryAndCatalogue) {
  ToStopIISNotice(kSaPassword);
  Next();  // steps 7 to 15
  EXPECT_FALSE(Run());

  // The completion page.
  EXPECT_EQ(form->iStep, 15);
  EXPECT_EQ(form->Label1.Caption(),
            "Setup Completed Successfully!  IIS Services should now be re-started.\r\rClick on "
            "Finish to Exit Setup.");
  EXPECT_EQ(form->ExitBtn.Caption(), "&Finish");
  EXPECT_EQ(form->ActiveControl(), &form->ExitBtn);  // Enter finishes
  EXPECT_FALSE(form->NextBtn.Visible());
  EXPECT_FALSE(form->BackBtn.Visible());
  EXPECT_EQ(SetupState.sDestFolder, "C:\\WEBAPP");
  EXPECT_EQ(form->sInstallFolder, "C:\\WebApp");
  EXPECT_EQ(SetupState.sSQLLogin, "SA");

  // Every message box and status text, in order.
  SplitLog log = Split();
  std::vector<std::string> expected;
  auto status = [&](const std::string& text, const char* pct) {
    expected.push_back("Label8: " + text);
    if (pct != nullptr) expected.push_back(std::string("Percentage: ") + pct);
  };
  status("Initializing Setup Options", "5%");
  status("Initializing Setup Options", "7%");
  status("Initializing Setup Options", "9%");
  status("Initializing Setup Options", "12%");
  status("Initializing Setup Options", "13%");
  status("Initializing Setup Options", "15%");
  status("Preparing to copy all files", "17%");
  status("Retrieving Server Name", "56%");  // after the copy
  status("Establishing Connection to SQL Server", "18%");
  status("Creating Database DeviceAppData", "30%");
  status("Creating Database DeviceAppLog", "30%");
  status("Establishing SQL Databases", "23%");
  status("Creating SQL Databases", nullptr);
  status("Creating database: AppDB", nullptr);
  status("Creating ODBC SQL Registrants", "46%");
  status("Creating ODBC Access Registrants", "65%");
  status("Creating IIS Aliases", "88%");
  status("Renaming machine name to WEB01 in all installed files", nullptr);
  status("Replacing Server Name in HTML Files", "93%");
  status("Processing Batch Files", "98%");
  EXPECT_EQ(log.rest, expected);
  EXPECT_EQ(log.copying, kKitFiles);
  std::set<std::string> searched;
  for (const auto& f : kKitFiles) searched.insert("C:\\WEBAPP\\" + f);
  EXPECT_EQ(log.searching, searched);

  // The message area after the status of steps 7 and 9 to 12.
  const std::pair<std::string, std::string> messageAfterStatus[] = {
      {"Retrieving Server Name", "SQL Server Connection"},
      {"Establishing SQL Databases", "Creating SQL Databases"},
      {"Creating ODBC SQL Registrants", "Creating ODBC SQL Registrants"},
      {"Creating ODBC Access Registrants", "Creating ODBC Access Registrants"},
      {"Creating IIS Aliases", "Creating IIS Aliases"},
  };
  for (const auto& [statusText, message] : messageAfterStatus) {
    const auto& captions = ui.Captions();
    // The binding is captured by name: clang 14 cannot capture it otherwise.
    auto at = std::find_if(captions.begin(), captions.end(),
                           [&statusText = statusText](const auto& c) {
      return c.control == "Label8" && c.text == statusText;
    });
    at = std::find_if(at, captions.end(), [](const auto& c) { return c.control == "Label1"; });
    ASSERT_NE(at, captions.end()) << statusText;
    EXPECT_EQ(at->text, message) << statusText;
  }

  // Files: the copied tree, rewritten where it is a web file.
  fs::path dest = platform::HostPath("C:\\WebApp");
  EXPECT_EQ(ReadHostFile(dest / "index.htm"), "<html><body>Served by WEB01</body></html>\r\n");
  EXPECT_EQ(ReadHostFile(dest / "page.asx"), "<ASX><Ref href=\"mms://WEB01/a.asf\"/></ASX>\r\n");
  EXPECT_EQ(ReadHostFile(dest / "Scripts/query.idc"), "Datasource: AppSQL\r\nServer: WEB01\r\n");
  EXPECT_EQ(ReadHostFile(dest / "notes.txt"), "SERVERNAME stays in plain text\r\n");
  EXPECT_FALSE(fs::exists(dest / ".cache"));
  // The batch file received the setup values; the password only as itself.
  EXPECT_EQ(
      ReadHostFile(dest / "Scripts/args.txt"),
      "C:\\Kit\\Site\nC:\\WebApp\nSA\n" + std::to_string(sizeof kSaPassword - 1) + "\nfull\n");

  // Registry.
  EXPECT_EQ(registry_test::QueryText("SOFTWARE\\ODBC\\ODBC.INI\\AppSQL", "Database"), "AppDB");
  EXPECT_EQ(registry_test::QueryText("SOFTWARE\\ODBC\\ODBC.INI\\AppSQL", "Driver"),
            "C:\\WINNT\\System32\\sqldrv.dll");
  EXPECT_EQ(registry_test::QueryText("SOFTWARE\\ODBC\\ODBC.INI\\AppCatalog", "DBQ"),
            "C:\\WEBAPP\\Data\\catalog.mdb");
  EXPECT_EQ(registry_test::QueryText("SOFTWARE\\ODBC\\ODBC.INI\\ODBC Data Sources", "AppCatalog"),
            "Microsoft Access Driver (*.mdb)");
  const std::string roots = "SYSTEM\\CurrentControlSet\\Services\\W3SVC\\Parameters\\Virtual Roots";
  EXPECT_EQ(registry_test::QueryText(roots, "/App,"), "C:\\WEBAPP\\Scripts,,1");

  // Catalogue: the devices in the data directory step 8 found, and the
  // database loaded from the copied dump.
  EXPECT_EQ(SetupState.sSQLDataDir, "C:\\MSSQL\\DATA\\");
  EXPECT_EQ(CatalogueQuery("SELECT name, physical_location, size_mb FROM devices ORDER BY name"),
            "AppData|C:\\MSSQL\\DATA\\AppData.Dat|5\nAppLog|C:\\MSSQL\\DATA\\AppLog.Dat|2\n"
            "master|C:\\MSSQL\\DATA\\MASTER.DAT|25\n");
  EXPECT_EQ(CatalogueQuery("SELECT database, dump_path, size_bytes FROM loads"),
            "AppDB|C:\\WEBAPP\\DBDats\\appdb.dmp|14\n");

  // The password was typed and passed on, and shown nowhere.
  for (const auto& c : ui.Captions())
    EXPECT_EQ(c.text.find(kSaPassword), std::string::npos) << c.control;

  // Finish ends the program without a question.
  ui.QueueClick(form->ExitBtn);
  EXPECT_TRUE(Run());
  EXPECT_TRUE(ui.MessageBoxes().empty());
}

// A hive that cannot be read from step 11 on: the installation goes on and
// names what is missing, and why, just before the completion text.
// Installed into the program's own folder, which holds the kit and a user's
// files: the server-name pass changes the files this run installed and no
// other, so the kit's sources keep their placeholder for the next
// installation, and a user's page and read-only database are as they were.
TEST_F(Installation, TheServerNamePassChangesOnlyWhatThisRunInstalled) {
  const std::string page = ReadHostFile(KitPath("Site/index.htm"));
  WriteKitFile("Other/keep.htm", "SERVERNAME is mine");
  WriteKitFile("Other/db.mdb", "mine");
  platform::SetFileAttributes("C:\\Kit\\Other\\db.mdb", FILE_ATTRIBUTE_READONLY);
  Type("C:\\Kit");
  ToStopIISNotice(kSaPassword);
  Next();  // steps 7 to 15
  EXPECT_FALSE(Run());

  ASSERT_EQ(form->iStep, 15);
  std::string installed = page;
  installed.replace(installed.find("SERVERNAME"), 10, kMachineName);
  EXPECT_EQ(ReadHostFile(KitPath("index.htm")), installed);
  EXPECT_EQ(ReadHostFile(KitPath("Site/index.htm")), page);
  EXPECT_EQ(ReadHostFile(KitPath("Other/keep.htm")), "SERVERNAME is mine");
  EXPECT_EQ(platform::GetFileAttributes("C:\\Kit\\Other\\db.mdb") & FILE_ATTRIBUTE_READONLY,
            FILE_ATTRIBUTE_READONLY);
  std::set<std::string> searched;
  for (const auto& f : kKitFiles) searched.insert("C:\\KIT\\" + f);
  EXPECT_EQ(Split().searching, searched);
}

TEST_F(Installation, RegistryWritesTheHiveRefusedAreNamedBeforeTheCompletionText) {
  ToStopIISNotice(kSaPassword);
  ui.QueueAction([] { registry_test::WriteHive("REGEDIT4\r\nnot a hive\r\n"); });
  Next();  // steps 7 to 15
  EXPECT_FALSE(Run());

  const std::string registryBox =
      "MsgBox: Setup could not write these keys and values to the registry:"
      "\rHKEY_LOCAL_MACHINE\\SOFTWARE\\ODBC\\ODBC.INI\\AppSQL"
      "\rHKEY_LOCAL_MACHINE\\SOFTWARE\\ODBC\\ODBC.INI\\AppCatalog"
      "\rHKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\W3SVC\\\rParameters\\Virtual "
      "Roots: \"/App,\"\r\r" +
      platform::Machine::Current().HivePath().string() +
      ", line 2: neither a [key] line nor a \"name\"=value line";
  const std::vector<std::string> end = {"Label8: Processing Batch Files", "Percentage: 98%",
                                        registryBox};
  ASSERT_GE(ui.Log().size(), end.size());
  EXPECT_EQ(std::vector<std::string>(ui.Log().end() - 3, ui.Log().end()), end);
  EXPECT_EQ(ui.MessageBoxes().size(), 1u);
  EXPECT_EQ(form->Label1.Caption(),
            "Setup Completed with Errors!\rSome registry keys or values were not written.\r\r"
            "Click on Finish to Exit Setup.");
  EXPECT_EQ(form->ExitBtn.Caption(), "&Finish");
}

// The hive cannot be read from step 11 on, and [Virtual Aliases] ends the
// program at step 14: the user learns of the registry's failures after the
// message that ends it, and the program ends with a failure status.
TEST_F(Installation, RegistryFailuresAreToldBeforeAFailureEndsTheProgram) {
  ToStopIISNotice(kSaPassword);
  ui.QueueAction([this] {
    registry_test::WriteHive("REGEDIT4\r\nnot a hive\r\n");
    std::string cfg = ReadHostFile(KitPath("setup.cfg"));
    const std::string alias = "1 = /App, \\Scripts, 1";
    ASSERT_NE(cfg.find(alias), std::string::npos);
    cfg.replace(cfg.find(alias), alias.size(), "1 = /App");
    WriteKitFile("setup.cfg", cfg, true);
  });
  Next();  // steps 7 to 14
  EXPECT_TRUE(Run());

  EXPECT_EQ(MessageBoxTexts(ui),
            (std::vector<std::string>{
                "Error parsing Virtual Alias Section Entry:\r1 = /App",
                "Setup could not write these keys and values to the registry:"
                "\rHKEY_LOCAL_MACHINE\\SOFTWARE\\ODBC\\ODBC.INI\\AppSQL"
                "\rHKEY_LOCAL_MACHINE\\SOFTWARE\\ODBC\\ODBC.INI\\AppCatalog\r\r" +
                    platform::Machine::Current().HivePath().string() +
                    ", line 2: neither a [key] line nor a \"name\"=value line"}));
  EXPECT_NE(ui.ExitStatus(), 0);
}

// The last page and the exit status tell what the run showed: a run that
// failed one way names that kind of failure, and Finish (or closing the
// window, which is Finish there) ends with status 1; a clean run keeps the
// success text and status 0.
enum class Leave { Finish, CloseTheWindow };

struct LastPageCase {
  const char* name;
  const char* cfgFrom;  // a text of setup.cfg replaced before the run; nullptr: none
  const char* cfgTo;
  const char* boxStart;  // the start of the one box the run shows; nullptr: none
  const char* kindLine;  // the line of the last page naming it; nullptr: success
  Leave leave;
};

void PrintTo(const LastPageCase& c, std::ostream* os) { *os << c.name; }

class LastPage : public Installation, public ::testing::WithParamInterface<LastPageCase> {};

TEST_P(LastPage, SaysWhatFailedAndFinishEndsWithItsStatus) {
  const LastPageCase& c = GetParam();
  if (c.cfgFrom != nullptr) {
    std::string cfg = ReadHostFile(KitPath("setup.cfg"));
    const size_t at = cfg.find(c.cfgFrom);
    ASSERT_NE(at, std::string::npos) << c.cfgFrom;
    cfg.replace(at, std::string(c.cfgFrom).size(), c.cfgTo);
    WriteKitFile("setup.cfg", cfg, true);
  }
  ToStopIISNotice(kSaPassword);
  Next();  // steps 7 to 15
  EXPECT_FALSE(Run());

  const std::vector<std::string> boxes = MessageBoxTexts(ui);
  if (c.boxStart == nullptr) {
    EXPECT_TRUE(boxes.empty());
  } else {
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind(c.boxStart, 0), 0u) << boxes[0];
  }
  EXPECT_EQ(form->iStep, 15);
  EXPECT_EQ(form->ExitBtn.Caption(), "&Finish");
  EXPECT_EQ(form->Label1.Caption(),
            c.kindLine == nullptr
                ? std::string("Setup Completed Successfully!  IIS Services should now be "
                              "re-started.\r\rClick on Finish to Exit Setup.")
                : std::string("Setup Completed with Errors!\r") + c.kindLine +
                      "\r\rClick on Finish to Exit Setup.");

  if (c.leave == Leave::Finish) {
    ui.QueueClick(form->ExitBtn);
  } else {
    ui.QueueClose(*form);
  }
  EXPECT_TRUE(Run());
  EXPECT_EQ(MessageBoxTexts(ui).size(), boxes.size());  // no question at the end
  EXPECT_EQ(ui.ExitStatus(), c.kindLine == nullptr ? 0 : platform::kFailureExitStatus);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, LastPage,
    ::testing::Values(
        LastPageCase{"Clean", nullptr, nullptr, nullptr, nullptr, Leave::Finish},
        LastPageCase{"CleanWindowClosed", nullptr, nullptr, nullptr, nullptr,
                     Leave::CloseTheWindow},
        LastPageCase{"ADeviceThatCannotBeMade", "Device2 = AppLog, 2",
                     "Device2 = AppLog, 2\r\nDevice3 = AppSpare, -1",
                     "An error occured while setup was attempting to create a SQL-Server "
                     "database device.",
                     "Some SQL Server devices or databases were not created or loaded.",
                     Leave::Finish},
        LastPageCase{"ALoadThatFails", ", appdb.dmp", ", missing.dmp", "Error # ",
                     "Some SQL Server devices or databases were not created or loaded.",
                     Leave::Finish},
        LastPageCase{"ARegistryWriteThatFails", "REGBASE = SYSTEM\\CurrentControlSet",
                     "REGBASE = SYSTEM\\NoSuchKey",
                     "Setup could not write these keys and values to the registry:",
                     "Some registry keys or values were not written.", Leave::Finish},
        LastPageCase{"ABatchLineRejected", "Scripts\\setupdb.bat, 1, full",
                     "Scripts\\setupdb.bat, 1, full\r\nScripts\\setupdb.bat",
                     "The following line in the [Batches] section cannot be processed",
                     "Some batch files were not run.", Leave::Finish},
        LastPageCase{"ABatchLineRejectedWindowClosed", "Scripts\\setupdb.bat, 1, full",
                     "Scripts\\setupdb.bat, 1, full\r\nScripts\\setupdb.bat",
                     "The following line in the [Batches] section cannot be processed",
                     "Some batch files were not run.", Leave::CloseTheWindow}),
    [](const ::testing::TestParamInfo<LastPageCase>& info) {
      return std::string(info.param.name);
    });

// Several kinds failed: each is named once, in a fixed order, whatever the
// order they came in.
TEST_F(Installation, TheLastPageNamesEachKindThatFailedOnce) {
  std::string cfg = ReadHostFile(KitPath("setup.cfg"));
  for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
           {"[Batches]\r\n", "[Batches]\r\nfirst\r\nsecond\r\n"},
           {", appdb.dmp", ", missing.dmp"}}) {
    ASSERT_NE(cfg.find(from), std::string::npos) << from;
    cfg.replace(cfg.find(from), from.size(), to);
  }
  WriteKitFile("setup.cfg", cfg, true);
  ToStopIISNotice(kSaPassword);
  Next();
  EXPECT_FALSE(Run());
  EXPECT_EQ(MessageBoxTexts(ui).size(), 3u);
  EXPECT_EQ(form->Label1.Caption(),
            "Setup Completed with Errors!\rSome SQL Server devices or databases were not created "
            "or loaded.\rSome batch files were not run.\r\rClick on Finish to Exit Setup.");
}

// Leaving before the end is no failure of the run, whatever it showed: Exit
// answered Yes ends with status 0.
TEST_F(Installation, ExitConfirmedAfterAFailureWasShownEndsWithStatusZero) {
  std::string cfg = ReadHostFile(KitPath("setup.cfg"));
  ASSERT_NE(cfg.find(", appdb.dmp"), std::string::npos);
  cfg.replace(cfg.find(", appdb.dmp"), 11, ", missing.dmp");
  WriteKitFile("setup.cfg", cfg, true);
  std::function<void()> exitAfterTheBox = [&] {
    if (ui.MessageBoxes().empty()) {
      ui.QueueDuringWork(exitAfterTheBox);
      return;
    }
    ui.QueueAnswer(platform::IDYES);
    form->ExitBtn.RaiseClick();
  };
  ToStopIISNotice(kSaPassword);
  ui.QueueAction([&] {
    ui.QueueDuringWork(exitAfterTheBox);
    form->NextBtn.RaiseClick();
  });
  EXPECT_TRUE(Run());
  ASSERT_EQ(MessageBoxTexts(ui).size(), 2u);
  EXPECT_EQ(MessageBoxTexts(ui)[0].rfind("Error # ", 0), 0u);
  EXPECT_EQ(MessageBoxTexts(ui)[1], "Do you want to exit setup?");
  EXPECT_LT(form->iStep, 15);
  EXPECT_EQ(ui.ExitStatus(), 0);
}

// The service is stopped: Next on the page that waits tries again, with the
// same login and the same password typed at the prompt, until the service
// has been started. The copy is not repeated, the server object is the same
// throughout, and the retries, each a click of its own, do not nest.
TEST_F(Installation, RetriesAfterAFailedConnectionNeitherRepeatTheCopyNorNest) {
  SetMachineSetting("sqlserver", "running", "no");
  constexpr int kRetries = 50;
  std::vector<uintptr_t> depths;
  std::function<void()> watch = [&] {
    char marker = 0;
    if (FailureBoxes() > static_cast<int>(depths.size())) {
      depths.push_back(reinterpret_cast<uintptr_t>(&marker));
    }
    ui.QueueDuringWork(watch);
  };
  ToStopIISNotice(kSaPassword);
  ui.QueueAction([&] {
    ui.QueueDuringWork(watch);
    form->NextBtn.RaiseClick();
  });
  EXPECT_FALSE(Run());
  ASSERT_EQ(FailureBoxes(), 1);
  const platform::SQLServer* server = form->oSQLServer.get();
  for (int i = 0; i < kRetries; ++i) {
    Next();
    QueuePasswordTyped(ui, kSaPassword);
  }
  EXPECT_FALSE(Run());
  EXPECT_EQ(FailureBoxes(), 1 + kRetries);
  ExpectWaitingForTheUser();

  SetMachineSetting("sqlserver", "running", "yes");
  Next();
  QueuePasswordTyped(ui, kSaPassword);
  EXPECT_FALSE(Run());
  EXPECT_EQ(FailureBoxes(), 1 + kRetries);
  EXPECT_EQ(form->iStep, 15);
  EXPECT_EQ(form->oSQLServer.get(), server);
  EXPECT_TRUE(SqlObjectsExist({"AppData", "AppLog"}, {"AppDB"}));
  EXPECT_EQ(CopyStatusTexts(), kKitFiles.size());
  ASSERT_EQ(depths.size(), static_cast<size_t>(1 + kRetries));
  auto [low, high] = std::minmax_element(depths.begin(), depths.end());
  EXPECT_LT(*high - *low, 256u);
}

// A mistyped password is corrected at the prompt, and the installation goes
// on with it to the end; the batch files receive the corrected one.
TEST_F(Installation, AMistypedPasswordIsCorrectedAtThePromptAndTheInstallationCompletes) {
  ToStopIISNotice("wrong");
  Next();
  EXPECT_FALSE(Run());
  EXPECT_EQ(MessageBoxTexts(ui), std::vector<std::string>{kConnectFailed});
  ExpectWaitingForTheUser();

  Next();
  QueuePasswordTyped(ui, kSaPassword);
  EXPECT_FALSE(Run());
  EXPECT_EQ(MessageBoxTexts(ui), std::vector<std::string>{kConnectFailed});
  EXPECT_EQ(form->iStep, 15);
  EXPECT_EQ(form->ExitBtn.Caption(), "&Finish");
  EXPECT_TRUE(SqlObjectsExist({"AppData", "AppLog"}, {"AppDB"}));
  EXPECT_EQ(CopyStatusTexts(), kKitFiles.size());
  EXPECT_EQ(ReadHostFile(platform::HostPath("C:\\WebApp\\Scripts\\args.txt")),
            "C:\\Kit\\Site\nC:\\WebApp\nSA\n" + std::to_string(sizeof kSaPassword - 1) +
                "\nfull\n");
  // Neither password was shown anywhere; the prompt showed only "*".
  for (const auto& c : ui.Captions()) {
    EXPECT_EQ(c.text.find(kSaPassword), std::string::npos) << c.control;
    EXPECT_EQ(c.text.find("wrong"), std::string::npos) << c.control;
  }
}

// A mistyped login is corrected through Back: the login and password pages
// come again, Back from the login page returns to the waiting page, and the
// password's confirmation tries again at once. Neither the stop-IIS notice
// nor the copy comes again.
TEST_F(Installation, AMistypedLoginIsCorrectedThroughBackWithoutCopyingAgain) {
  Next();  // the prerequisites notice
  Next();  // the login page
  Type("sx");
  Next();  // the login confirmation
  Next();  // the password page
  Type(kSaPassword);
  Next();  // the password confirmation
  Next();  // the stop-IIS notice
  Next();  // the copy, and the connection fails
  EXPECT_FALSE(Run());
  ASSERT_EQ(MessageBoxTexts(ui), std::vector<std::string>{kConnectFailed});
  EXPECT_EQ(SetupState.sSQLLogin, "sx");
  ExpectWaitingForTheUser();

  Back();
  EXPECT_FALSE(Run());
  EXPECT_EQ(form->iStep, 2);
  EXPECT_EQ(form->Label1.Caption().rfind("SQL Login Name\r\r", 0), 0u);
  EXPECT_TRUE(form->InstallFolder.Visible());
  EXPECT_EQ(form->InstallFolder.PasswordChar(), '\0');
  EXPECT_TRUE(form->BackBtn.Visible());
  Back();  // the first page lies behind the copy: Back leads to the waiting page
  EXPECT_FALSE(Run());
  ExpectWaitingForTheUser();

  Back();
  Type("sa");
  Next();  // the login confirmation
  ui.QueueAction([&] { EXPECT_EQ(form->Label1.Caption().find("\r\rsa\r\r"), 19u); });
  Next();  // the password page
  Type(kSaPassword);
  Next();  // the password confirmation
  ui.QueueAction([&] { EXPECT_EQ(form->iStep, 5); });
  Next();  // the connection, and on to the end
  EXPECT_FALSE(Run());

  EXPECT_EQ(MessageBoxTexts(ui), std::vector<std::string>{kConnectFailed});
  EXPECT_EQ(form->iStep, 15);
  EXPECT_EQ(form->ExitBtn.Caption(), "&Finish");
  EXPECT_FALSE(form->BackBtn.Visible());
  EXPECT_EQ(SetupState.sSQLLogin, "sa");
  EXPECT_TRUE(SqlObjectsExist({"AppData", "AppLog"}, {"AppDB"}));
  EXPECT_EQ(CopyStatusTexts(), kKitFiles.size());
  EXPECT_EQ(std::count_if(ui.Captions().begin(), ui.Captions().end(),
                          [](const auto& c) { return c.text.rfind("Stop IIS", 0) == 0; }),
            1);
  EXPECT_EQ(ReadHostFile(platform::HostPath("C:\\WebApp\\Scripts\\args.txt")),
            "C:\\Kit\\Site\nC:\\WebApp\nsa\n" + std::to_string(sizeof kSaPassword - 1) +
                "\nfull\n");
}

// The same at the keyboard alone: Enter on each page's focused button, the
// password typed into the prompt, which has the focus in its box.
TEST_F(Installation, AMistypedPasswordIsCorrectedWithTheKeyboardAlone) {
  using Key = platform::ScriptedBackend::Key;
  ToStopIISNotice("wrong");
  ui.QueueKey(Key::Enter);  // the actions, up to the failed connection
  ui.QueueKey(Key::Enter);  // Next on the page that waits: the prompt
  ui.QueueKeys(kSaPassword);
  ui.QueueKey(Key::Enter);  // OK: the connection, then the rest
  ui.QueueAction([this] { EXPECT_EQ(form->iStep, 15); });
  ui.QueueKey(Key::Enter);  // Finish
  EXPECT_TRUE(Run());
  EXPECT_EQ(MessageBoxTexts(ui), std::vector<std::string>{kConnectFailed});
  EXPECT_EQ(SetupState.sSQLPassword, kSaPassword);
  EXPECT_TRUE(SqlObjectsExist({"AppData", "AppLog"}, {"AppDB"}));
}

// A failed connection is reported once and waits for the user, trying
// nothing by itself; one ordinary click on Exit leaves, with the usual
// question, and No keeps waiting.
TEST_F(Installation, AFailedConnectionWaitsAndOneClickOnExitLeaves) {
  ToStopIISNotice("wrong");
  Next();
  EXPECT_FALSE(Run());
  ASSERT_EQ(MessageBoxTexts(ui), std::vector<std::string>{kConnectFailed});
  EXPECT_EQ(ui.MessageBoxes()[0].title, "Velmora Sorn Server Setup Program");
  EXPECT_EQ(ui.MessageBoxes()[0].buttons, platform::MB_OK);
  EXPECT_EQ(std::count_if(ui.Captions().begin(), ui.Captions().end(),
                          [](const auto& c) { return c.text == "Setting Up SQL connection"; }),
            1);
  // From the end of the copy: the status of step 8, then what the line says
  // while the page waits.
  const std::vector<std::string> afterCopy = {
      "Label8: Retrieving Server Name", "Percentage: 56%",
      "MsgBox: " + std::string(kConnectFailed), "Label8: Establishing Connection to SQL Server",
      "Percentage: 18%", "Label8: SQL Server connection failed", "Percentage: 18%"};
  ASSERT_GE(ui.Log().size(), afterCopy.size());
  EXPECT_EQ(std::vector<std::string>(ui.Log().end() - static_cast<long>(afterCopy.size()),
                                     ui.Log().end()),
            afterCopy);
  ExpectWaitingForTheUser();

  ui.QueueAnswer(platform::IDNO);
  ui.QueueClick(form->ExitBtn);
  EXPECT_FALSE(Run());
  ExpectWaitingForTheUser();
  ui.QueueAnswer(platform::IDYES);
  ui.QueueClick(form->ExitBtn);
  EXPECT_TRUE(Run());

  EXPECT_EQ(MessageBoxTexts(ui),
            (std::vector<std::string>{kConnectFailed, "Do you want to exit setup?",
                                      "Do you want to exit setup?"}));
  EXPECT_EQ(ui.MessageBoxes().back().title, "Exit Setup?");
  EXPECT_EQ(form->oSQLServer, nullptr);
  EXPECT_EQ(ui.ExitStatus(), 0);  // leaving is no failure
  // The copy is done and stays; nothing of the later steps happened.
  EXPECT_TRUE(fs::exists(platform::HostPath("C:\\WebApp\\index.htm")));
  EXPECT_EQ(CatalogueQuery("SELECT name FROM devices"), "master\n");
  EXPECT_FALSE(registry_test::KeyExists("SOFTWARE\\ODBC\\ODBC.INI\\AppSQL"));
}

TEST_F(Installation, ExitConfirmedDuringTheCopyEndsAtOnce) {
  ToStopIISNotice(kSaPassword);
  ui.QueueAction([&] {
    ui.QueueDuringWork(
        [&] {
          ui.QueueAnswer(platform::IDYES);
          form->ExitBtn.RaiseClick();
        },
        3);
    form->NextBtn.RaiseClick();
  });
  EXPECT_TRUE(Run());
  EXPECT_EQ(form->iStep, 7);
  EXPECT_EQ(MessageBoxTexts(ui), std::vector<std::string>{"Do you want to exit setup?"});
  EXPECT_EQ(form->Label1.Caption(), "Setup is copying all necessary files to C:\\WEBAPP");
  EXPECT_FALSE(form->NextBtn.Visible());
  EXPECT_EQ(form->oSQLServer, nullptr);
}

TEST_F(Installation, ClicksOnNextDuringAStepAreDropped) {
  Next();
  Next();
  Next();
  Next();  // the password page
  Type("pw");
  ui.QueueAction([&] {
    // A double click: the second arrives while the first step runs.
    ui.QueueDuringWork([&] { form->NextBtn.RaiseClick(); });
    ui.QueueDuringWork([&] { form->BackBtn.RaiseClick(); });
    form->NextBtn.RaiseClick();
  });
  EXPECT_FALSE(Run());
  EXPECT_EQ(form->iStep, 5);
  EXPECT_EQ(
      form->Label1.Caption(),
      "The password is :\r\r**\r\r  If this is not correct, please select the 'Back' button.");
}

// While the steps run no control has the focus: Enter pressed during the
// copy starts nothing (it showed Help).
TEST_F(Installation, EnterWhileTheStepsRunDoesNothing) {
  ToStopIISNotice(kSaPassword);
  ui.QueueAction([&] {
    ui.QueueDuringWork([&] { ui.PressKey(platform::ScriptedBackend::Key::Enter); }, 3);
    form->NextBtn.RaiseClick();
  });
  ASSERT_FALSE(Run());
  EXPECT_EQ(form->iStep, 15);
  EXPECT_TRUE(MessageBoxTexts(ui).empty());
}

// Back from every page that has one, after a destination, a login and a
// password of the user's own were typed on the way.
struct BackCase {
  const char* name;
  int nexts;           // Next clicks from the first page
  int16_t stepAfter;   // iStep after Back
  std::string label1;  // the page Back shows
  bool atStart;
  bool backVisible;
  bool browseVisible;
  std::string box;  // InstallFolder's text
  char passwordChar;
  std::string login;
  std::string password;
};

void PrintTo(const BackCase& c, std::ostream* os) { *os << c.name; }

const std::string kFirstPage =
    "Setup will install Velmora Sorn in the following destination folder.";
const std::string kLoginPage =
    "SQL Login Name\r\rPlease enter your SQL system administrator (SA) login name for machine "
    "WEB01:";

class BackFrom : public Installation, public ::testing::WithParamInterface<BackCase> {
 protected:
  // Forward by `nexts` pages, typing on the way what a user would.
  void Forward(int nexts) {
    const char* typedBefore[] = {nullptr, nullptr, "admin", nullptr, "secret", nullptr};
    form->InstallFolder.SetText("C:\\Typed");
    for (int i = 0; i < nexts; ++i) {
      if (typedBefore[i] != nullptr) Type(typedBefore[i]);
      Next();
    }
  }
};

TEST_P(BackFrom, ShowsThePageBeforeWithItsBox) {
  const BackCase& c = GetParam();
  Forward(c.nexts);
  EXPECT_FALSE(Run());
  Back();
  EXPECT_FALSE(Run());
  EXPECT_EQ(form->iStep, c.stepAfter);
  EXPECT_EQ(form->Label1.Caption(), c.label1);
  EXPECT_EQ(form->iAtStart, c.atStart);
  EXPECT_EQ(form->BackBtn.Visible(), c.backVisible);
  EXPECT_EQ(form->BrowseBtn1.Visible(), c.browseVisible);
  EXPECT_EQ(form->InstallFolder.Text(), c.box);
  EXPECT_EQ(form->InstallFolder.PasswordChar(), c.passwordChar);
  EXPECT_EQ(SetupState.sSQLLogin, c.login);
  EXPECT_EQ(SetupState.sSQLPassword, c.password);
  EXPECT_TRUE(MessageBoxTexts(ui).empty());
}

INSTANTIATE_TEST_SUITE_P(
    EachPage, BackFrom,
    ::testing::Values(
        // The first page again, its destination from the description file.
        BackCase{"PrerequisitesNotice", 1, 0, kFirstPage, true, false, true, "C:\\WebApp", '\0',
                 "", ""},
        BackCase{"LoginPage", 2, 0, kFirstPage, true, false, true, "C:\\WebApp", '\0', "", ""},
        // The login typed stays recorded; the box shows SA again.
        BackCase{"LoginConfirmation", 3, 2, kLoginPage, false, true, false, "SA", '\0', "admin",
                 ""},
        // The login SA is recorded and confirmed again.
        BackCase{"PasswordPage", 4, 3,
                 "The login name is :\r\rSA\r\r  If this is not correct, please select 'Back' "
                 "button.",
                 false, true, false, "SA", '\0', "SA", ""},
        // The password page, its box empty.
        BackCase{"PasswordConfirmation", 5, 4,
                 "SQL Password\r\rPlease enter your SQL system administrator (SA) password for "
                 "machine WEB01:",
                 false, true, false, "", '*', "admin", "secret"},
        // The password still in the box, confirmed again.
        BackCase{"StopIISNotice", 6, 5,
                 "The password is :\r\r******\r\r  If this is not correct, please select the "
                 "'Back' button.",
                 false, true, false, "secret", '*', "admin", "secret"}),
    [](const ::testing::TestParamInfo<BackCase>& info) { return std::string(info.param.name); });

TEST_F(Installation, NextAfterBackFromTheStopIISNoticeShowsItAgain) {
  ToStopIISNotice("secret");
  Back();
  Next();
  EXPECT_FALSE(Run());
  EXPECT_EQ(form->iStep, 6);
  EXPECT_EQ(form->Label1.Caption().rfind("Stop IIS\r\r", 0), 0u);
  EXPECT_EQ(ui.Log().back(), "Percentage: 17%");
}

// The first-page checks: each empty box is named, and the first page comes
// back.
struct EmptyBoxCase {
  const char* name;
  const char* destination;
  const char* descriptionFile;
  std::vector<std::string> messages;
  const char* destinationAfter;  // from the description file, when readable
};

void PrintTo(const EmptyBoxCase& c, std::ostream* os) { *os << c.name; }

const std::string kNoFolder = "The Installation Folder field cannot be blank.";
const std::string kNoFile = "The Description File field cannot be blank.";

class EmptyBoxOnTheFirstPage : public Installation,
                               public ::testing::WithParamInterface<EmptyBoxCase> {
 protected:
  void NextWith(const char* destination, const char* descriptionFile) {
    form->DescriptionFile.SetText(descriptionFile);
    form->InstallFolder.SetText(destination);
    Next();
  }
};

TEST_P(EmptyBoxOnTheFirstPage, IsNamedAndTheFirstPageComesBack) {
  const EmptyBoxCase& c = GetParam();
  NextWith(c.destination, c.descriptionFile);
  EXPECT_FALSE(Run());
  EXPECT_EQ(MessageBoxTexts(ui), c.messages);
  EXPECT_EQ(form->iStep, 0);
  EXPECT_TRUE(form->iCheckFailed);
  EXPECT_FALSE(form->BackBtn.Visible());
  EXPECT_TRUE(form->InstallFolder.Visible());
  EXPECT_EQ(form->Label8.Caption(), "Initializing Setup Options");
  EXPECT_EQ(form->Percentage.Caption(), "5%");
  EXPECT_EQ(form->InstallFolder.Text(), c.destinationAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, EmptyBoxOnTheFirstPage,
    ::testing::Values(
        EmptyBoxCase{"Destination", "", "C:\\Kit\\setup.cfg", {kNoFolder}, "C:\\WebApp"},
        EmptyBoxCase{"DescriptionFile", "C:\\X", "", {kNoFile}, ""},
        EmptyBoxCase{"Both", "", "", {kNoFolder, kNoFile}, ""}),
    [](const ::testing::TestParamInfo<EmptyBoxCase>& info) {
      return std::string(info.param.name);
    });

// After failed checks, one after the other, the next Next runs step 0 again:
// the prerequisites notice.
TEST_F(Installation, AfterFailedChecksTheNextNextRunsStepZeroAgain) {
  const std::pair<const char*, const char*> failing[] = {
      {"", "C:\\Kit\\setup.cfg"}, {"C:\\X", ""}, {"", ""}};
  for (const auto& [destination, descriptionFile] : failing) {
    form->DescriptionFile.SetText(descriptionFile);
    form->InstallFolder.SetText(destination);
    Next();
    EXPECT_FALSE(Run());
  }
  ASSERT_EQ(MessageBoxTexts(ui), (std::vector<std::string>{kNoFolder, kNoFile, kNoFolder, kNoFile}));
  ASSERT_TRUE(form->iCheckFailed);
  form->DescriptionFile.SetText("C:\\Kit\\setup.cfg");
  form->InstallFolder.SetText("C:\\WebApp");
  Next();
  EXPECT_FALSE(Run());
  EXPECT_EQ(form->iStep, 0);
  EXPECT_FALSE(form->iCheckFailed);
  EXPECT_EQ(form->Label1.Caption().rfind("Please ensure", 0), 0u);
}

// A description file that cannot serve is named when the user leaves the
// first page, which comes back so that another can be chosen; nothing ends.
TEST_F(Installation, ADescriptionFileThatCannotServeIsRefusedOnTheFirstPage) {
  WriteKitFile("empty.cfg", "");
  WriteKitFile("plain.txt", "[Batches]\nsetup.bat, 0\n");
  PipeWithoutWriter pipe(KitPath("pipe.cfg"));
  ASSERT_TRUE(pipe.Made());
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\Kit\\Site", "C:\\Kit\\Site cannot be read: Path/File access error."},
      {"C:\\Kit\\pipe.cfg", "C:\\Kit\\pipe.cfg cannot be read: Path/File access error."},
      {"C:\\Kit\\missing.cfg", "C:\\Kit\\missing.cfg cannot be read: File not found."},
      {"C:\\Kit\\empty.cfg", "C:\\Kit\\empty.cfg is empty."},
      {"C:\\Kit\\plain.txt", "C:\\Kit\\plain.txt holds no [appearance] section."},
  };
  for (const auto& [path, named] : cases) {
    SCOPED_TRACE(path);
    const size_t before = ui.MessageBoxes().size();
    ui.QueueType(form->DescriptionFile, path);
    Next();
    EXPECT_FALSE(Run());
    ASSERT_EQ(ui.MessageBoxes().size(), before + 1);
    EXPECT_EQ(ui.MessageBoxes().back().text, std::string("The Description File ") + named);
    EXPECT_EQ(ui.MessageBoxes().back().title, "VELMORA");
    EXPECT_EQ(form->iStep, 0);
    EXPECT_TRUE(form->iCheckFailed);
    EXPECT_TRUE(form->DescriptionFile.Visible());
    EXPECT_EQ(form->DescriptionFile.Text(), path);
    EXPECT_EQ(form->InstallFolder.Text(), "");
    form->InstallFolder.SetText("C:\\WebApp");
  }
  EXPECT_FALSE(pipe.ReaderWaited());
  // A file that serves goes on to the prerequisites notice.
  ui.QueueType(form->DescriptionFile, "C:\\Kit\\setup.cfg");
  Next();
  EXPECT_FALSE(Run());
  EXPECT_FALSE(form->iCheckFailed);
  EXPECT_EQ(form->Label1.Caption().rfind("Please ensure", 0), 0u);
}

// A description file written on Linux installs its source tree, not the
// program's folder.
TEST_F(Installation, ADescriptionFileWithLineFeedsAloneInstallsItsSourceTree) {
  std::string setup = ReadHostFile(KitPath("setup.cfg"));
  for (size_t at = setup.find('\r'); at != std::string::npos; at = setup.find('\r', at))
    setup.erase(at, 1);
  WriteKitFile("setup.cfg", setup, true);
  ToStopIISNotice(kSaPassword);
  Next();
  EXPECT_FALSE(Run());
  EXPECT_TRUE(MessageBoxTexts(ui).empty());
  EXPECT_EQ(form->iStep, 15);
  EXPECT_EQ(Split().copying, kKitFiles);
  EXPECT_FALSE(fs::exists(platform::HostPath("C:\\WebApp\\setup.cfg")));
  EXPECT_EQ(CatalogueQuery("SELECT database FROM loads"), "AppDB\n");
}

TEST_F(Installation, HelpAfterFailedChecksAlternatesBetweenNoteAndInstructions) {
  form->InstallFolder.SetText("");
  Next();  // from the first page: fails, and the Next handling clears iAtStart
  ui.QueueClick(form->HelpBtn);
  ui.QueueAction([&] { form->InstallFolder.SetText(""); });
  Next();  // run again because the check failed: iAtStart stays as Back set it
  ui.QueueClick(form->HelpBtn);
  EXPECT_FALSE(Run());
  std::vector<std::string> helps;
  for (const auto& box : ui.MessageBoxes())
    if (box.title == "Setup Help") helps.push_back(box.text.substr(0, 20));
  EXPECT_EQ(helps, (std::vector<std::string>{"Setup is gathering i", "This setup program w"}));
}

// The destination box was emptied behind the prerequisites notice: step 1
// refuses it once and brings the first page back, where the box is.
TEST_F(Installation, AnEmptyDestinationAtStepOneBringsTheFirstPageBack) {
  SetupState.sDestFolder = "C:\\BEFORE";
  // Steps that stepped back and on again would take turns for ever: a third
  // box ends the run instead.
  std::function<void()> stopALoop = [&] {
    if (ui.MessageBoxes().size() > 2) platform::EndProgram();
    ui.QueueDuringWork(stopALoop);
  };
  ui.QueueDuringWork(stopALoop);
  Next();  // the prerequisites notice; the destination box is hidden now
  ui.QueueAction([&] { form->InstallFolder.SetText(""); });
  Next();
  EXPECT_FALSE(Run());
  EXPECT_EQ(MessageBoxTexts(ui),
            std::vector<std::string>{
                "The Installation Folder path is invalid - please enter a correct path."});
  EXPECT_EQ(ui.MessageBoxes()[0].buttons, platform::MB_OK);
  EXPECT_EQ(SetupState.sDestFolder, "C:\\BEFORE");
  EXPECT_EQ(form->iStep, 0);
  EXPECT_TRUE(form->InstallFolder.Visible());
  EXPECT_EQ(form->InstallFolder.Text(), "");
}

// A destination that names no folder a file can be installed in is refused
// before anything is installed, and the first page comes back holding what
// was typed, the cursor in its box: what the person types next replaces it,
// and the next Next runs step 0. (The prerequisites notice used to stay,
// with no box to correct the path in and Next refusing it again.)
class RefusedDestination : public Installation,
                           public ::testing::WithParamInterface<std::string> {};

TEST_P(RefusedDestination, BringsTheFirstPageBackToCorrectItThere) {
  const std::string& typed = GetParam();
  const std::string invalid =
      "The Installation Folder path is invalid - please enter a correct path.";
  form->InstallFolder.SetText(typed);
  Next();  // the prerequisites notice
  Next();  // step 1: refused
  EXPECT_FALSE(Run());
  EXPECT_EQ(MessageBoxTexts(ui), std::vector<std::string>{invalid});
  EXPECT_EQ(form->iStep, 0);
  EXPECT_TRUE(form->iAtStart);
  EXPECT_EQ(form->Label1.Caption(),
            "Setup will install Velmora Sorn in the following destination folder.");
  for (const char* name : {"InstallFolder", "BrowseBtn1", "DescriptionFile", "Shape1", "Shape2"})
    EXPECT_TRUE(form->Find(name)->Visible()) << name;
  EXPECT_FALSE(form->Shape3.Visible());
  EXPECT_FALSE(form->BackBtn.Visible());
  EXPECT_EQ(form->InstallFolder.Text(), typed);
  EXPECT_EQ(form->ActiveControl(), &form->InstallFolder);
  EXPECT_TRUE(SetupState.sDestFolder.empty());

  // Typed over, as the selection in the box invites; Next runs step 0.
  ui.QueueKeys("C:\\Velmora");
  Next();
  ui.QueueAction([&] {
    EXPECT_EQ(form->iStep, 0);
    EXPECT_EQ(form->Label1.Caption().rfind("Please ensure", 0), 0u);
  });
  Next();
  EXPECT_FALSE(Run());
  EXPECT_EQ(MessageBoxTexts(ui).size(), 1u);
  EXPECT_EQ(form->sInstallFolder, "C:\\Velmora");
  EXPECT_EQ(SetupState.sDestFolder, "C:\\VELMORA");
  EXPECT_EQ(form->iStep, 2);
}

INSTANTIATE_TEST_SUITE_P(Typed, RefusedDestination,
                         ::testing::Values("WebApp", "Q:\\Velmora", "C:Velmora",
                                           "C:\\" + std::string(298, 'a')));

// A bare drive is its root: the destination of a kit with destdrive and no
// destpath. Every path built on it, for the copy, the server name, the
// dumps, the data sources, the virtual roots and the batch files, is one
// below the root.
TEST_F(Installation, ABareDriveInstallsIntoItsRoot) {
  form->InstallFolder.SetText("c:");
  ToStopIISNotice(kSaPassword);
  Next();
  EXPECT_FALSE(Run());

  EXPECT_TRUE(MessageBoxTexts(ui).empty());
  EXPECT_EQ(form->iStep, 15);
  EXPECT_EQ(SetupState.sDestFolder, "C:");
  EXPECT_EQ(ReadHostFile(OnDriveC("index.htm")), "<html><body>Served by WEB01</body></html>\r\n");
  EXPECT_EQ(ReadHostFile(OnDriveC("Scripts/query.idc")),
            "Datasource: AppSQL\r\nServer: WEB01\r\n");
  EXPECT_EQ(CatalogueQuery("SELECT database, dump_path FROM loads"),
            "AppDB|C:\\DBDats\\appdb.dmp\n");
  EXPECT_EQ(registry_test::QueryText("SOFTWARE\\ODBC\\ODBC.INI\\AppCatalog", "DBQ"),
            "C:\\Data\\catalog.mdb");
  EXPECT_EQ(registry_test::QueryText(
                "SYSTEM\\CurrentControlSet\\Services\\W3SVC\\Parameters\\Virtual Roots", "/App,"),
            "C:\\Scripts,,1");
  EXPECT_EQ(ReadHostFile(OnDriveC("Scripts/args.txt")),
            "C:\\Kit\\Site\nc:\nSA\n" + std::to_string(sizeof kSaPassword - 1) + "\nfull\n");
}

TEST_F(Installation, AnEmptyLoginKeepsTheLoginPage) {
  SetupState.sSQLLogin = "admin";
  Next();
  Next();
  Type("");
  Next();
  EXPECT_FALSE(Run());
  EXPECT_EQ(MessageBoxTexts(ui), std::vector<std::string>{"The login name must not be empty."});
  EXPECT_EQ(form->iStep, 2);
  EXPECT_EQ(SetupState.sSQLLogin, "admin");
  EXPECT_EQ(form->InstallFolder.Text(), "SA");
  EXPECT_TRUE(form->InstallFolder.Visible());
  Next();  // step 3 again, with SA
  EXPECT_FALSE(Run());
  EXPECT_EQ(form->iStep, 3);
  EXPECT_EQ(SetupState.sSQLLogin, "SA");
}

// A close request on the main window (its title bar, Alt+F4, a taskbar) is
// an Exit click at that moment: the question, then the end or nothing; after
// Finish the end without a question.
enum class CloseAt { FirstPage, DuringTheCopy, AfterFinish };

struct CloseCase {
  const char* name;
  CloseAt at;
  int answer;  // to the question; 0: none expected
  bool ends;
  int16_t stepAfter;
  bool questionAsked;
  const char* exitCaptionAfter;  // "&Finish": the installation ran to its end
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class CloseRequest : public Installation, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseRequest, IsTheExitButtonsHandling) {
  const CloseCase& c = GetParam();
  if (c.answer != 0) ui.QueueAnswer(c.answer);
  switch (c.at) {
    case CloseAt::FirstPage:
      ui.QueueClose(*form);
      break;
    case CloseAt::DuringTheCopy:
      ToStopIISNotice(kSaPassword);
      ui.QueueAction([&] {
        ui.QueueDuringWork([&] { form->RaiseClose(); }, 3);
        form->NextBtn.RaiseClick();
      });
      break;
    case CloseAt::AfterFinish:
      ToStopIISNotice(kSaPassword);
      Next();
      ui.QueueClose(*form);
      break;
  }
  EXPECT_EQ(Run(), c.ends);
  EXPECT_EQ(form->iStep, c.stepAfter);
  EXPECT_EQ(MessageBoxTexts(ui), c.questionAsked ? std::vector<std::string>{"Do you want to exit setup?"}
                                            : std::vector<std::string>{});
  EXPECT_EQ(form->ExitBtn.Caption(), c.exitCaptionAfter);
  // The request never takes the window away by itself.
  EXPECT_TRUE(form->Visible());
}

INSTANTIATE_TEST_SUITE_P(
    MainWindow, CloseRequest,
    ::testing::Values(
        CloseCase{"FirstPageNo", CloseAt::FirstPage, platform::IDNO, false, 0, true, "E&xit"},
        CloseCase{"FirstPageYes", CloseAt::FirstPage, platform::IDYES, true, 0, true, "E&xit"},
        // No: the running step goes on, and the installation to its end.
        CloseCase{"DuringTheCopyNo", CloseAt::DuringTheCopy, platform::IDNO, false, 15, true,
                  "&Finish"},
        CloseCase{"DuringTheCopyYes", CloseAt::DuringTheCopy, platform::IDYES, true, 7, true,
                  "E&xit"},
        CloseCase{"AfterFinish", CloseAt::AfterFinish, 0, true, 15, false, "&Finish"}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

}  // namespace
