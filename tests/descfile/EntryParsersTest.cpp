/*
 * Checks the parsers that turn description-file lines into records of the global
 * RegistrationState: SQL registrants, Access registrants and virtual aliases, along with the
 * splitter for SQL database values and MidRange. Before each fixture test, the state is reset and
 * InitODBCArrays writes the kNotInUse marker into every slot. A slot counts as used once its DSN
 * or Alias differs from that marker. Parameterised suites pair each key or value with whether it
 * is accepted and which slots it fills. FailureNumber catches the platform failure, so overflow
 * cases can be compared against kOverflow.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "DescFileFixture.h"
#include "descfile/EntryParsers.h"
#include "platform/runtime/Failure.h"
#include "registration/RegistrationState.h"
#include "support/Failures.h"

namespace {

// The tables as start-up leaves them.
class EntryParsersTest : public testing::Test, protected DescFileFixture {
 protected:
  void SetUp() override {
    // RegistrationState is global, so each test starts from defaults with every slot marked free,
    // whatever the tests before it did.
    RegistrationState = RegistrationStateData{};
    InitODBCArrays(RegistrationState);
  }

  // The slots whose marker was written, in slot order.
  static std::vector<int> UsedSQLSlots() {
    // Slots are counted from 1. The key cases accept 100 and refuse 101.
    std::vector<int> used;
    for (int slot = 1; slot <= kTableSlots; ++slot)
      if (RegistrationState.SQLRegistrantTable[slot].DSN != kNotInUse) used.push_back(slot);
    return used;
  }
  static std::vector<int> UsedAliasSlots() {
    std::vector<int> used;
    for (int slot = 1; slot <= kTableSlots; ++slot)
      if (RegistrationState.VirtualAliasTable[slot].Alias != kNotInUse) used.push_back(slot);
    return used;
  }
};


// A key of an [ODBC SQL Registrants] line, and the slots it fills.
struct RegistrantKeyCase {
  const char* name;
  const char* key;
  bool accepted;
  std::vector<int> usedSlots;  // each holds the line's DSN
};

// Gives googletest the case's name for failure output in place of a dump of the struct.
void PrintTo(const RegistrantKeyCase& c, std::ostream* os) { *os << c.name; }

class RegistrantKey : public EntryParsersTest,
                      public testing::WithParamInterface<RegistrantKeyCase> {};

// Every key is tried with the value AppSQL. An accepted key must fill exactly the listed slots
// with it, and a refused key must fill none.
TEST_P(RegistrantKey, GivesItsSlotOrIsRefused) {
  const RegistrantKeyCase& c = GetParam();
  std::string key = c.key;
  std::string value = "AppSQL";
  EXPECT_EQ(ParseSQLEntry(key, value), c.accepted);
  EXPECT_EQ(UsedSQLSlots(), c.usedSlots);
  for (int slot : c.usedSlots) EXPECT_EQ(RegistrationState.SQLRegistrantTable[slot].DSN, "AppSQL");
}

// The slot number is rounded after it is read, and it is checked against 1..100 after rounding:
// 0.6 becomes 1 and is accepted, while 0.5 rounds to 0 and is refused. Letters after the number
// are ignored. The word after the colon may be in any letter case and may be followed by blanks,
// but not preceded by one.
INSTANTIATE_TEST_SUITE_P(
    Keys, RegistrantKey,
    testing::Values(
        RegistrantKeyCase{"Plain", "1:DSN", true, {1}},
        RegistrantKeyCase{"WordInSmallLetters", "1:dsn", true, {1}},
        RegistrantKeyCase{"BlankBeforeTheColon", "1 :DSN", true, {1}},
        RegistrantKeyCase{"BlanksAround", "  7:DSN  ", true, {7}},
        RegistrantKeyCase{"LastSlot", "100:DSN", true, {100}},
        RegistrantKeyCase{"FractionRoundedUp", "0.6:DSN", true, {1}},
        RegistrantKeyCase{"FractionRoundedDown", "100.4:DSN", true, {100}},
        RegistrantKeyCase{"LettersAfterTheNumber", "12abc:DSN", true, {12}},
        RegistrantKeyCase{"BlankAfterTheColon", "1: DSN", false, {}},
        RegistrantKeyCase{"BlankAfterTheWord", "1:DSN ", true, {1}},
        RegistrantKeyCase{"NoNumber", "DSN", false, {}},
        RegistrantKeyCase{"NothingBeforeTheColon", ":DSN", false, {}},
        RegistrantKeyCase{"SlotZero", "0:DSN", false, {}},
        RegistrantKeyCase{"BeyondTheLastSlot", "101:DSN", false, {}},
        RegistrantKeyCase{"HalfRoundedToZero", "0.5:DSN", false, {}},
        RegistrantKeyCase{"LettersForTheNumber", "abc:DSN", false, {}},
        RegistrantKeyCase{"Negative", "-1:DSN", false, {}},
        RegistrantKeyCase{"UnknownWord", "1:TIMEOUT", false, {}},
        RegistrantKeyCase{"NoWord", "1:", false, {}},
        RegistrantKeyCase{"Empty", "", false, {}}),
    [](const testing::TestParamInfo<RegistrantKeyCase>& info) { return info.param.name; });

// All six SQL words are written into slot 3 before any field is checked. This shows that no word
// writes into another word's field. The Access words are given in mixed letter case.
TEST_F(EntryParsersTest, EveryKeyWordFillsItsOwnField) {
  std::string key, value;
  const std::pair<const char*, std::string ODBCSQLRegistrant::*> sqlWords[] = {
      {"DSN", &ODBCSQLRegistrant::DSN},
      {"DRIVER", &ODBCSQLRegistrant::Driver},
      {"SERVER", &ODBCSQLRegistrant::Server},
      {"DATABASE", &ODBCSQLRegistrant::Database},
      {"OEMTOANSI", &ODBCSQLRegistrant::OEMTOANSI},
      {"USEPROCFORPREPARE", &ODBCSQLRegistrant::UseProcForPrepare},
  };
  for (const auto& [word, field] : sqlWords) {
    key = std::string("3:") + word;
    value = std::string("v-") + word;
    EXPECT_TRUE(ParseSQLEntry(key, value)) << word;
  }
  for (const auto& [word, field] : sqlWords)
    EXPECT_EQ(RegistrationState.SQLRegistrantTable[3].*field, std::string("v-") + word);

  const std::pair<const char*, std::string ODBCAccessRegistrant::*> accessWords[] = {
      {"dsn", &ODBCAccessRegistrant::DSN},
      {"Driver", &ODBCAccessRegistrant::Driver},
      {"ENGINE", &ODBCAccessRegistrant::Engine},
      {"DBQ", &ODBCAccessRegistrant::DBQ},
      {"DefaultDir", &ODBCAccessRegistrant::DefaultDir},
  };
  for (const auto& [word, field] : accessWords) {
    key = std::string("4:") + word;
    value = std::string("v-") + word;
    EXPECT_TRUE(ParseAccessEntry(key, value)) << word;
  }
  for (const auto& [word, field] : accessWords)
    EXPECT_EQ(RegistrationState.AccessRegistrantTable[4].*field, std::string("v-") + word);

  // Each section knows only its own words.
  key = "1:SERVER";
  value = "x";
  // SERVER belongs only to SQL registrants, while ENGINE and DRIVERID belong only to Access
  // registrants, so each of these lines is refused.
  EXPECT_FALSE(ParseAccessEntry(key, value));
  key = "1:ENGINE";
  value = "x";
  EXPECT_FALSE(ParseSQLEntry(key, value));
  key = "1:DRIVERID";
  value = "25";
  EXPECT_FALSE(ParseSQLEntry(key, value));
}

// The key is trimmed in place, so the caller sees "1:DSN". The value loses its spaces, but the tab
// stays: "  App SQL\t " is stored as "App SQL\t".
TEST_F(EntryParsersTest, ValuesAreTrimmedAndALaterValueReplacesTheEarlier) {
  std::string key = "  1:DSN ";
  std::string value = "  App SQL\t ";
  ASSERT_TRUE(ParseSQLEntry(key, value));
  EXPECT_EQ(key, "1:DSN");
  EXPECT_EQ(RegistrationState.SQLRegistrantTable[1].DSN, "App SQL\t");

  key = "1:DSN";
  // Only the first '=' separates key from value, so the rest is stored whole.
  value = "a=b";
  ASSERT_TRUE(ParseSQLEntry(key, value));
  EXPECT_EQ(RegistrationState.SQLRegistrantTable[1].DSN, "a=b");

  // An empty value is stored: the slot becomes used, and incomplete.
  key = "2:DSN";
  value = "";
  ASSERT_TRUE(ParseSQLEntry(key, value));
  EXPECT_EQ(RegistrationState.SQLRegistrantTable[2].DSN, "");
  EXPECT_EQ(UsedSQLSlots(), (std::vector<int>{1, 2}));
}

// DriverID is the leading number of the value, rounded half to even: "2.5" gives 2 and "3.5" gives
// 4. Reading stops at the first letter. Text with no number gives 0. The newline inside "2\n5" is
// passed over, giving 25.
TEST_F(EntryParsersTest, DriverIdIsTheRoundedLeadingNumber) {
  const std::pair<const char*, int32_t> cases[] = {
      {"25", 25}, {"25abc", 25}, {"abc", 0}, {"2.5", 2}, {"3.5", 4}, {"-7", -7}, {"", 0},
      {"2147483647", 2147483647}, {"2\n5", 25},
  };
  for (const auto& [text, expected] : cases) {
    std::string key = "9:DRIVERID";
    std::string value = text;
    ASSERT_TRUE(ParseAccessEntry(key, value)) << text;
    EXPECT_EQ(RegistrationState.AccessRegistrantTable[9].DriverID, expected) << text;
  }
  // A DRIVERID line never makes the slot used.
  EXPECT_EQ(RegistrationState.AccessRegistrantTable[9].DSN, kNotInUse);
}

// A slot number above the 16-bit range (40000), a DriverID above the 32-bit range (3000000000) and
// a database size above 16 bits all raise kOverflow instead of wrapping around.
TEST_F(EntryParsersTest, NumbersBeyondTheirRangeFailWithOverflow) {
  EXPECT_EQ(FailureNumber([] {
              std::string key = "40000:DSN", value = "x";
              ParseSQLEntry(key, value);
            }),
            platform::kOverflow);
  EXPECT_EQ(FailureNumber([] {
              std::string key = "40000:DSN", value = "x";
              ParseAccessEntry(key, value);
            }),
            platform::kOverflow);
  EXPECT_EQ(FailureNumber([] {
              std::string key = "1:DRIVERID", value = "3000000000";
              ParseAccessEntry(key, value);
            }),
            platform::kOverflow);
  EXPECT_EQ(FailureNumber([] {
              SQLDatabaseEntry entry;
              SplitDatabaseValue("AppDB, AppData, 40000, AppLog, 20, appdb.dmp", entry);
            }),
            platform::kOverflow);
  // None of the failed lines left a slot marked as used.
  EXPECT_TRUE(UsedSQLSlots().empty());
}

// A key of a [Virtual Aliases] line, and the slots it fills.
struct AliasKeyCase {
  const char* name;
  const char* key;
  bool accepted;
  std::vector<int> usedSlots;
};

void PrintTo(const AliasKeyCase& c, std::ostream* os) { *os << c.name; }

class AliasKey : public EntryParsersTest, public testing::WithParamInterface<AliasKeyCase> {};

// Alias keys are checked against 1..100 before rounding, then rounded half to even. So 99.5 passes
// the check and becomes 100, 100.4 is refused although it would round to 100, and 0.6 is refused.
TEST_P(AliasKey, IsTestedBeforeItIsRounded) {
  const AliasKeyCase& c = GetParam();
  std::string key = c.key;
  std::string value = "/App, \\Site, 1";
  EXPECT_EQ(ParseAliasEntry(key, value), c.accepted);
  EXPECT_EQ(UsedAliasSlots(), c.usedSlots);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, AliasKey,
    testing::Values(AliasKeyCase{"FirstSlot", "1", true, {1}},
                    AliasKeyCase{"HalfRoundedUpToEven", "1.5", true, {2}},
                    AliasKeyCase{"HalfRoundedDownToEven", "2.5", true, {2}},
                    AliasKeyCase{"HalfRoundedUpToTheLastSlot", "99.5", true, {100}},
                    AliasKeyCase{"LastSlot", "100", true, {100}},
                    AliasKeyCase{"BlanksAndLettersAround", " 12abc ", true, {12}},
                    AliasKeyCase{"BelowOneBeforeRounding", "0.6", false, {}},
                    AliasKeyCase{"BeyondTheLastBeforeRounding", "100.4", false, {}},
                    AliasKeyCase{"SlotZero", "0", false, {}},
                    AliasKeyCase{"BeyondTheLastSlot", "101", false, {}},
                    AliasKeyCase{"Letters", "abc", false, {}},
                    AliasKeyCase{"Empty", "", false, {}}),
    [](const testing::TestParamInfo<AliasKeyCase>& info) { return info.param.name; });

// A value of a [Virtual Aliases] line, and the record of slot 5 after it.
struct AliasValueCase {
  const char* name;
  const char* value;
  bool accepted;
  const char* alias;  // the marker of a free slot where the line is refused
  const char* path;
  const char* flags;
};

void PrintTo(const AliasValueCase& c, std::ostream* os) { *os << c.name; }

class AliasValue : public EntryParsersTest, public testing::WithParamInterface<AliasValueCase> {};

// The value must hold exactly two commas, giving three fields, each trimmed. A refused line leaves
// slot 5 free, with the marker as its alias and empty path and flags.
TEST_P(AliasValue, NeedsExactlyTwoCommas) {
  const AliasValueCase& c = GetParam();
  std::string key = "5";
  std::string value = c.value;
  EXPECT_EQ(ParseAliasEntry(key, value), c.accepted);
  const VirtualAlias& alias = RegistrationState.VirtualAliasTable[5];
  EXPECT_EQ(alias.Alias, c.alias);
  EXPECT_EQ(alias.Path, c.path);
  EXPECT_EQ(alias.Flags, c.flags);
}

INSTANTIATE_TEST_SUITE_P(
    Values, AliasValue,
    testing::Values(
        AliasValueCase{"ThreeFields", "/App, \\Site, 1", true, "/App", "\\Site", "1"},
        AliasValueCase{"BlanksAroundEachField", "  /App ,\\Site  ,  1  ", true, "/App", "\\Site",
                       "1"},
        AliasValueCase{"EmptyFlags", "/App, \\Site,", true, "/App", "\\Site", ""},
        AliasValueCase{"AllFieldsEmpty", ",,", true, "", "", ""},
        AliasValueCase{"OneComma", "/App, \\Site", false, kNotInUse, "", ""},
        AliasValueCase{"ThreeCommas", "/App, \\Site, 1, 2", false, kNotInUse, "", ""},
        AliasValueCase{"Empty", "", false, kNotInUse, "", ""}),
    [](const testing::TestParamInfo<AliasValueCase>& info) { return info.param.name; });

// The second line overwrites all three fields of slot 3. None of the first line's values remain.
TEST_F(EntryParsersTest, SecondAliasEntryReplacesTheWholeRecord) {
  std::string key = "3", value = "/App, \\Site, 1";
  ASSERT_TRUE(ParseAliasEntry(key, value));
  key = "3";
  value = "/Docs, \\Docs, 5";
  ASSERT_TRUE(ParseAliasEntry(key, value));
  const VirtualAlias& alias = RegistrationState.VirtualAliasTable[3];
  EXPECT_EQ(alias.Alias, "/Docs");
  EXPECT_EQ(alias.Path, "\\Docs");
  EXPECT_EQ(alias.Flags, "5");
}

TEST(SplitDatabaseValue, SplitsSixFieldsWithTheirSizes) {
  SQLDatabaseEntry entry;
  // Each of the six fields is trimmed. The two sizes are read like DriverID: leading number only,
  // rounded half to even, so "2.5" gives 2, "50MB" gives 50 and "fifty" gives 0.
  ASSERT_TRUE(SplitDatabaseValue(" AppDB , AppData, 50, AppLog ,20,  appdb.dmp ", entry));
  EXPECT_EQ(entry.DatabaseName, "AppDB");
  EXPECT_EQ(entry.DataDevice, "AppData");
  EXPECT_EQ(entry.DataSize, 50);
  EXPECT_EQ(entry.LogDevice, "AppLog");
  EXPECT_EQ(entry.LogSize, 20);
  EXPECT_EQ(entry.DumpFile, "appdb.dmp");

  const std::pair<const char*, int16_t> sizes[] = {
      {"0", 0}, {"fifty", 0}, {"50MB", 50}, {"2.5", 2}, {"-3", -3}, {"", 0}};
  for (const auto& [text, size] : sizes) {
    ASSERT_TRUE(SplitDatabaseValue(std::string("D, Dev, 1, Log, ") + text + ", d.dmp", entry)) << text;
    EXPECT_EQ(entry.LogSize, size) << text;
  }
}

TEST(SplitDatabaseValue, RefusesAnyOtherNumberOfCommas) {
  // Five fields, seven fields, one field and an empty value are all refused, and the entry keeps
  // what it held before.
  for (const char* value : {"AppDB, AppData, 50, AppLog, 20", "AppDB, AppData, 50, AppLog, 20, a.dmp, x",
                            "AppDB", ""}) {
    SQLDatabaseEntry entry;
    entry.DatabaseName = "untouched";
    EXPECT_FALSE(SplitDatabaseValue(value, entry)) << value;
    EXPECT_EQ(entry.DatabaseName, "untouched") << value;
  }
}

// Positions are 1-based and both ends are included, so 2..4 of "abcdef" gives "bcd". A start after
// the end gives empty text. An end past the text stops at its last character, so 5..9 gives "ef".
TEST(MidRange, TakesBothEndsInclusive) {
  struct Case {
    const char* text;
    int16_t start, end;
    const char* expected;
  };
  const Case cases[] = {
      {"abcdef", 2, 4, "bcd"}, {"abcdef", 1, 6, "abcdef"}, {"abcdef", 3, 2, ""},
      {"abcdef", 5, 9, "ef"},  {"abcdef", 7, 8, ""},       {"", 1, 0, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MidRange(c.text, c.start, c.end), c.expected) << c.text << " " << c.start << ".." << c.end;
}

TEST(EntryParsersLongLines, ValuesBeyondSixteenBitPositionsFailInsteadOfMisreading) {
  // The format's lines are at most 32,767 characters long.
  const std::string longValue = "/App, \\Site, " + std::string(40000, '1');
  VirtualAlias alias;
  // The flags field begins at position 14 and runs past 32,767 characters, so splitting the value
  // fails with kOverflow instead of misreading it.
  EXPECT_EQ(FailureNumber([&] { SplitAliasValue(longValue, alias); }), platform::kOverflow);

  std::string longKey = std::string(40000, ' ') + "1:DSN";  // trimmed first: fits again
  std::string value = "AppSQL";
  // This test has no fixture, so the global state is reset here before the key is parsed.
  RegistrationState = RegistrationStateData{};
  // Leading blanks are trimmed before any position is taken, so "1:DSN" fits again and is
  // accepted.
  EXPECT_TRUE(ParseSQLEntry(longKey, value));
  EXPECT_EQ(RegistrationState.SQLRegistrantTable[1].DSN, "AppSQL");

  std::string colonFar = std::string(40000, '1') + ":DSN";
  // The colon sits at position 40,001, beyond 16 bits, so parsing fails with kOverflow.
  EXPECT_EQ(FailureNumber([&] { ParseSQLEntry(colonFar, value); }), platform::kOverflow);
}

}  // namespace
