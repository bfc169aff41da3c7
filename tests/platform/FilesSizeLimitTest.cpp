// Writes past the file-size limit of the process (ulimit -f) fail as writes
// to a full disk do, with the machine's error, and lose nothing: the file
// written keeps its old bytes and no temporary file is left beside it. Each
// write runs in a child process that runs under the limit.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/files/FileIO.h"
#include "platform/registry/Registry.h"
#include "platform/runtime/Failure.h"
#include "platform/sqlserver/SQLServer.h"
#include "support/HostFiles.h"
#include "support/LockedEntries.h"
#include "support/ShellCopy.h"
#include "support/TestMachine.h"
#include "support/UnderFileSizeLimit.h"

namespace {

namespace fs = std::filesystem;

constexpr off_t kLimit = 16 * 1024;
const std::string kOldBytes = "the old bytes";
const std::string kTooMany(64 * 1024, 'x');  // more than the limit lets a file hold

std::string Outcome(const std::function<void()>& write) {
  try {
    write();
  } catch (const platform::Failure& failure) {
    return std::to_string(failure.Number()) + " " + failure.Description();
  }
  return "written";
}

std::string CopyOver(const std::string& from, const std::string& to) {
  return "error " + std::to_string(ShellCopy(
                        from, to, FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR | FOF_NOERRORUI));
}

std::string SetLongValue() {
  HKEY key = nullptr;
  LONG result = RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\ODBC\\ODBC.INI\\ODBC Data Sources", 0,
                              KEY_ALL_ACCESS, &key);
  if (result != ERROR_SUCCESS) return "not opened " + std::to_string(result);
  const std::string text = kTooMany.substr(0, 20 * 1024);
  result = RegSetValueExA(key, "Long", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>(text.size() + 1));
  RegCloseKey(key);
  return "registry " + std::to_string(result);
}

std::string AddDevice() {
  return Outcome([] {
    platform::SQLServer server;
    server.Connect(".", "sa", "");
    platform::Device device;
    device.SetName("AppData");
    device.SetPhysicalLocation("C:\\MSSQL\\DATA\\AppData.Dat");
    device.SetSize(5);
    server.Devices().Add(device);
  });
}

struct LimitCase {
  const char* name;
  bool lockedFolder;  // the folder takes no new entry: the file is written in place
  std::function<std::string()> write;
  const char* target;  // relative to the machine folder; keeps its old bytes
  const char* outcome;
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

const LimitCase kCases[] = {
    {"WholeFile", false,
     [] { return Outcome([] { platform::WriteWholeFile("C:\\Kit\\a.htm", kTooMany); }); },
     "drive_c/Kit/a.htm", "61 Disk full"},
    {"WholeFileInPlace", true,
     [] { return Outcome([] { platform::WriteWholeFile("C:\\Kit\\a.htm", kTooMany); }); },
     "drive_c/Kit/a.htm", "61 Disk full"},
    {"ShellCopy", false, [] { return CopyOver("C:\\big.bin", "C:\\Kit\\a.htm"); },
     "drive_c/Kit/a.htm", "error 112"},
    {"ShellCopyInPlace", true, [] { return CopyOver("C:\\big.bin", "C:\\Kit\\a.htm"); },
     "drive_c/Kit/a.htm", "error 112"},
    {"RegistryValue", false, SetLongValue, "HKEY_LOCAL_MACHINE.reg", "registry 1016"},
    {"DeviceFile", false, AddDevice, nullptr,
     "5123 CREATE FILE encountered operating system error 112(There is not enough space on the "
     "disk.) while attempting to open or create the physical file "
     "'C:\\MSSQL\\DATA\\AppData.Dat'."},
};

class FileSizeLimit : public ::testing::TestWithParam<LimitCase> {};

// Entries of `folder` and below whose names are those of temporary files.
std::vector<std::string> Temporaries(const fs::path& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(".velmora-") || name.find(".new-") != std::string::npos)
      found.push_back(name);
  }
  return found;
}

}  // namespace

TEST_P(FileSizeLimit, AWritePastTheLimitFailsWithTheMachinesErrorAndLosesNothing) {
  const LimitCase& c = GetParam();
  TestMachine machine;
  fs::create_directories(machine.DriveC() / "Kit");
  std::ofstream(machine.DriveC() / "Kit" / "a.htm", std::ios::binary) << kOldBytes;
  std::ofstream(machine.DriveC() / "big.bin", std::ios::binary) << kTooMany;
  const std::string before = c.target ? ReadHostFile(machine.Folder() / c.target) : "";
  if (c.lockedFolder && !LockFolder(machine.DriveC() / "Kit", true))
    GTEST_SKIP() << "cannot lock a folder";

  const std::string outcome = OutcomeUnderFileSizeLimit(kLimit, c.write);
  if (c.lockedFolder) LockFolder(machine.DriveC() / "Kit", false);

  EXPECT_EQ(outcome, c.outcome);
  if (c.target) {
    const std::string after = ReadHostFile(machine.Folder() / c.target);
    EXPECT_TRUE(after == before) << c.target << " now holds " << after.size() << " bytes";
  }
  EXPECT_EQ(Temporaries(machine.Folder()), std::vector<std::string>{});
  EXPECT_FALSE(fs::exists(machine.DriveC() / "MSSQL" / "DATA" / "AppData.Dat"));
}

INSTANTIATE_TEST_SUITE_P(Writes, FileSizeLimit, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });
