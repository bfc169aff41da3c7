// The registry routines of the registration and SysInfo.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "RegistrationFixture.h"
#include "platform/machine/Machine.h"
#include "registration/RegistryWriting.h"
#include "registration/SysInfo.h"
#include "support/RegistryReadBack.h"

using namespace registry_test;

namespace {

using RegistryWriting = RegistrationTest;

// CreateRegKey makes all four missing levels in one call; called again on an existing key, it
// keeps the key's values and subkeys, as the Kept value and the Setup subkey show.
TEST_F(RegistryWriting, CreateRegKeyMakesEveryLevelAndLeavesAnExistingKeyAsItIs) {
  CreateRegKey("SOFTWARE\\Velmora\\Sorn\\Setup");
  EXPECT_TRUE(KeyExists("SOFTWARE\\Velmora\\Sorn\\Setup"));

  SetRegValue("SOFTWARE\\Velmora\\Sorn", "Kept", std::string("yes"), 1);
  CreateRegKey("SOFTWARE\\Velmora\\Sorn");
  EXPECT_EQ(QueryText("SOFTWARE\\Velmora\\Sorn", "Kept"), "yes");
  EXPECT_TRUE(KeyExists("SOFTWARE\\Velmora\\Sorn\\Setup"));
}

TEST_F(RegistryWriting, SetRegValueOnAMissingKeyWritesAndCreatesNothing) {
  // The hive's bytes are compared before and after, so even an empty key left behind by
  // SetRegValue would fail the test.
  const std::string before = HiveBytes();
  SetRegValue("SOFTWARE\\Missing\\Key", "Value", std::string("x"), 1);
  EXPECT_FALSE(KeyExists("SOFTWARE\\Missing"));
  EXPECT_EQ(HiveBytes(), before);
  EXPECT_TRUE(backend_.MessageBoxes().empty());
}

// One case: the data and type number given to SetRegValue, then the registry type and raw bytes
// expected back; type 1 goes with text and REG_SZ, type 4 with numbers and REG_DWORD.
struct StoredValue {
  const char* what;
  RegValueData data;
  int32_t type;
  DWORD storedType;
  std::string bytes;
};

// Text is stored with one closing zero byte and its bytes unchanged, so the 0xE9 of the
// Windows-1252 case comes back as it was; numbers are stored as four little-endian bytes, so 10
// gives 0A 00 00 00 and -1 gives four FF bytes.
TEST_F(RegistryWriting, ValuesAreStoredAsTheirBytes) {
  const StoredValue cases[] = {
      {"empty text", std::string(), 1, REG_SZ, std::string("\0", 1)},
      {"text", std::string("SQL Server"), 1, REG_SZ, std::string("SQL Server\0", 11)},
      {"Windows-1252 text", std::string("Caf\xe9"), 1, REG_SZ, std::string("Caf\xe9\0", 5)},
      {"number", int32_t{10}, 4, REG_DWORD, std::string("\x0a\0\0\0", 4)},
      {"negative number", int32_t{-1}, 4, REG_DWORD, "\xff\xff\xff\xff"},
      {"largest number", int32_t{0x7fffffff}, 4, REG_DWORD, "\xff\xff\xff\x7f"},
  };
  CreateRegKey("SOFTWARE\\Values");
  for (const StoredValue& c : cases) {
    SetRegValue("SOFTWARE\\Values", c.what, c.data, c.type);
    DWORD type = 0;
    EXPECT_EQ(QueryBytes("SOFTWARE\\Values", c.what, &type), c.bytes) << c.what;
    EXPECT_EQ(type, c.storedType) << c.what;
  }
}

TEST_F(RegistryWriting, WriteRegValueWritesNothingForOtherTypes) {
  CreateRegKey("SOFTWARE\\Values");
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Values", 0, kRegistrationAccess, &key),
            ERROR_SUCCESS);
  // Types other than 1 and 4, here 2 and 7, return 0 and write nothing, as the queries at the end
  // show.
  EXPECT_EQ(WriteRegValue(key, "Expand", 2, std::string("%WINDIR%")), 0);
  EXPECT_EQ(WriteRegValue(key, "Multi", 7, std::string("a")), 0);
  // A refused write passes RegSetValueExA's result on.
  HKEY readOnly = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Values", 0, KEY_READ, &readOnly),
            ERROR_SUCCESS);
  // A key opened with KEY_READ alone makes RegSetValueExA refuse.
  EXPECT_EQ(WriteRegValue(readOnly, "Text", 1, std::string("a")), ERROR_ACCESS_DENIED);
  RegCloseKey(readOnly);
  RegCloseKey(key);
  EXPECT_EQ(QueryText("SOFTWARE\\Values", "Expand"), "<query failed: 2>");
  EXPECT_EQ(QueryText("SOFTWARE\\Values", "Multi"), "<query failed: 2>");
  EXPECT_EQ(QueryText("SOFTWARE\\Values", "Text"), "<query failed: 2>");
}

// oSysInfo holds no object until its first use through ->, which builds one from the machine's
// settings. INIT does not rebuild an existing object, so D:\OTHER stays. After Release, the next
// -> builds a new object and C:\WINNT is back.
TEST_F(RegistryWriting, SysInfoIsMadeOnFirstUseAndAfreshAfterRelease) {
  SysInfoRef& ref = RegistrationState.oSysInfo;
  EXPECT_FALSE(ref.HoldsObject());
  ref->INIT();
  ASSERT_TRUE(ref.HoldsObject());
  EXPECT_EQ(ref->WinDir(), "C:\\WINNT");

  ref->SetWinDir("D:\\OTHER");
  ref->INIT();  // an object exists: nothing changes
  EXPECT_EQ(ref->WinDir(), "D:\\OTHER");

  ref.Release();
  EXPECT_FALSE(ref.HoldsObject());
  EXPECT_EQ(ref->WinDir(), "C:\\WINNT");
}

TEST_F(RegistryWriting, AWindowsDirectoryOf150CharactersOrMoreGivesAnEmptyWinDir) {
  const std::string longDir = "C:\\" + std::string(147, 'W');  // 150 characters
  std::ofstream(machine_.Folder() / "machine.ini")
      << "[machine]\nwindows_directory=" << longDir << "\n";
  platform::Machine::UseFolder(machine_.Folder());
  // This proves the machine reads the long directory in full, so the empty WinDir comes from
  // SysInfo's own limit.
  ASSERT_EQ(platform::Machine::Current().Settings().windowsDirectory, longDir);
  EXPECT_EQ(SysInfo().WinDir(), "");
}

}  // namespace
