// Installations killed with SIGKILL at seeded random points of the copy
// (step 7), the devices (9), the databases (10), the SQL Server data sources
// (11) and the server-name pass (13). After each kill the machine holds up:
// the hive parses and holds every value written before the kill, no
// installed file is half written, every device file has its device and
// every device its file, a second installation into a fresh destination
// completes, and once the installation has run again where the killed one
// wrote, no temporary file is left anywhere in the machine folder.
//
// VELMORA_KILL_SEED and VELMORA_KILL_RUNS choose the seed and the number of
// kills. The seed and every kill point are printed, so a failing kill can be
// made again as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/machine/Machine.h"
#include "platform/files/Paths.h"
#include "platform/registry/HiveFile.h"
#include "platform/sqlserver/SQLServer.h"
#include "support/HostFiles.h"
#include "support/InstallationChild.h"
#include "support/TestMachine.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr char kKilledDestination[] = "C:\\Site1";
constexpr char kFreshDestination[] = "C:\\Site2";
constexpr int kKilledSteps[] = {7, 9, 10, 11, 13};
constexpr int kDefaultSeed = 1214;
constexpr int kDefaultRuns = 30;
// After the pass it was held at, the child runs on this long at most before
// the kill, so that the kill falls inside the work between two passes.
constexpr int kLongestDelayMicroseconds = 1500;
constexpr auto kInstallationLimit = 60s;

int EnvironmentNumber(const char* name, int fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::atoi(text) : fallback;
}

// A new sa has the empty password unless this is set.
struct NoSaPassword {
  NoSaPassword() { ::unsetenv("VELMORA_SA_PASSWORD"); }
};

// A fresh machine named WEB01 with the test kit as the program's folder.
struct KitMachine : NoSaPassword {
  KitMachine() {
    std::ofstream(machine.Folder() / "machine.ini", std::ios::trunc)
        << "[machine]\ncomputer_name=WEB01\n";
    platform::Machine::UseFolder(machine.Folder());
    fs::copy(fs::path(VELMORA_TEST_DATA) / "kit", machine.DriveC() / "Kit",
             fs::copy_options::recursive);
  }
  TestMachine machine;
};

bool IsTemporaryName(const std::string& name) {
  return name.starts_with(".velmora-") || name.find(".new-") != std::string::npos ||
         name.ends_with("-journal") || name.ends_with(".tmp");
}

// Every key and value of the hive: "key path" -> "key", "key path|value
// name" -> type and bytes. A hive that does not parse is a failure.
using HiveEntries = std::map<std::string, std::string>;

void Flatten(const platform::registry::RegKey& key, const std::string& path, HiveEntries& out) {
  out[path] = "key";
  for (const auto& value : key.Values())
    out[path + "|" + value.name] = std::to_string(value.type) + ":" + value.data;
  for (const auto& subkey : key.Subkeys()) Flatten(*subkey, path + "\\" + subkey->Name(), out);
}

HiveEntries HiveNow() {
  HiveEntries entries;
  try {
    Flatten(*platform::registry::HiveFile(platform::Machine::Current().HivePath()).Read(), "",
            entries);
  } catch (const std::exception& e) {
    ADD_FAILURE() << "the hive cannot be read: " << e.what();
  }
  return entries;
}

// The files below `folder` (relative path -> bytes), temporaries left out.
std::map<std::string, std::string> FilesBelow(const fs::path& folder) {
  std::map<std::string, std::string> files;
  if (!fs::exists(folder)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file() || IsTemporaryName(entry.path().filename().string())) continue;
    files[entry.path().lexically_relative(folder).string()] = ReadHostFile(entry.path());
  }
  return files;
}

std::vector<std::string> TemporariesBelow(const fs::path& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (IsTemporaryName(entry.path().filename().string()))
      found.push_back(entry.path().lexically_relative(folder).string());
  return found;
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return text;
}

// Devices whose file is missing and files in the data folder that belong
// to no device, as the server sees them at its next start (a connection),
// where it recovers from a kill as a database server does.
std::vector<std::string> DevicesApartFromTheirFiles(const fs::path& dataFolder) {
  std::vector<std::string> apart;
  std::set<std::string> deviceFiles;
  platform::SQLServer server;
  server.Connect(".", "sa", "");
  for (const auto& device : server.Devices()) {
    const fs::path file = platform::HostPath(device.PhysicalLocation());
    deviceFiles.insert(Lower(file.string()));
    if (!fs::is_regular_file(file)) apart.push_back("device " + device.Name() + " has no file");
  }
  for (const auto& entry : fs::directory_iterator(dataFolder)) {
    const std::string name = entry.path().filename().string();
    if (!IsTemporaryName(name) && !deviceFiles.count(Lower(entry.path().string())))
      apart.push_back("file " + name + " has no device");
  }
  return apart;
}

// Entries of `wanted` that `got` does not hold with the same contents.
std::vector<std::string> NotHeld(const HiveEntries& wanted, const HiveEntries& got) {
  std::vector<std::string> missing;
  for (const auto& [name, contents] : wanted) {
    auto found = got.find(name);
    if (found == got.end() || found->second != contents) missing.push_back(name);
  }
  return missing;
}

std::string Describe(const InstallationReport& report) {
  std::string text = report.finished ? "finished" : "not finished";
  for (const auto& box : report.boxes) text += "; box: " + box;
  if (!report.fault.empty()) text += "; fault: " + report.fault;
  return text;
}

}  // namespace

TEST(KilledInstallation, LeavesAMachineThatHoldsWhatWasWrittenAndInstallsAgain) {
  const int seed = EnvironmentNumber("VELMORA_KILL_SEED", kDefaultSeed);
  const int runs = EnvironmentNumber("VELMORA_KILL_RUNS", kDefaultRuns);
  std::cout << "kill test: seed " << seed << ", " << runs << " kills" << std::endl;

  // An uninterrupted installation and a second one after it: how many passes
  // of the event pump each step makes, and what a finished one leaves.
  std::map<int, int> passesPerStep;
  HiveEntries finished;
  std::map<std::string, std::string> installed;
  std::map<std::string, std::string> kitFiles;
  {
    KitMachine calibration;
    InstallationReport first = InstallationChild(kKilledDestination, "").Finish(kInstallationLimit);
    ASSERT_TRUE(first.finished && first.boxes.empty()) << Describe(first);
    passesPerStep = first.passesPerStep;
    finished = HiveNow();
    installed = FilesBelow(platform::HostPath(kKilledDestination));
    kitFiles = FilesBelow(calibration.machine.DriveC() / "Kit" / "Site");
    InstallationReport second = InstallationChild(kFreshDestination, "").Finish(kInstallationLimit);
    ASSERT_TRUE(second.finished && second.boxes.empty()) << Describe(second);
  }

  std::mt19937 random(static_cast<std::mt19937::result_type>(seed));
  for (int run = 1; run <= runs; ++run) {
    const int step =
        kKilledSteps[std::uniform_int_distribution<size_t>(0, std::size(kKilledSteps) - 1)(random)];
    const int passes = passesPerStep[step];
    ASSERT_GT(passes, 0) << "step " << step << " lets no event run";
    const int pass = std::uniform_int_distribution<int>(1, passes)(random);
    const int delay = std::uniform_int_distribution<int>(0, kLongestDelayMicroseconds)(random);
    const std::string point = "kill " + std::to_string(run) + " of seed " + std::to_string(seed) +
                              ": step " + std::to_string(step) + ", pass " + std::to_string(pass) +
                              " of " + std::to_string(passes) + ", then " + std::to_string(delay) +
                              " us";
    std::cout << point << std::endl;
    SCOPED_TRACE(point);

    KitMachine kit;
    HiveEntries beforeKill;
    {
      InstallationChild killed(kKilledDestination, "", PumpPass{step, pass});
      ASSERT_TRUE(killed.WaitUntilHeld(kInstallationLimit));
      beforeKill = HiveNow();  // the child waits meanwhile: nothing is being written
      killed.Release();
      ::usleep(static_cast<useconds_t>(delay));
      killed.Kill();
    }

    const HiveEntries afterKill = HiveNow();
    EXPECT_EQ(NotHeld(beforeKill, afterKill), std::vector<std::string>{})
        << "values written before the kill are lost";
    EXPECT_EQ(NotHeld(afterKill, finished), std::vector<std::string>{})
        << "values that no finished installation holds";

    std::vector<std::string> halfWritten;
    for (const auto& [relative, bytes] : FilesBelow(platform::HostPath(kKilledDestination))) {
      const bool whole = (kitFiles.count(relative) && kitFiles.at(relative) == bytes) ||
                         (installed.count(relative) && installed.at(relative) == bytes);
      if (!whole) halfWritten.push_back(relative);
    }
    EXPECT_EQ(halfWritten, std::vector<std::string>{});

    EXPECT_EQ(DevicesApartFromTheirFiles(kit.machine.DriveC() / "MSSQL" / "DATA"),
              std::vector<std::string>{});

    const InstallationReport fresh =
        InstallationChild(kFreshDestination, "").Finish(kInstallationLimit);
    EXPECT_TRUE(fresh.finished && fresh.boxes.empty()) << Describe(fresh);

    // The run again where the killed one wrote, as an administrator does.
    const InstallationReport again =
        InstallationChild(kKilledDestination, "").Finish(kInstallationLimit);
    EXPECT_TRUE(again.finished && again.boxes.empty()) << Describe(again);
    EXPECT_EQ(TemporariesBelow(kit.machine.Folder()), std::vector<std::string>{});
  }
}
