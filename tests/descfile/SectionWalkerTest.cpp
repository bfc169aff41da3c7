/*
 * Drives ReadSetupOptions over each kind of description-file section and checks what reaches the
 * registry and the SQL server. The sections covered are SQL devices and databases, ODBC SQL and
 * Access registrants, and virtual aliases. Each test writes a file with UseFile and walks one
 * section through Walk. It then reads registry values back with the registry_test helpers, or
 * server objects through the main window. SetUp resets the registrant tables, so each table is
 * written only after its walk, in slot order; a refused entry leaves its table unwritten, while
 * earlier walks keep what they wrote.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "DescFileFixture.h"
#include "lister/SetupState.h"
#include "platform/files/FileIO.h"
#include "platform/runtime/Failure.h"
#include "platform/sqlserver/SQLServer.h"
#include "registration/RegistrationState.h"
#include "support/RegistryReadBack.h"
#include "wizard/frmInstaller.h"

using namespace registry_test;

namespace {

// Per-DSN keys live under kOdbc plus the DSN, driver names under kOdbcList, and aliases under
// kIisRoots once REGBASE names it.
const std::string kOdbc = "SOFTWARE\\ODBC\\ODBC.INI\\";
const std::string kOdbcList = "SOFTWARE\\ODBC\\ODBC.INI\\ODBC Data Sources";
const std::string kIisRoots = "SYSTEM\\CurrentControlSet\\Services\\W3SVC\\Parameters\\Virtual Roots";

// A complete [ODBC SQL Registrants] slot.
std::string SQLSlot(int slot, const std::string& dsn, const std::string& database = "AppDB") {
  // Builds six lines of the form "N:KEY = value". For example, SQLSlot(2, "X") begins "2:DSN =
  // X\r\n2:DRIVER = sqldrv.dll\r\n".
  const std::string n = std::to_string(slot) + ":";
  return n + "DSN = " + dsn + "\r\n" + n + "DRIVER = sqldrv.dll\r\n" + n + "SERVER = (local)\r\n" +
         n + "DATABASE = " + database + "\r\n" + n + "OEMTOANSI = No\r\n" + n +
         "USEPROCFORPREPARE = Yes\r\n";
}

// A complete [ODBC Access Registrants] slot.
std::string AccessSlot(int slot, const std::string& dsn) {
  // DEFAULTDIR and DBQ are later joined to the destination folder, and DRIVERID 25 is stored as a
  // DWORD.
  const std::string n = std::to_string(slot) + ":";
  return n + "DSN = " + dsn + "\r\n" + n + "DRIVER = accdrv.dll\r\n" + n + "ENGINE = Jet\r\n" + n +
         "DBQ = catalog.mdb\r\n" + n + "DEFAULTDIR = Data\r\n" + n + "DRIVERID = 25\r\n";
}

class SectionWalkerTest : public testing::Test, protected DescFileFixture {
 protected:
  // Empties the registrant tables before each test and fixes the destination folder that
  // DEFAULTDIR and alias folders are joined to.
  void SetUp() override {
    InitODBCArrays(RegistrationState);
    SetupState.sDestFolder = "C:\\SITE";
  }

  // Returns whether the walk ended the program; when ReadSetupOptions does return, it must return
  // true.
  bool Walk(const char* section) {
    return ProgramEnded(
        [&] { EXPECT_TRUE(ReadSetupOptions(descriptionFile, section, sqlSteps)); });
  }

  // The routines of the SQL Server sections; none unless a test sets them.
  SQLSectionSteps sqlSteps;
};

TEST_F(SectionWalkerTest, DevicesAndDatabasesGoToTheServerEntryByEntry) {
  ::unsetenv("VELMORA_SA_PASSWORD");  // a new catalogue's sa then has the empty password
  // The machine name and login let StepSQLConnect open the server that the device and database
  // steps then use.
  SetupState.sMachineName = "(local)";
  SetupState.sSQLLogin = "sa";
  // The SQL steps write to the main window and keep its server.
  frmInstaller form;
  // Both steps forward to the form, so devices and databases are made on the server that the form
  // connected.
  sqlSteps = {[&](const std::string& name, int16_t size, int16_t type) {
                return form.StepSQLDevices(name, size, type);
              },
              [&](const std::string& value) { return form.StepSQLDatabases(value); }};
  // Connecting must succeed without a box, or the size and name checks below would test nothing.
  ASSERT_FALSE(ProgramEnded([&] { form.StepSQLConnect(); }));
  ASSERT_TRUE(MessageBoxTexts(ui).empty()) << MessageBoxTexts(ui).front();
  platform::MakeFolder("C:\\SITE");
  platform::MakeFolder("C:\\SITE\\DBDats");
  // Database2 names appdb.dmp, which is placed here under DBDats in the destination folder.
  platform::WriteWholeFile("C:\\SITE\\DBDats\\appdb.dmp", std::string(4096, 'd'));

  UseFile("[SQL Devices]\r\n"
          "Device1 = AppData, 50.4\r\n"
          "= AppLog, 49.5\r\n"  // no key at all
          "; Device9 = Commented, 5\r\n"
          "Device3 = AppTemp , 50.5 \r\n"
          "Device4 = AppData, 10\r\n"  // exists already: left as it is
          "[SQL Databases]\r\n"
          "Database1 = BadDB, NoSuchDevice, 20, AppLog, 5, bad.dmp\r\n"
          "Database2 = AppDB, AppData, 20, AppLog, 5, appdb.dmp\r\n");
  EXPECT_FALSE(Walk("SQL Devices"));
  EXPECT_TRUE(MessageBoxTexts(ui).empty());
  platform::DeviceCollection& devices = form.oSQLServer->Devices();
  // Sizes become whole numbers: 50.4 gives 50, and both 49.5 and 50.5 give 50, as rounding halves
  // to even does. The keyless line is still made, the commented one is not, and the second AppData
  // keeps 50.
  EXPECT_EQ(devices.Item("AppData").Size(), 50);
  EXPECT_EQ(devices.Item("AppLog").Size(), 50);
  EXPECT_EQ(devices.Item("AppTemp").Size(), 50);
  EXPECT_THROW(devices.Item("Commented"), platform::Failure);

  // A database that cannot be created is reported, and the walk goes on.
  EXPECT_FALSE(Walk("SQL Databases"));
  EXPECT_EQ(MessageBoxTexts(ui).size(), 1u);
  platform::DatabaseCollection& databases = form.oSQLServer->Databases();
  // Refresh runs before the lookups, so the database made during the walk is listed.
  databases.Refresh();
  EXPECT_EQ(databases.Item("AppDB").Name(), "AppDB");
  EXPECT_THROW(databases.Item("BadDB"), platform::Failure);
}

TEST_F(SectionWalkerTest, LastSectionIsRegisteredInSlotOrder) {
  // Slots 7 and 2 share one DSN, and slot 5 has a driver but no DSN. The bracket inside the
  // comment does not end the section, which runs to the end of the file.
  UseFile("[appearance]\r\nversion = 1\r\n[ODBC SQL Registrants]\r\n"
          "; slot 7 stands above slot 2 [this bracket is in a comment]\r\n" +
          SQLSlot(7, "Shared", "Seventh") + SQLSlot(2, "Shared", "Second") + SQLSlot(3, "Third") +
          "   ;indented comment\r\n"
          "5:DRIVER = orphan.dll\r\n"  // slot 5 never gets a DSN: it stays free
          "1:DSN AppSQL\r\n"           // no "=": passed over
          "\r\n");
  EXPECT_FALSE(Walk("ODBC SQL Registrants"));
  EXPECT_TRUE(MessageBoxTexts(ui).empty());
  // Slot 7 is written after slot 2, whatever the order in the file.
  EXPECT_EQ(QueryText(kOdbc + "Shared", "Database"), "Seventh");
  EXPECT_EQ(QueryText(kOdbc + "Third", "Server"), "(local)");
  EXPECT_EQ(QueryText(kOdbcList, "Shared"), "SQL Server");
  EXPECT_EQ(QueryText(kOdbcList, "Third"), "SQL Server");
  EXPECT_FALSE(ValueExists(kOdbcList, "AppSQL"));
  // A slot whose DSN line never came keeps the free marker.
  EXPECT_EQ(RegistrationState.SQLRegistrantTable[5].DSN, kNotInUse);
}

TEST_F(SectionWalkerTest, OnlyTheExactMarkerLeavesASlotFree) {
  // Access slot 2 carries an empty DSN.
  UseFile("[ODBC SQL Registrants]\r\n" + SQLSlot(1, "Not In Use") + SQLSlot(2, "Complete") +
          "[ODBC Access Registrants]\r\n" + AccessSlot(1, "Catalog") + "2:DSN =\r\n");
  EXPECT_FALSE(Walk("ODBC SQL Registrants"));
  EXPECT_TRUE(MessageBoxTexts(ui).empty());
  EXPECT_EQ(QueryText(kOdbcList, "Complete"), "SQL Server");
  EXPECT_FALSE(ValueExists(kOdbcList, "Not In Use"));

  // An empty DSN makes its slot used, and incomplete: nothing of the table
  // is written.
  EXPECT_TRUE(Walk("ODBC Access Registrants"));
  EXPECT_EQ(MessageBoxTexts(ui), std::vector<std::string>{"Incomplete information in description file for DSN "});
  EXPECT_FALSE(ValueExists(kOdbcList, "Catalog"));
}

TEST_F(SectionWalkerTest, BracketInAValueEndsTheSectionBeforeThatEntry) {
  // The bracket in slot 2's DSN stops the walk before that entry, so slots 2 and 3 stay unread and
  // only slot 1 is registered.
  UseFile("[ODBC Access Registrants]\r\n" + AccessSlot(1, "Catalog") +
          "2:DSN = [Never]\r\n" + AccessSlot(3, "AfterTheEnd") + "[ODBC SQL Registrants]\r\n");
  EXPECT_FALSE(Walk("ODBC Access Registrants"));
  EXPECT_TRUE(MessageBoxTexts(ui).empty());
  // DBQ joins the destination folder, DEFAULTDIR and the file name with backslashes: C:\SITE,
  // Data, catalog.mdb.
  EXPECT_EQ(QueryText(kOdbc + "Catalog", "DBQ"), "C:\\SITE\\Data\\catalog.mdb");
  DWORD type = 0;
  // DRIVERID 25 is stored as a little-endian REG_DWORD: 0x19, then three zero bytes.
  EXPECT_EQ(QueryBytes(kOdbc + "Catalog", "DriverID", &type), std::string("\x19\0\0\0", 4));
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(QueryText(kOdbcList, "Catalog"), "Microsoft Access Driver (*.mdb)");
  EXPECT_EQ(RegistrationState.AccessRegistrantTable[2].DSN, kNotInUse);
  EXPECT_FALSE(ValueExists(kOdbcList, "AfterTheEnd"));
}

TEST_F(SectionWalkerTest, HeaderSearchTakesAnyLineThatHoldsTheHeader) {
  // Lines above the header are never read; a comment that holds the header
  // opens the section, and the real header then ends it.
  UseFile("[Batches]\r\n" + SQLSlot(4, "Above") +
          "; the entries of [odbc sql registrants] follow\r\n" + SQLSlot(1, "Early") +
          "[ODBC SQL Registrants]\r\n" + SQLSlot(2, "Late"));
  // Slot 4 lies above the opening line and slot 2 below the real header, which ends the section;
  // only slot 1 is registered.
  EXPECT_FALSE(Walk("ODBC SQL Registrants"));
  EXPECT_TRUE(MessageBoxTexts(ui).empty());
  EXPECT_EQ(QueryText(kOdbcList, "Early"), "SQL Server");
  EXPECT_FALSE(ValueExists(kOdbcList, "Above"));
  EXPECT_FALSE(ValueExists(kOdbcList, "Late"));
}

TEST_F(SectionWalkerTest, LaterRegbaseWinsWhereverItStands) {
  // The second REGBASE is indented, lower-case and padded. It is trimmed, matched in any case, and
  // replaces the first before either alias is written.
  UseFile("[Virtual Aliases]\r\n"
          "REGBASE = SOFTWARE\\Nowhere\r\n"
          "1 = /App, \\Site, 1\r\n"
          "  regbase =  " + kIisRoots + "  \r\n"
          "2 = /Docs, \\Docs, 5\r\n");
  EXPECT_FALSE(Walk("Virtual Aliases"));
  EXPECT_TRUE(MessageBoxTexts(ui).empty());
  EXPECT_EQ(RegistrationState.sRegBase, kIisRoots);
  // "1 = /App, \Site, 1" becomes the value name "/App," with its comma kept. Its data is the
  // destination folder plus "\Site", then ",," and the number.
  EXPECT_EQ(QueryText(kIisRoots, "/App,"), "C:\\SITE\\Site,,1");
  EXPECT_EQ(QueryText(kIisRoots, "/Docs,"), "C:\\SITE\\Docs,,5");
}

TEST_F(SectionWalkerTest, EmptySectionsRegisterNothing) {
  // One section holds only lines the walker passes over; the other is ended at once by the next
  // header.
  const std::pair<const char*, std::string> files[] = {
      {"ODBC SQL Registrants", "[ODBC SQL Registrants]\r\n; only comments\r\n1:DSN AppSQL\r\n"},
      {"ODBC Access Registrants", "[ODBC Access Registrants]\r\n[Virtual Aliases]\r\n"},
  };
  for (const auto& [section, bytes] : files) {
    SCOPED_TRACE(bytes);
    UseFile(bytes);
    EXPECT_FALSE(Walk(section));
  }
  EXPECT_TRUE(MessageBoxTexts(ui).empty());
  EXPECT_FALSE(ValueExists(kOdbcList, "AppSQL"));
}

// A description file written on Linux: every line ends in LF alone.
TEST_F(SectionWalkerTest, LinesEndingInLineFeedsAloneAreReadAsWithCrLf) {
  // Built with CR LF, then every CR before an LF is erased. The Virtual Aliases header must still
  // end the SQL section.
  std::string file = "; written on Linux\r\n[ODBC SQL Registrants]\r\n" + SQLSlot(1, "LfOnly") +
                     "[Virtual Aliases]\r\n1:DSN = NotThisOne\r\n";
  // After the erase, at points at the LF that followed, so the next search starts there without
  // skipping a pair.
  for (size_t at = file.find("\r\n"); at != std::string::npos; at = file.find("\r\n", at))
    file.erase(at, 1);
  UseFile(file);
  EXPECT_FALSE(Walk("ODBC SQL Registrants"));
  EXPECT_TRUE(MessageBoxTexts(ui).empty());
  EXPECT_EQ(QueryText(kOdbcList, "LfOnly"), "SQL Server");
  EXPECT_EQ(QueryText(kOdbc + "LfOnly", "Database"), "AppDB");
  EXPECT_FALSE(ValueExists(kOdbcList, "NotThisOne"));
}

TEST_F(SectionWalkerTest, RefusedEntryEndsTheProgramAndRegistersNothingOfItsTable) {
  struct Case {
    const char* section;
    std::string file;
    std::string message;
  };
  // Each case has a good entry before the refused one. The message quotes the refused line trimmed
  // of blanks, after a lone CR.
  const Case cases[] = {
      {"ODBC SQL Registrants",
       "[ODBC SQL Registrants]\r\n" + SQLSlot(1, "Good") + "REGBASE = " + kIisRoots + "\r\n",
       "Error parsing ODBCSQLRegistrant Section Entry:\rREGBASE = " + kIisRoots},
      {"ODBC Access Registrants",
       "[ODBC Access Registrants]\r\n" + AccessSlot(1, "Good") + "  1:TIMEOUT = 30  \r\n",
       "Error parsing ODBCAccessRegistrant Section Entry:\r1:TIMEOUT = 30"},
      {"Virtual Aliases",
       "[Virtual Aliases]\r\nREGBASE = " + kIisRoots + "\r\n1 = /Good, \\Site, 1\r\n"
       "2 = /Bad, \\Site\r\n",
       "Error parsing Virtual Alias Section Entry:\r2 = /Bad, \\Site"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section);
    UseFile(c.file);
    const size_t before = ui.MessageBoxes().size();
    EXPECT_TRUE(Walk(c.section));
    ASSERT_EQ(ui.MessageBoxes().size(), before + 1);
    EXPECT_EQ(ui.MessageBoxes().back().text, c.message);
    EXPECT_EQ(ui.MessageBoxes().back().title, "VELMORA");
    EXPECT_EQ(ui.MessageBoxes().back().buttons, platform::MB_OK);
  }
  // A refused entry leaves its whole table unwritten, good entries included.
  EXPECT_FALSE(ValueExists(kOdbcList, "Good"));
  EXPECT_FALSE(ValueExists(kIisRoots, "/Good,"));
}

TEST_F(SectionWalkerTest, LaterFailureKeepsWhatEarlierStepsRegistered) {
  // Slot number 40000 is out of range, so the Access walk ends with Overflow after the SQL walk
  // has already written Kept.
  UseFile("[ODBC SQL Registrants]\r\n" + SQLSlot(1, "Kept") +
          "[ODBC Access Registrants]\r\n1:DSN = Catalog\r\n40000:DSN = Overflowing\r\n");
  EXPECT_FALSE(Walk("ODBC SQL Registrants"));
  EXPECT_TRUE(Walk("ODBC Access Registrants"));
  EXPECT_EQ(MessageBoxTexts(ui), std::vector<std::string>{"Overflow"});
  EXPECT_EQ(QueryText(kOdbcList, "Kept"), "SQL Server");
  EXPECT_EQ(QueryText(kOdbc + "Kept", "Database"), "AppDB");
  EXPECT_FALSE(ValueExists(kOdbcList, "Catalog"));
}

TEST_F(SectionWalkerTest, MissingHeaderEndsTheProgramAfterItsMessage) {
  // The walker searches for the bracketed name and upper-cases it, brackets included, in the
  // message.
  const std::pair<const char*, const char*> cases[] = {
      {"SQL Devices", "Initialization Failure: [SQL DEVICES] Not found"},
      {"Virtual Aliases", "Initialization Failure: [VIRTUAL ALIASES] Not found"},
  };
  // Other blanks inside the brackets name another section.
  UseFile("[SQL  Devices]\r\nDevice1 = AppData, 50\r\nVirtual Aliases = [Virtual  Aliases]\r\n");
  for (const auto& [section, firstLine] : cases) {
    SCOPED_TRACE(section);
    const size_t before = ui.MessageBoxes().size();
    EXPECT_TRUE(Walk(section));
    ASSERT_EQ(ui.MessageBoxes().size(), before + 1);
    EXPECT_EQ(ui.MessageBoxes().back().text,
              std::string(firstLine) + "\rin the DESCRIPTION FILE!  Aborting Setup!");
    EXPECT_EQ(ui.MessageBoxes().back().buttons, platform::MB_OK);
  }
}

TEST_F(SectionWalkerTest, FaultsNothingHandlesEndTheProgramWithTheirDescription) {
  struct Case {
    const char* section;
    std::string file;
    const char* description;
  };
  // One fault per case: a size that is no number, a size past 32,767, a missing size, a slot out
  // of range, a DRIVERID too large, and an equals sign past the line limit.
  const Case cases[] = {
      {"SQL Devices", "[SQL Devices]\r\nDevice1 = AppData, fifty\r\n", "Type mismatch"},
      {"SQL Devices", "[SQL Devices]\r\nDevice1 = AppData, 40000\r\n", "Overflow"},
      {"SQL Devices", "[SQL Devices]\r\nDevice1 = AppData\r\n",
       "Invalid procedure call or argument"},
      {"ODBC SQL Registrants", "[ODBC SQL Registrants]\r\n40000:DSN = AppSQL\r\n", "Overflow"},
      {"ODBC Access Registrants", "[ODBC Access Registrants]\r\n1:DRIVERID = 3000000000\r\n",
       "Overflow"},
      // A line beyond 32,767 characters whose "=" lies past that limit.
      {"ODBC SQL Registrants",
       "[ODBC SQL Registrants]\r\n1:DSN" + std::string(40000, ' ') + "= AppSQL\r\n", "Overflow"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.substr(0, 60));
    UseFile(c.file);
    EXPECT_TRUE(Walk(c.section));
    EXPECT_EQ(ui.MessageBoxes().back().text, c.description);
  }
  // Each fault shows exactly one box, so the count equals the number of cases.
  EXPECT_EQ(ui.MessageBoxes().size(), std::size(cases));

  // A file that cannot be opened ends the walk the same way, with the guard's text alone.
  descriptionFile = "C:\\kit\\missing.cfg";
  EXPECT_TRUE(Walk("SQL Devices"));
  EXPECT_EQ(ui.MessageBoxes().back().text, "File not found");
}

TEST_F(SectionWalkerTest, LetsEventsRunBeforeEveryLineItReads) {
  UseFile("[appearance]\r\nversion = 1\r\n[ODBC SQL Registrants]\r\n; comment\r\n\r\n"
          "1:DSN AppSQL\r\n[Batches]\r\nnever read\r\n");
  // The seven lines are [appearance], version = 1 and the header; then the comment, the blank
  // line, 1:DSN AppSQL and [Batches].
  const int before = ui.DoEventsCount();
  EXPECT_FALSE(Walk("ODBC SQL Registrants"));
  // Three lines of the header search, four of the entry loop (the last
  // being the header that ends the section).
  EXPECT_EQ(ui.DoEventsCount() - before, 7);
}

}  // namespace
