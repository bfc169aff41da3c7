// The ODBC data sources written from the two registrant tables.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "RegistrationFixture.h"
#include "registration/OdbcDataSources.h"
#include "support/RegistryReadBack.h"
#include "support/RegistryWriting.h"

using namespace registry_test;

namespace {

// Each data source gets a key under this prefix named by its DSN; kList is the key that lists each
// DSN with its driver's description.
const std::string kOdbcIni = "SOFTWARE\\ODBC\\ODBC.INI\\";
const std::string kList = "SOFTWARE\\ODBC\\ODBC.INI\\ODBC Data Sources";

// Builds a complete SQL slot for dsn; every field is non-empty, so it passes the completeness
// check.
ODBCSQLRegistrant SqlSource(const std::string& dsn) {
  return {dsn, "sqldrv.dll", "WEBSRV", "1", "sorn", "No"};
}

// Builds a complete Access slot for dsn with engine Jet and DriverID 25, as the expected keys and
// values below show.
ODBCAccessRegistrant AccessSource(const std::string& dsn) {
  return {"Jet", dsn, "accdrv.dll", "sorn.mdb", "Data", 25};
}

class OdbcDataSources : public RegistrationTest {};

TEST_F(OdbcDataSources, SqlServerSourceIsWrittenValueByValue) {
  // The fixture leaves every slot free, so only slot 2 is written.
  RegistrationState.SQLRegistrantTable[2] = SqlSource("SornSQL");
  RegisterSQLDataSources();

  // Driver is the Windows folder joined with System32 and the file name. Trusted_Connection is
  // written although the slot has no such field.
  EXPECT_EQ(ValuesOf(kOdbcIni + "SornSQL"),
            (std::vector<std::string>{"Driver=C:\\WINNT\\System32\\sqldrv.dll", "Server=WEBSRV",
                                      "UseProcForPrepare=1", "Database=sorn", "OEMTOANSI=No",
                                      "Trusted_Connection="}));
  // That empty value is stored as a single NUL byte.
  EXPECT_EQ(QueryBytes(kOdbcIni + "SornSQL", "Trusted_Connection"), std::string("\0", 1));
  EXPECT_EQ(ValuesOf(kList), (std::vector<std::string>{"SornSQL=SQL Server"}));
  EXPECT_TRUE(backend_.MessageBoxes().empty());
}

TEST_F(OdbcDataSources, AccessSourceIsWrittenWithItsEngineKeys) {
  RegistrationState.AccessRegistrantTable[4] = AccessSource("SornDB");
  RegistrationState.AccessRegistrantTable[9] = AccessSource("SornNeg");
  RegistrationState.AccessRegistrantTable[9].DriverID = -2;
  RegisterAccessDataSources();

  // DBQ and DefaultDir join the destination C:\SITE with the slot's folder, and DriverID is stored
  // as a DWORD.
  EXPECT_EQ(ValuesOf(kOdbcIni + "SornDB"),
            (std::vector<std::string>{"Driver=C:\\WINNT\\System32\\accdrv.dll",
                                      "DBQ=C:\\SITE\\Data\\sorn.mdb", "DefaultDir=C:\\SITE\\Data",
                                      "DriverID=dword:25", "FIL=MS Access;", "UID=admin"}));
  // The Engines and Engines\Jet keys are created with no values.
  EXPECT_EQ(ValuesOf(kOdbcIni + "SornDB\\Engines"), std::vector<std::string>{});
  EXPECT_EQ(ValuesOf(kOdbcIni + "SornDB\\Engines\\Jet"), std::vector<std::string>{});
  // DriverID -2 is stored as a 32-bit little-endian two's complement, bytes FE FF FF FF; a
  // negative ID is still complete.
  EXPECT_EQ(QueryBytes(kOdbcIni + "SornNeg", "DriverID"), "\xfe\xff\xff\xff");
  EXPECT_EQ(ValuesOf(kList), (std::vector<std::string>{"SornDB=Microsoft Access Driver (*.mdb)",
                                                       "SornNeg=Microsoft Access Driver (*.mdb)"}));
}

TEST_F(OdbcDataSources, FieldsAreJoinedAsTheyStand) {
  // The trailing backslash is not trimmed, so DBQ gets a doubled backslash before Data.
  SetupState.sDestFolder = "C:\\SITE\\";  // typed with a trailing backslash
  // With an empty Windows folder the driver path starts with "\System32".
  RegistrationState.oSysInfo->SetWinDir("");
  RegistrationState.AccessRegistrantTable[1] = AccessSource("SornDB");
  RegisterAccessDataSources();
  EXPECT_EQ(QueryText(kOdbcIni + "SornDB", "Driver"), "\\System32\\accdrv.dll");
  EXPECT_EQ(QueryText(kOdbcIni + "SornDB", "DBQ"), "C:\\SITE\\\\Data\\sorn.mdb");
}

TEST_F(OdbcDataSources, FreeTablesWriteAndShowNothing) {
  RegistrationState.SQLRegistrantTable[5].Server = "ignored";  // a free slot's fields mean nothing
  // The whole hive is compared byte for byte, so free slots may not change even key order or
  // formatting.
  const std::string before = HiveBytes();
  RegisterSQLDataSources();
  RegisterAccessDataSources();
  EXPECT_EQ(HiveBytes(), before);
  EXPECT_TRUE(backend_.MessageBoxes().empty());
}

// One case: a test name, which table runs, a change that spoils slot 3, and the DSN the message
// must name.
struct IncompleteCase {
  const char* what;
  bool access;
  std::function<void()> spoil;  // makes slot 3 incomplete
  std::string dsn;
};

class OdbcIncomplete : public RegistrationTest,
                       public ::testing::WithParamInterface<IncompleteCase> {};

// An incomplete slot anywhere keeps the whole table out of the registry;
// what earlier steps wrote stays.
TEST_P(OdbcIncomplete, EndsTheProgramBeforeAnythingOfTheTableIsWritten) {
  const IncompleteCase& c = GetParam();
  RegistrationState.SQLRegistrantTable[1] = SqlSource("Earlier");
  // Registers a source first, so the test can show that a later failed table leaves it in place.
  RegisterSQLDataSources();
  ASSERT_EQ(ValuesOf(kList).size(), 1u);

  // Freeing slot 1 makes the second run see only the slots set below.
  RegistrationState.SQLRegistrantTable[1].DSN = kNotInUse;
  RegistrationState.SQLRegistrantTable[2] = SqlSource("Before");
  RegistrationState.SQLRegistrantTable[3] = SqlSource("Sorn3");
  RegistrationState.AccessRegistrantTable[2] = AccessSource("Before");
  RegistrationState.AccessRegistrantTable[3] = AccessSource("Sorn3");
  c.spoil();

  // The program ends with one message naming the first incomplete DSN. Slot 2, complete and
  // earlier, is not written either, so every slot is checked before any write.
  EXPECT_TRUE(ProgramEnded(c.access ? RegisterAccessDataSources : RegisterSQLDataSources));
  EXPECT_EQ(MessageBoxTexts(backend_),
            std::vector<std::string>{"Incomplete information in description file for DSN " + c.dsn});
  ASSERT_EQ(backend_.MessageBoxes().size(), 1u);
  EXPECT_EQ(backend_.MessageBoxes()[0].title, "VELMORA");
  EXPECT_EQ(backend_.MessageBoxes()[0].buttons, platform::MB_OK);
  EXPECT_FALSE(KeyExists(kOdbcIni + "Before"));
  EXPECT_EQ(ValuesOf(kList), std::vector<std::string>{"Earlier=SQL Server"});
  EXPECT_EQ(QueryText(kOdbcIni + "Earlier", "Server"), "WEBSRV");
}

auto& Sql3() { return RegistrationState.SQLRegistrantTable[3]; }
auto& Access3() { return RegistrationState.AccessRegistrantTable[3]; }

INSTANTIATE_TEST_SUITE_P(
    Fields, OdbcIncomplete,
    ::testing::Values(
        IncompleteCase{"SqlDriver", false, [] { Sql3().Driver = ""; }, "Sorn3"},
        IncompleteCase{"SqlServer", false, [] { Sql3().Server = ""; }, "Sorn3"},
        IncompleteCase{"SqlUseProcForPrepare", false, [] { Sql3().UseProcForPrepare = ""; }, "Sorn3"},
        IncompleteCase{"SqlDatabase", false, [] { Sql3().Database = ""; }, "Sorn3"},
        IncompleteCase{"SqlOemToAnsi", false, [] { Sql3().OEMTOANSI = ""; }, "Sorn3"},
        IncompleteCase{"SqlEmptyDsn", false, [] { Sql3().DSN = ""; }, ""},
        IncompleteCase{"SqlFirstOfTwo", false,
                       [] {
                         // Slots 3 and 7 are both incomplete, but only slot 3's DSN appears, in
                         // the single message box.
                         Sql3().Server = "";
                         RegistrationState.SQLRegistrantTable[7] = SqlSource("Sorn7");
                         RegistrationState.SQLRegistrantTable[7].Driver = "";
                       },
                       "Sorn3"},
        IncompleteCase{"AccessEngine", true, [] { Access3().Engine = ""; }, "Sorn3"},
        IncompleteCase{"AccessDriver", true, [] { Access3().Driver = ""; }, "Sorn3"},
        IncompleteCase{"AccessDbq", true, [] { Access3().DBQ = ""; }, "Sorn3"},
        IncompleteCase{"AccessDefaultDir", true, [] { Access3().DefaultDir = ""; }, "Sorn3"},
        IncompleteCase{"AccessDriverIdZero", true, [] { Access3().DriverID = 0; }, "Sorn3"},
        IncompleteCase{"AccessEmptyDsn", true, [] { Access3().DSN = ""; }, ""}),
    [](const auto& info) { return std::string(info.param.what); });

// When two slots share a DSN, the later slot's Server is the value left in the key.
TEST_F(OdbcDataSources, TheLaterSlotOfOneDsnWins) {
  RegistrationState.SQLRegistrantTable[1] = SqlSource("Sorn");
  RegistrationState.SQLRegistrantTable[2] = SqlSource("Sorn");
  RegistrationState.SQLRegistrantTable[2].Server = "LATER";
  RegisterSQLDataSources();
  EXPECT_EQ(QueryText(kOdbcIni + "Sorn", "Server"), "LATER");
}

// The Access write replaces Driver and the list entry but keeps the SQL-only values, so the shared
// key is not cleared first.
TEST_F(OdbcDataSources, AnAccessSourceOverASqlSourceKeepsTheValuesItDoesNotWrite) {
  RegistrationState.SQLRegistrantTable[1] = SqlSource("Sorn");
  RegisterSQLDataSources();
  RegistrationState.AccessRegistrantTable[1] = AccessSource("Sorn");
  RegisterAccessDataSources();
  EXPECT_EQ(ValuesOf(kOdbcIni + "Sorn"),
            (std::vector<std::string>{"Driver=C:\\WINNT\\System32\\accdrv.dll", "Server=WEBSRV",
                                      "UseProcForPrepare=1", "Database=sorn", "OEMTOANSI=No",
                                      "Trusted_Connection=", "DBQ=C:\\SITE\\Data\\sorn.mdb",
                                      "DefaultDir=C:\\SITE\\Data", "DriverID=dword:25",
                                      "FIL=MS Access;", "UID=admin"}));
  EXPECT_EQ(ValuesOf(kList), std::vector<std::string>{"Sorn=Microsoft Access Driver (*.mdb)"});
}

struct UnnamableDsn {
  const char* what;
  bool access;
  std::string dsn;
};
// Lets gtest print a case by its name alone.
void PrintTo(const UnnamableDsn& c, std::ostream* os) { *os << c.what; }

class OdbcUnnamableDsn : public RegistrationTest,
                         public ::testing::WithParamInterface<UnnamableDsn> {};

// A DSN the registry takes for no key name leaves no data source listed
// without its key; the slots after it are written as ever.
TEST_P(OdbcUnnamableDsn, IsNeitherKeyNorListed) {
  const UnnamableDsn& c = GetParam();
  if (c.access) {
    RegistrationState.AccessRegistrantTable[1] = AccessSource(c.dsn);
    RegistrationState.AccessRegistrantTable[2] = AccessSource("After");
    RegisterAccessDataSources();
  } else {
    RegistrationState.SQLRegistrantTable[1] = SqlSource(c.dsn);
    RegistrationState.SQLRegistrantTable[2] = SqlSource("After");
    RegisterSQLDataSources();
  }
  // Only After is listed; looking up the bad DSN in the list fails with code 2.
  EXPECT_EQ(ValuesOf(kList).size(), 1u);
  EXPECT_EQ(QueryText(kList, c.dsn.c_str()), "<query failed: 2>");
  EXPECT_TRUE(KeyExists(kOdbcIni + "After"));
  EXPECT_TRUE(backend_.MessageBoxes().empty());
  // The skipped DSN raises no message box and is not recorded as a failed write.
  EXPECT_TRUE(RegistrationState.failedRegistryWrites.empty());
}

// Joins "Sorn" once per level with backslashes, so 3 gives "Sorn\Sorn\Sorn", while 1 or less gives
// "Sorn".
std::string LevelsDeep(int levels) {
  std::string dsn = "Sorn";
  for (int level = 2; level <= levels; ++level) dsn += "\\Sorn";
  return dsn;
}

// "SOFTWARE\ODBC\ODBC.INI\" holds three levels: 510 DSN levels make 513.
INSTANTIATE_TEST_SUITE_P(
    Names, OdbcUnnamableDsn,
    ::testing::Values(UnnamableDsn{"SqlLineFeed", false, "Sorn\nSQL"},
                      UnnamableDsn{"SqlDoubledBackslash", false, "Sorn\\\\SQL"},
                      UnnamableDsn{"SqlLevelOf256", false, std::string(256, 'S')},
                      UnnamableDsn{"SqlLevel513", false, LevelsDeep(510)},
                      UnnamableDsn{"AccessLineFeed", true, "Sorn\nDB"},
                      UnnamableDsn{"AccessDoubledBackslash", true, "Sorn\\\\DB"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(OdbcDataSources, WithoutTheListKeyTheSourceIsWrittenButNotListed) {
  // The hive is seeded with ODBC.INI alone, without the list key.
  WriteHive("REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\ODBC\\ODBC.INI]\r\n\r\n");
  RegistrationState.SQLRegistrantTable[1] = SqlSource("Sorn");
  RegisterSQLDataSources();
  EXPECT_EQ(QueryText(kOdbcIni + "Sorn", "Database"), "sorn");
  // The list key is not created; the source is written silently without it.
  EXPECT_FALSE(KeyExists(kList));
  EXPECT_TRUE(backend_.MessageBoxes().empty());
}

}  // namespace
