// Writes that fail for a reason of the machine are named, with the reason,
// in one message box; writes that fail as the registration expects are not.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "RegistrationFixture.h"
#include "platform/machine/Machine.h"
#include "registration/OdbcDataSources.h"
#include "registration/RegistryFailures.h"
#include "registration/VirtualRoots.h"
#include "support/LockedEntries.h"
#include "support/RegistryReadBack.h"
#include "support/RegistryWriting.h"
#include "support/ForkedChild.h"
#include "support/QtWindowSystem.h"
#include "platform/testprobe/QtProbe.h"
#include "platform/window/Window.h"

using namespace registry_test;

namespace {

const std::string kRoots = "SYSTEM\\CurrentControlSet\\Services\\W3SVC\\Parameters\\Virtual Roots";
constexpr char kHeading[] = "Setup could not write these keys and values to the registry:";

std::string Hive() { return platform::Machine::Current().HivePath().string(); }

class RegistryFailures : public RegistrationTest {
 protected:
  RegistryFailures() { RegistrationState.sRegBase = kRoots; }
  ~RegistryFailures() override { LockFile(Hive(), false); }

  // One data source of each kind and one virtual root.
  static void RegisterAll() {
    RegistrationState.SQLRegistrantTable[1] = {"SornSQL", "sqldrv.dll", "WEBSRV", "1", "sorn", "No"};
    RegistrationState.AccessRegistrantTable[1] = {"Jet", "SornDB", "accdrv.dll", "sorn.mdb",
                                                  "Data", 25};
    RegistrationState.VirtualAliasTable[1] = {"/docs", "\\Docs", "5"};
    RegisterSQLDataSources();
    RegisterAccessDataSources();
    RegisterVirtualAliases();
  }
};

struct HiveFault {
  const char* what;
  std::function<bool()> spoil;  // false where the host cannot make the fault
  std::string reason;           // after the hive's path
};
void PrintTo(const HiveFault& c, std::ostream* os) { *os << c.what; }

class RegistryHiveFaults : public RegistryFailures,
                           public ::testing::WithParamInterface<HiveFault> {};

// A key that could not be made stands for its values and the keys below it.
TEST_P(RegistryHiveFaults, AreNamedInOneBoxWithTheirReason) {
  const HiveFault& c = GetParam();
  if (!c.spoil()) GTEST_SKIP() << "the host cannot make this fault";
  RegisterAll();
  EXPECT_TRUE(backend_.MessageBoxes().empty());

  ReportRegistryFailures();
  ASSERT_EQ(backend_.MessageBoxes().size(), 1u);
  const auto& box = backend_.MessageBoxes()[0];
  EXPECT_EQ(box.text, std::string(kHeading) +
                          "\rHKEY_LOCAL_MACHINE\\SOFTWARE\\ODBC\\ODBC.INI\\SornSQL"
                          "\rHKEY_LOCAL_MACHINE\\SOFTWARE\\ODBC\\ODBC.INI\\SornDB"
                          // a name longer than a row breaks after a backslash
                          "\rHKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\W3SVC\\\rParameters\\Virtual Roots: \"/docs,\""
                          "\r\r" + Hive() + c.reason);
  EXPECT_EQ(box.title, "VELMORA");
  EXPECT_EQ(box.buttons, platform::MB_OK);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, RegistryHiveFaults,
    ::testing::Values(
        HiveFault{"HiveDoesNotParse",
                  [] {
                    WriteHive("REGEDIT4\r\nnot a hive\r\n");
                    return true;
                  },
                  ", line 2: neither a [key] line nor a \"name\"=value line"},
        HiveFault{"HiveCannotBeReplaced", [] { return LockFile(Hive(), true); },
                  ": cannot replace the hive (Operation not permitted)"}),
    [](const auto& info) { return std::string(info.param.what); });

// A missing list key and a DSN that is no key name are failures the
// registration expects.
TEST_F(RegistryFailures, ExpectedFailuresAreNotReported) {
  WriteHive("REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\ODBC\\ODBC.INI]\r\n\r\n"
            "[HKEY_LOCAL_MACHINE\\" + kRoots + "]\r\n\r\n");
  RegisterAll();
  RegistrationState.SQLRegistrantTable[1].DSN = "Sorn\\\\SQL";
  RegisterSQLDataSources();
  ReportRegistryFailures();
  EXPECT_TRUE(backend_.MessageBoxes().empty());
}

TEST_F(RegistryFailures, PastTwentyKeysTheRestAreCounted) {
  WriteHive("REGEDIT4\r\nnot a hive\r\n");
  std::string expected = kHeading;
  for (int slot = 1; slot <= 25; ++slot) {
    const std::string dsn = "Sorn" + std::to_string(slot);
    RegistrationState.SQLRegistrantTable[slot] = {dsn, "sqldrv.dll", "WEBSRV", "1", "sorn", "No"};
    if (slot <= 20) expected += "\rHKEY_LOCAL_MACHINE\\SOFTWARE\\ODBC\\ODBC.INI\\" + dsn;
  }
  RegisterSQLDataSources();
  ReportRegistryFailures();
  ASSERT_EQ(backend_.MessageBoxes().size(), 1u);
  EXPECT_EQ(backend_.MessageBoxes()[0].text,
            expected + "\rand 5 more keys\r\r" + Hive() +
                ", line 2: neither a [key] line nor a \"name\"=value line");
}

// REGBASE is opened, never created: the roots that found no key are named
// under it, as writes the machine refused are.
TEST_F(RegistryFailures, ARegBaseThatNamesNoKeyIsReportedWithItsRoots) {
  RegistrationState.sRegBase = "SOFTWARE\\Missing";
  RegistrationState.VirtualAliasTable[1] = {"/docs", "\\Docs", "5"};
  RegistrationState.VirtualAliasTable[2] = {"/img", "\\Img", "1"};
  RegisterVirtualAliases();
  EXPECT_TRUE(backend_.MessageBoxes().empty());
  EXPECT_FALSE(KeyExists("SOFTWARE\\Missing"));

  ReportRegistryFailures();
  ASSERT_EQ(backend_.MessageBoxes().size(), 1u);
  EXPECT_EQ(backend_.MessageBoxes()[0].text,
            std::string(kHeading) +
                "\rHKEY_LOCAL_MACHINE\\SOFTWARE\\Missing: \"/docs,\", \"/img,\""
                "\r\rREGBASE names a key that does not exist: "
                "HKEY_LOCAL_MACHINE\\SOFTWARE\\Missing");
  // Told once: a second report has nothing left to tell.
  ReportRegistryFailures();
  EXPECT_EQ(backend_.MessageBoxes().size(), 1u);
}

// The situation of a kit with long data-source names: 61 keys of 160
// characters without a blank, all refused for one reason.
std::vector<FailedRegistryWrite> LongNamedKeysRefused() {
  std::vector<FailedRegistryWrite> failures;
  for (int key = 0; key < 61; ++key) {
    std::string dsn = "SornDataSource" + std::to_string(key);
    dsn += std::string(160 - dsn.size(), static_cast<char>('a' + key % 26));
    failures.push_back({"SOFTWARE\\ODBC\\ODBC.INI\\" + dsn, std::nullopt,
                        Hive() + ", line 2: neither a [key] line nor a \"name\"=value line"});
  }
  return failures;
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t start = 0;;) {
    const size_t end = text.find('\r', start);
    lines.push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

// No word of the text is wider than a row of a box on a 1024x768 screen
// (some 60 characters of a path; the box wraps only at blanks, and a path
// has none), so that the box keeps its width and the count of the keys not
// named and the reason stay in it.
TEST_F(RegistryFailures, LongKeyNamesAreBrokenBetweenTheirNamesAndCut) {
  RegistrationState.failedRegistryWrites = LongNamedKeysRefused();
  ReportRegistryFailures();
  ASSERT_EQ(backend_.MessageBoxes().size(), 1u);
  const std::vector<std::string> lines = LinesOf(backend_.MessageBoxes()[0].text);
  size_t rows = 0;
  for (const std::string& line : lines) {
    for (size_t word = 0; word <= line.size();) {
      const size_t end = std::min(line.find(' ', word), line.size());
      EXPECT_LE(end - word, 60u) << line;
      word = end + 1;
    }
    rows += std::max<size_t>(1, (line.size() + 59) / 60);
  }
  EXPECT_LE(rows, 36u);
  // A key breaks after the names of its path, and a name too long for a row
  // is cut in its middle.
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[1], "HKEY_LOCAL_MACHINE\\SOFTWARE\\ODBC\\ODBC.INI\\");
  EXPECT_EQ(lines[2].rfind("SornDataSource0aaa", 0), 0u) << lines[2];
  EXPECT_NE(lines[2].find("..."), std::string::npos) << lines[2];
  EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                         [](const std::string& line) {
                           return line.starts_with("and ") && line.ends_with(" more keys");
                         }),
            lines.end());
  EXPECT_TRUE(backend_.MessageBoxes()[0].text.ends_with("\"name\"=value line"));
}

// The same box as the Qt backend shows it on a 1024x768 screen: it fits
// with its whole text and its OK button, below a title bar of some 30
// pixels. (In a copy of the test process, which starts the window system
// on a screen of that size.)
TEST_F(RegistryFailures, LongKeyNamesLeaveTheBoxWithinA1024x768Screen) {
  RegistrationState.failedRegistryWrites = LongNamedKeysRefused();
  ReportRegistryFailures();
  ASSERT_EQ(backend_.MessageBoxes().size(), 1u);
  const std::string text = backend_.MessageBoxes()[0].text;
  const std::string title = backend_.MessageBoxes()[0].title;
  const std::filesystem::path screen = machine_.Folder() / "screen1024x768.json";
  std::ofstream(screen) << R"({"screens": [{"name": "1024x768", "x": 0, "y": 0, "width": 1024,)"
                           R"( "height": 768, "logicalDpi": 96}]})";

  const std::string seen = OutcomeInForkedChild([&] {
    ::setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screen.string()).c_str(), 1);
    StartQtForTest();
    std::string outcome = "no box";
    platform::qt::AnswerMessageBoxesWith([&](const platform::qt::ShownMessageBox& box) {
      outcome = "screen " + std::to_string(box.screenWidth) + "x" +
                std::to_string(box.screenHeight) + "\n";
      if (box.width > box.screenWidth || box.height + 30 > box.screenHeight)
        outcome += "box " + std::to_string(box.width) + "x" + std::to_string(box.height) + "\n";
      if (!box.textWhole) outcome += "text cut\n";
      if (!box.buttonsInside) outcome += "OK outside\n";
      return 0;
    });
    platform::MsgBox(text, platform::MB_OK, title);
    return outcome;
  });
  EXPECT_EQ(seen, "screen 1024x768\n");
}

// On a 1024x768 screen a message box wraps its lines at about 60 characters
// of a path; 36 such rows and its OK button fit. Many keys with long names,
// a key with a hundred values and many different reasons stay within that.
TEST_F(RegistryFailures, TheBoxFitsTheScreenHoweverManyKeysValuesAndReasons) {
  auto& kept = RegistrationState.failedRegistryWrites;
  for (int value = 0; value < 100; ++value) {
    kept.push_back({kRoots, "/alias" + std::to_string(value) + ",", "no space left"});
  }
  for (int key = 0; key < 30; ++key) {
    kept.push_back({"SOFTWARE\\" + std::string(200, static_cast<char>('a' + key % 26)) +
                        std::to_string(key),
                    std::nullopt, "reason " + std::to_string(key) + std::string(150, 'r')});
  }
  ReportRegistryFailures();
  ASSERT_EQ(backend_.MessageBoxes().size(), 1u);
  const std::string& text = backend_.MessageBoxes()[0].text;

  const std::vector<std::string> lines = LinesOf(text);
  size_t rows = 0;
  for (const std::string& line : lines) {
    EXPECT_LE(line.size(), 180u) << line;
    rows += std::max<size_t>(1, (line.size() + 59) / 60);
  }
  EXPECT_LE(rows, 36u);
  // What is not named is counted.
  EXPECT_NE(text.find(" and 96 more values"), std::string::npos);
  EXPECT_NE(text.find("\rand "), std::string::npos);
  EXPECT_NE(text.find(" more keys\r"), std::string::npos);
  EXPECT_NE(text.find(" more reasons"), std::string::npos);
  EXPECT_EQ(lines[1], "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\W3SVC\\");
  EXPECT_EQ(lines[2], "Parameters\\Virtual Roots: \"/alias0,\", \"/alias1,\", \"/alias2,\", "
                      "\"/alias3,\" and 96 more values");
}

}  // namespace
