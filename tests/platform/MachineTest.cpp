/*
 * Checks how a machine is set up from a folder: a fresh TestMachine has default settings, files
 * and drives, and Machine::UseFolder switches to another folder, reads its machine.ini and makes
 * what it names. A malformed or refused setting makes UseFolder throw platform::Failure naming the
 * file and line. The computer name comes from computer_name when set, else from the host name, and
 * GetComputerNameA and GetWindowsDirectoryA are checked against their buffer rules. Settings are
 * read back through Machine::Current() after each switch.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <strings.h>
#include <vector>

#include "support/TestMachine.h"
#include "platform/machine/ComputerName.h"
#include "platform/files/FileIO.h"
#include "platform/machine/Machine.h"
#include "platform/machine/SystemInfo.h"
#include "platform/registry/Registry.h"
#include "platform/runtime/Failure.h"

using platform::Machine;

namespace {

// Binary mode, so the text lands byte for byte with any \r\n kept.
void WriteIni(const std::filesystem::path& folder, const std::string& text) {
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "machine.ini", std::ios::binary) << text;
}

}  // namespace

// No machine.ini is written here: TestMachine alone must leave the ini, the C: folders, the
// registry file and sqlserver.db, with drive Z: on the host's root.
TEST(FilesMachine, ANewMachineIsCompleteWithDefaults) {
  TestMachine machine;
  const auto& settings = Machine::Current().Settings();
  EXPECT_TRUE(std::filesystem::is_regular_file(machine.Folder() / "machine.ini"));
  EXPECT_TRUE(std::filesystem::is_directory(machine.DriveC() / "WINNT" / "System32"));
  EXPECT_TRUE(std::filesystem::is_regular_file(machine.DriveC() / "MSSQL" / "DATA" / "MASTER.DAT"));
  EXPECT_TRUE(std::filesystem::is_regular_file(machine.Folder() / "HKEY_LOCAL_MACHINE.reg"));
  EXPECT_TRUE(std::filesystem::is_regular_file(machine.Folder() / "sqlserver.db"));
  EXPECT_EQ(settings.windowsDirectory, "C:\\WINNT");
  EXPECT_EQ(settings.sqlDataDirectory, "C:\\MSSQL\\DATA");
  EXPECT_TRUE(settings.sqlServerRunning);
  EXPECT_EQ(settings.batchInterpreter, "/bin/sh");
  EXPECT_EQ(settings.drives.at('C'), machine.DriveC());
  EXPECT_EQ(settings.drives.at('Z'), "/");
  // The lower-case path still finds WINNT\System32, so folder lookup ignores case.
  EXPECT_TRUE(platform::FolderExists("C:\\winnt\\system32"));
}

TEST(FilesMachine, SettingsComeFromMachineIni) {
  TestMachine machine;
  const auto folder = machine.Folder() / "other";
  // Lines end in \r\n and drive d is in lower case; C: is not listed, yet the Windows folder goes
  // under drive_c, while D:\SQL lands in the folder d=data names.
  WriteIni(folder,
           "[machine]\r\ncomputer_name=WEBHOST\r\nwindows_directory=C:\\WINDOWS\r\n"
           "[sqlserver]\r\nrunning=no\r\ndata_directory=D:\\SQL\r\n"
           "[drives]\r\nd=data\r\n");
  Machine::UseFolder(folder);
  const auto& settings = Machine::Current().Settings();
  EXPECT_EQ(settings.computerName, "WEBHOST");
  EXPECT_FALSE(settings.sqlServerRunning);
  EXPECT_EQ(settings.drives.at('D'), folder / "data");
  EXPECT_TRUE(std::filesystem::is_directory(folder / "drive_c" / "WINDOWS" / "System32"));
  EXPECT_TRUE(std::filesystem::is_regular_file(folder / "data" / "SQL" / "MASTER.DAT"));
}

// machine.ini names the program that runs every batch: whatever the umask,
// no other user may write in a new machine folder, in a folder made above
// it, or in anything the machine makes inside it.
TEST(FilesMachine, ANewMachineIsPrivateToItsOwnerWhateverTheUmask) {
  TestMachine machine;
  const auto above = machine.Folder() / "made";
  const auto folder = above / "above" / "machine";
  // umask 0 so any mode the machine asks for stands unmasked; the old umask returns before the
  // ASSERT, which would otherwise leave the process at 0 on failure.
  const mode_t umaskBefore = ::umask(0);
  Machine::UseFolder(folder);
  HKEY key = nullptr;
  // Creating a key makes the machine act after it has started, so what that leaves is checked too.
  const LONG created = RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Kit", 0, nullptr, 0,
                                       KEY_ALL_ACCESS, nullptr, &key, nullptr);
  RegCloseKey(key);
  ::umask(umaskBefore);
  ASSERT_EQ(created, ERROR_SUCCESS);

  // made and made/above did not exist before: the machine created them, and each must be exactly
  // 0700.
  for (const auto& made : {above, above / "above", folder}) {
    EXPECT_EQ(std::filesystem::status(made).permissions(), std::filesystem::perms::owner_all)
        << made;
  }
  std::vector<std::string> writableByOthers;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    // symlink_status judges each entry itself, not what a link points to.
    const auto perms = entry.symlink_status().permissions();
    if ((perms & (std::filesystem::perms::group_write | std::filesystem::perms::others_write)) !=
        std::filesystem::perms::none)
      writableByOthers.push_back(entry.path().lexically_relative(folder).string());
  }
  EXPECT_EQ(writableByOthers, std::vector<std::string>{});
  EXPECT_TRUE(std::filesystem::is_regular_file(folder / "sqlserver.db"));
}

TEST(FilesMachine, AMalformedIniNamesFileAndLine) {
  // Each ini beside the line its fault is on: no '=', a setting before any section, an unknown
  // section, running neither yes nor no, a two-letter drive, an unknown key, and a Windows folder
  // on Q:, which no [drives] line maps.
  const std::pair<const char*, const char*> table[] = {
      {"[machine]\nthis is no setting\n", "line 2"},
      {"computer_name=X\n", "line 1"},
      {"[machine]\n\n[nowhere]\n", "line 3"},
      {"[sqlserver]\nrunning=perhaps\n", "line 2"},
      {"[drives]\nCD=/mnt\n", "line 2"},
      {"[machine]\ncolour=blue\n", "line 2"},
      {"[machine]\nwindows_directory=Q:\\WINNT\n[drives]\nD=/d\n", "line 2"},
  };
  TestMachine machine;
  int n = 0;
  for (const auto& [ini, line] : table) {
    // A folder per case, bad0, bad1 and so on, so no case reads another's file.
    const auto folder = machine.Folder() / ("bad" + std::to_string(n++));
    WriteIni(folder, ini);
    try {
      Machine::UseFolder(folder);
      ADD_FAILURE() << "accepted: " << ini;
    } catch (const platform::Failure& failure) {
      EXPECT_NE(failure.Description().find((folder / "machine.ini").string()), std::string::npos)
          << failure.Description();
      EXPECT_NE(failure.Description().find(line), std::string::npos) << failure.Description();
    }
  }
}

TEST(FilesSystemInfo, ComputerNameFromSettingElseHostName) {
  TestMachine machine;
  char buffer[32];
  DWORD size = sizeof buffer;
  // With no computer_name, the name comes from the host name: at most 15 characters, no dot, no
  // small letters, equal ignoring case to the start of gethostname's result.
  ASSERT_TRUE(GetComputerNameA(buffer, &size));
  // On success size is the name's length without its NUL.
  EXPECT_EQ(size, std::strlen(buffer));
  std::string name = buffer;
  EXPECT_LE(name.size(), 15u);
  EXPECT_EQ(name.find('.'), std::string::npos);
  for (char c : name) EXPECT_FALSE(c >= 'a' && c <= 'z') << name;
  // Filled to one short of its size, so the host name stays NUL-ended even if cut.
  char host[256] = {};
  ::gethostname(host, sizeof host - 1);
  EXPECT_EQ(strncasecmp(name.c_str(), host, name.size()), 0) << name << " / " << host;

  const auto folder = machine.Folder() / "named";
  WriteIni(folder, "[machine]\ncomputer_name=VELMORASRV\n");
  Machine::UseFolder(folder);
  size = sizeof buffer;
  ASSERT_TRUE(GetComputerNameA(buffer, &size));
  EXPECT_STREQ(buffer, "VELMORASRV");
  EXPECT_EQ(size, 10u);

  size = 10;  // no room for the NUL
  EXPECT_FALSE(GetComputerNameA(buffer, &size));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BUFFER_OVERFLOW));
  // On failure size is the room needed, NUL included: 10 letters + 1 = 11.
  EXPECT_EQ(size, 11u);
}

// computer_name of machine.ini against the rule of a computer name;
// `expected` null: the machine refuses to start, naming the file and line 2.
struct ComputerNameSetting {
  const char* name;
  std::string value;
  const char* expected;
};

void PrintTo(const ComputerNameSetting& c, std::ostream* os) { *os << c.name; }

class FilesComputerNameSetting : public ::testing::TestWithParam<ComputerNameSetting> {};

TEST_P(FilesComputerNameSetting, IsTakenOrRefusedWithFileAndLine) {
  const ComputerNameSetting& c = GetParam();
  TestMachine machine;
  const auto folder = machine.Folder() / "named";
  WriteIni(folder, "[machine]\ncomputer_name=" + c.value + "\n");
  if (c.expected == nullptr) {
    try {
      Machine::UseFolder(folder);
      ADD_FAILURE() << "accepted: " << c.value;
    } catch (const platform::Failure& failure) {
      EXPECT_NE(failure.Description().find((folder / "machine.ini").string() + ", line 2: "),
                std::string::npos)
          << failure.Description();
      EXPECT_NE(failure.Description().find("computer_name"), std::string::npos);
    }
    return;
  }
  Machine::UseFolder(folder);
  char buffer[150] = {};
  DWORD size = sizeof buffer;
  ASSERT_TRUE(GetComputerNameA(buffer, &size));
  EXPECT_STREQ(buffer, c.expected);
}

// Taken: letters and digits, hyphens inside, up to 15 characters, small letters as given; refused:
// 16 or more, shell and batch characters, a blank, an underscore, non-ASCII bytes, a hyphen at
// either end, digits alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, FilesComputerNameSetting,
    ::testing::Values(
        ComputerNameSetting{"Plain", "WEB01", "WEB01"},
        ComputerNameSetting{"SmallLettersAsGiven", "web01", "web01"},
        ComputerNameSetting{"HyphenInside", "SORN-WEB-1", "SORN-WEB-1"},
        ComputerNameSetting{"FifteenCharacters", "ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNO"},
        ComputerNameSetting{"SixteenCharacters", "ABCDEFGHIJKLMNOP", nullptr},
        ComputerNameSetting{"TwoHundredCharacters", std::string(200, 'A'), nullptr},
        ComputerNameSetting{"CommandSubstitution", "SORN$(id>/tmp/x)", nullptr},
        ComputerNameSetting{"BatchVariable", "%PATH%", nullptr},
        ComputerNameSetting{"BatchCommandSeparator", "A&del", nullptr},
        ComputerNameSetting{"Blank", "WEB 01", nullptr},
        ComputerNameSetting{"Underscore", "WEB_01", nullptr},
        ComputerNameSetting{"Utf8Letter", "S\xC3\xB6RN", nullptr},
        ComputerNameSetting{"LeadingHyphen", "-WEB01", nullptr},
        ComputerNameSetting{"TrailingHyphen", "WEB01-", nullptr},
        ComputerNameSetting{"DigitsAlone", "12345", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

struct HostNameCase {
  const char* name;
  const char* host;
  const char* expected;
};

void PrintTo(const HostNameCase& c, std::ostream* os) { *os << c.name; }

class FilesComputerNameFromHost : public ::testing::TestWithParam<HostNameCase> {};

TEST_P(FilesComputerNameFromHost, GivesANameTheMachineAccepts) {
  // Each derived name must also pass IsComputerName, the rule computer_name is held to.
  const std::string name = platform::ComputerNameFromHostName(GetParam().host);
  EXPECT_EQ(name, GetParam().expected);
  EXPECT_TRUE(platform::IsComputerName(name)) << name;
}

// The first label is upper-cased, bytes outside the rule become hyphens, the name is cut to 15 and
// end hyphens dropped: "abcdefghijklmn-opq" gives "ABCDEFGHIJKLMN", "a$(b)" gives "A--B"; nothing
// left, or digits alone, gives LOCALHOST.
INSTANTIATE_TEST_SUITE_P(
    Cases, FilesComputerNameFromHost,
    ::testing::Values(HostNameCase{"FirstLabelUpperCase", "web01.example.com", "WEB01"},
                      HostNameCase{"CutToFifteen", "averyveryverylonghost", "AVERYVERYVERYLO"},
                      HostNameCase{"HyphenAtTheCutRemoved", "abcdefghijklmn-opq", "ABCDEFGHIJKLMN"},
                      HostNameCase{"UnderscoreBecomesHyphen", "my_host", "MY-HOST"},
                      HostNameCase{"Utf8BytesBecomeHyphens", "h\xC3\xB6st", "H--ST"},
                      HostNameCase{"ShellCharactersBecomeHyphens", "a$(b)", "A--B"},
                      HostNameCase{"HyphensAtTheEndsRemoved", "-web-", "WEB"},
                      HostNameCase{"DigitsAlone", "12345", "LOCALHOST"},
                      HostNameCase{"NothingLeft", "_.example", "LOCALHOST"},
                      HostNameCase{"Empty", "", "LOCALHOST"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FilesSystemInfo, WindowsDirectoryWithItsBufferRule) {
  TestMachine machine;
  char buffer[MAX_PATH];
  // 8 is the length of C:\WINNT without its NUL; a buffer of 8 leaves no room for the NUL, so the
  // call gives 9.
  EXPECT_EQ(GetWindowsDirectoryA(buffer, MAX_PATH), 8u);
  EXPECT_STREQ(buffer, "C:\\WINNT");
  EXPECT_EQ(GetWindowsDirectoryA(buffer, 8), 9u);  // too small: the size needed
}
