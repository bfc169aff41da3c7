// Conformance of the registry calls: results, dispositions, case, access
// rights and handles, as Windows gives them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/RegistryReadBack.h"
#include "support/RegistryWriting.h"
#include "support/Sentinel.h"
#include "support/TestMachine.h"
#include "platform/registry/Registry.h"

using namespace registry_test;

namespace {

// Each test builds its own machine_ and starts from the seeded hive: SOFTWARE holds only ODBC
// until the test adds keys, which the name lists below depend on.
class RegistryApi : public ::testing::Test {
 protected:
  TestMachine machine_;
};

// The names an enumeration gives, index by index, each checked against a
// sentinel-filled buffer: its size is the length of the name, and nothing is
// written past its NUL.
template <class Enumerate>
std::vector<std::string> EnumeratedNames(HKEY key, Enumerate enumerate) {
  // Indexes run from 0 until the call answers ERROR_NO_MORE_ITEMS; for "ODBC" the size comes back
  // as 4, and bytes 5 through 255 must still hold the sentinel.
  std::vector<std::string> names;
  for (DWORD i = 0;; ++i) {
    char name[256];
    FillWithSentinel(name, sizeof name);
    // The call overwrites size with the name's length, so it is reset to the full buffer before
    // each index.
    DWORD size = sizeof name;
    LONG r = enumerate(key, i, name, &size);
    if (r == ERROR_NO_MORE_ITEMS) break;
    EXPECT_EQ(r, ERROR_SUCCESS);
    // Any other failure ends the walk, or a call that kept failing would loop forever.
    if (r != ERROR_SUCCESS) break;
    EXPECT_EQ(size, std::strlen(name));
    EXPECT_TRUE(SentinelFrom(name, size + 1, sizeof name)) << "past the NUL of " << name;
    names.emplace_back(name);
  }
  return names;
}

// Only the name is asked for: class, time and the other outputs are null.
std::vector<std::string> SubkeyNames(HKEY key) {
  return EnumeratedNames(key, [](HKEY k, DWORD i, char* name, DWORD* size) {
    return RegEnumKeyExA(k, i, name, size, nullptr, nullptr, nullptr, nullptr);
  });
}

// Type and data are left null so only the names come back, in the order the key holds them.
std::vector<std::string> ValueNames(HKEY key) {
  return EnumeratedNames(key, [](HKEY k, DWORD i, char* name, DWORD* size) {
    return RegEnumValueA(k, i, name, size, nullptr, nullptr, nullptr, nullptr);
  });
}

// "SOFTWARE\k\k...": a key `levels` levels below HKEY_LOCAL_MACHINE.
std::string KeyPath(size_t levels) {
  // KeyPath(1) is "SOFTWARE" and KeyPath(3) is "SOFTWARE\k\k": the loop adds one level for each
  // count past the first.
  std::string path = "SOFTWARE";
  for (size_t level = 1; level < levels; ++level) path += "\\k";
  return path;
}

// Three levels below SOFTWARE are missing and one call makes them all, so the disposition reports
// a new key. The second call names the same key with a trailing backslash and still finds it, so
// it reports REG_OPENED_EXISTING_KEY.
TEST_F(RegistryApi, CreateMakesEveryMissingLevelAndReportsTheDisposition) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Velmora\\Sorn\\Setup", 0, nullptr,
                            REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  // The intermediate level was written too, not only the final one.
  EXPECT_TRUE(KeyExists("SOFTWARE\\Velmora"));

  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Velmora\\Sorn\\Setup\\", 0, nullptr,
                            REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  RegCloseKey(key);
}

// The levels of a key below an open one count from HKEY_LOCAL_MACHINE.
TEST_F(RegistryApi, KeysGoDownToLevel512AndNoFurther) {
  HKEY key = nullptr;
  // All 512 levels are created in one call, which sets the depth that the later calls measure
  // against.
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, KeyPath(512).c_str(), 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, KeyPath(500).c_str(), 0, KEY_ALL_ACCESS, &key),
            ERROR_SUCCESS);
  HKEY deeper = nullptr;
  // 500 levels plus the 13 here make 513, so the call fails, writes null to deeper, and creates
  // none of a..m.
  EXPECT_EQ(RegCreateKeyExA(key, "a\\b\\c\\d\\e\\f\\g\\h\\i\\j\\k\\l\\m", 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &deeper, nullptr),
            ERROR_INVALID_PARAMETER);
  EXPECT_EQ(deeper, nullptr);
  // 500 plus 12 makes 512, which the first call created, so the open succeeds.
  EXPECT_EQ(RegOpenKeyExA(key, "k\\k\\k\\k\\k\\k\\k\\k\\k\\k\\k\\k", 0, KEY_READ, &deeper),
            ERROR_SUCCESS);
  RegCloseKey(deeper);
  RegCloseKey(key);
  EXPECT_FALSE(KeyExists(KeyPath(500) + "\\a"));
}

TEST_F(RegistryApi, OpenAndQueryReportWhatIsMissing) {
  // deeper starts as a non-null value, so the check below shows that the failed open wrote null
  // into it.
  HKEY key = reinterpret_cast<HKEY>(1);
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Nowhere", 0, KEY_READ, &key),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(key, nullptr);

  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\ODBC", 0, KEY_READ, &key), ERROR_SUCCESS);
  DWORD size = 0;
  // With null data and a size pointer the call only asks for the size, and a missing value still
  // gives ERROR_FILE_NOT_FOUND.
  EXPECT_EQ(RegQueryValueExA(key, "Nothing", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
}

TEST_F(RegistryApi, NamesMatchWithoutRegardToCaseAndKeepTheirFirstCase) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Velmora", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(SetText(key, "DataPath", "C:\\one"), ERROR_SUCCESS);
  // DATAPATH names the same value as DataPath: its data replaces "C:\one", but the name keeps its
  // first spelling.
  ASSERT_EQ(SetText(key, "DATAPATH", "C:\\two"), ERROR_SUCCESS);
  EXPECT_EQ(ValueNames(key), std::vector<std::string>{"DataPath"});
  RegCloseKey(key);

  // The key and the value are both found under spellings in other cases.
  EXPECT_EQ(QueryText("SOFTWARE\\VELMORA", "datapath"), "C:\\two");
  HKEY software = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "software", 0, KEY_READ, &software), ERROR_SUCCESS);
  std::vector<std::string> names = SubkeyNames(software);
  RegCloseKey(software);
  // The seed made "SOFTWARE"; "Software\Velmora" went into it.
  EXPECT_EQ(names, (std::vector<std::string>{"ODBC", "Velmora"}));
}

TEST_F(RegistryApi, SubkeysEnumerateAlphabeticallyValuesInTheOrderSet) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Order", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // Each name becomes both a subkey and a value, in the order beta, Alpha, gamma, so the two
  // orders below can be compared.
  for (const char* name : {"beta", "Alpha", "gamma"}) {
    HKEY sub = nullptr;
    ASSERT_EQ(RegCreateKeyExA(key, name, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(sub);
    ASSERT_EQ(SetText(key, name, name), ERROR_SUCCESS);
  }
  EXPECT_EQ(SubkeyNames(key), (std::vector<std::string>{"Alpha", "beta", "gamma"}));
  EXPECT_EQ(ValueNames(key), (std::vector<std::string>{"beta", "Alpha", "gamma"}));
  RegCloseKey(key);
}

TEST_F(RegistryApi, EnumerationReportsAShortBufferWithMoreData) {
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE", 0, KEY_READ, &key), ERROR_SUCCESS);
  // Each buffer lies at the start of a larger one, filled with the sentinel:
  // nothing may land past the size the call was given or reports.
  char name[16];
  FillWithSentinel(name, sizeof name);
  DWORD size = 4;  // "ODBC" needs 5 with its NUL
  // Index 0 of SOFTWARE is ODBC, its only seeded subkey.
  EXPECT_EQ(RegEnumKeyExA(key, 0, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  EXPECT_TRUE(SentinelFrom(name, 4, sizeof name));
  FillWithSentinel(name, sizeof name);
  size = 5;
  EXPECT_EQ(RegEnumKeyExA(key, 0, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_STREQ(name, "ODBC");
  // On success the reported size leaves out the NUL. A value query, by contrast, counts it.
  EXPECT_EQ(size, 4u);
  EXPECT_TRUE(SentinelFrom(name, 5, sizeof name));
  RegCloseKey(key);
}

TEST_F(RegistryApi, QueryGivesTheSizeAndRefusesAShortBuffer) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Velmora", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(SetText(key, "Server", "SQL Server"), ERROR_SUCCESS);
  DWORD type = 0;
  DWORD size = 0;
  // With null data the call reports type and size: 11 is the 10 characters of "SQL Server" plus
  // the NUL.
  EXPECT_EQ(RegQueryValueExA(key, "Server", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(size, 11u);
  // A short buffer at the start of a larger one: the larger one's sentinel
  // shows whether the call kept to the 4 bytes it was given.
  BYTE data[32];
  FillWithSentinel(data, sizeof data);
  size = 4;
  EXPECT_EQ(RegQueryValueExA(key, "Server", nullptr, nullptr, data, &size), ERROR_MORE_DATA);
  // A refused query still reports the full size that it needs.
  EXPECT_EQ(size, 11u);
  EXPECT_TRUE(SentinelFrom(data, 4, sizeof data));
  // Room enough: the text and its NUL, and nothing past the size reported.
  FillWithSentinel(data, sizeof data);
  size = sizeof data;
  type = 0;
  EXPECT_EQ(RegQueryValueExA(key, "Server", nullptr, &type, data, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(size, 11u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data), 11), std::string("SQL Server\0", 11));
  EXPECT_TRUE(SentinelFrom(data, 11, sizeof data));
  RegCloseKey(key);
}

TEST_F(RegistryApi, DefaultValueIsTheEmptyOrNullName) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Velmora", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // A null name sets the default value. It reads back under "" and is written to the hive as @=.
  ASSERT_EQ(SetText(key, nullptr, "default"), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(QueryText("SOFTWARE\\Velmora", ""), "default");
  EXPECT_NE(HiveBytes().find("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Velmora]\r\n@=\"default\"\r\n"),
            std::string::npos);
}

// Each right guards its own calls, whatever else the handle may do.
TEST_F(RegistryApi, AccessRightsOfTheHandleGuardEachCall) {
  HKEY setup = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Velmora\\Existing", 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &setup, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(setup);

  HKEY readOnly = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Velmora", 0, KEY_READ, &readOnly),
            ERROR_SUCCESS);
  // KEY_READ carries no right to set values.
  EXPECT_EQ(SetText(readOnly, "Denied", "x"), ERROR_ACCESS_DENIED);
  HKEY sub = nullptr;
  // Creating a missing subkey needs a right on the parent. The check below shows that neither New
  // nor Deeper was made.
  EXPECT_EQ(RegCreateKeyExA(readOnly, "New\\Deeper", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub,
                            nullptr),
            ERROR_ACCESS_DENIED);
  // An existing subkey is only opened, which needs no right on the parent.
  EXPECT_EQ(RegCreateKeyExA(readOnly, "Existing", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub,
                            nullptr),
            ERROR_SUCCESS);
  RegCloseKey(sub);
  RegCloseKey(readOnly);
  EXPECT_FALSE(KeyExists("SOFTWARE\\Velmora\\New"));
  // The denied set never stored Denied, so reading it back fails with ERROR_FILE_NOT_FOUND (2).
  EXPECT_EQ(QueryText("SOFTWARE\\Velmora", "Denied"), "<query failed: 2>");

  HKEY writeOnly = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Velmora", 0, KEY_SET_VALUE, &writeOnly),
            ERROR_SUCCESS);
  // KEY_SET_VALUE permits the set, but the query and both enumerations below need read rights,
  // which it lacks.
  EXPECT_EQ(SetText(writeOnly, "Allowed", "x"), ERROR_SUCCESS);
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExA(writeOnly, "Allowed", nullptr, nullptr, nullptr, &size),
            ERROR_ACCESS_DENIED);
  char name[64];
  size = sizeof name;
  EXPECT_EQ(RegEnumKeyExA(writeOnly, 0, name, &size, nullptr, nullptr, nullptr, nullptr),
            ERROR_ACCESS_DENIED);
  size = sizeof name;
  EXPECT_EQ(RegEnumValueA(writeOnly, 0, name, &size, nullptr, nullptr, nullptr, nullptr),
            ERROR_ACCESS_DENIED);
  RegCloseKey(writeOnly);
}

TEST_F(RegistryApi, ClosedAndUnknownHandlesAreBad) {
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  // A handle that is already closed is no longer known, so closing it again fails.
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
  // key still holds the stale value, and every call refuses it the same way.
  EXPECT_EQ(SetText(key, "After", "close"), ERROR_INVALID_HANDLE);
  HKEY sub = nullptr;
  EXPECT_EQ(RegOpenKeyExA(key, "ODBC", 0, KEY_READ, &sub), ERROR_INVALID_HANDLE);
  // A null handle is never open.
  EXPECT_EQ(RegCloseKey(nullptr), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);  // predefined: always open
}

TEST_F(RegistryApi, MalformedArgumentsAreInvalidParameters) {
  HKEY key = nullptr;
  DWORD size = 4;
  BYTE data[4];
  struct Case {
    const char* what;
    LONG result;
  };
  // Every call runs while the array is built, in order, before any result is checked. size and
  // data serve only as buffers; "reserved given" passes &size as the reserved pointer, and option
  // 1 is REG_OPTION_VOLATILE.
  const Case cases[] = {
      {"leading backslash",
       RegCreateKeyExA(HKEY_LOCAL_MACHINE, "\\SOFTWARE\\X", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                       &key, nullptr)},
      {"doubled backslash",
       RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\\\ODBC", 0, KEY_READ, &key)},
      {"level over 255 characters",
       RegCreateKeyExA(HKEY_LOCAL_MACHINE, std::string(256, 'k').c_str(), 0, nullptr, 0,
                       KEY_ALL_ACCESS, nullptr, &key, nullptr)},
      {"key over 512 levels deep",
       RegCreateKeyExA(HKEY_LOCAL_MACHINE, KeyPath(513).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                       nullptr, &key, nullptr)},
      {"opening over 512 levels deep",
       RegOpenKeyExA(HKEY_LOCAL_MACHINE, KeyPath(513).c_str(), 0, KEY_READ, &key)},
      {"no place for the handle",
       RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\X", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                       nullptr, nullptr)},
      {"volatile key",
       RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\X", 0, nullptr, 1, KEY_ALL_ACCESS, nullptr,
                       &key, nullptr)},
      {"data without size",
       RegQueryValueExA(HKEY_LOCAL_MACHINE, "x", nullptr, nullptr, data, nullptr)},
      {"reserved given", RegQueryValueExA(HKEY_LOCAL_MACHINE, "x", &size, nullptr, data, &size)},
      // The hive is text lines: a name with a line break could not be kept.
      {"key name with a line break",
       RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\X\nY", 0, nullptr, 0, KEY_ALL_ACCESS,
                       nullptr, &key, nullptr)},
      {"value name with a line break", SetText(HKEY_LOCAL_MACHINE, "a\rb", "x")},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, ERROR_INVALID_PARAMETER) << c.what;
  // None of the refused creations left a partial key: neither X nor the first level of the
  // 513-level path exists.
  EXPECT_FALSE(KeyExists("SOFTWARE\\X"));
  EXPECT_FALSE(KeyExists("SOFTWARE\\k"));
  // Refused arguments leave no registry error message behind.
  EXPECT_EQ(platform::LastRegistryError(), "");
}

TEST_F(RegistryApi, NewMachineHoldsTheOdbcListAndTheIisDefaultRoots) {
  const std::string roots = "SYSTEM\\CurrentControlSet\\Services\\W3SVC\\Parameters\\Virtual Roots";
  EXPECT_TRUE(KeyExists("SOFTWARE\\ODBC\\ODBC.INI\\ODBC Data Sources"));
  // The roots hold the path, an empty field and a flag number, as seeded for a new machine.
  EXPECT_EQ(QueryText(roots, "/"), "C:\\InetPub\\wwwroot,,1");
  EXPECT_EQ(QueryText(roots, "/Scripts"), "C:\\InetPub\\scripts,,4");
  EXPECT_EQ(QueryText(roots, "/iisadmin"), "C:\\WINNT\\System32\\inetsrv\\iisadmin,,1");
}

}  // namespace
