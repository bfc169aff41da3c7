// Where a folder takes no new entry, a file is written in place: the
// rewrite of a file whole and the shell's copy over it. On a disk too full
// for the new bytes that write fails as one on a full disk does, and the
// file keeps its old bytes: the new size is taken before an old byte is
// touched. Each write runs in a child process on a small disk of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/files/FileIO.h"
#include "platform/runtime/Failure.h"
#include "support/HostFiles.h"
#include "support/LockedEntries.h"
#include "support/OnSmallDisk.h"
#include "support/ShellCopy.h"
#include "support/TestMachine.h"

namespace {

namespace fs = std::filesystem;

const std::string kOldBytes(8 * 1024, 'o');
const std::string kNewBytes(64 * 1024, 'n');  // more than the full disk has room for

struct FullDiskCase {
  const char* name;
  std::function<std::string()> write;  // into C:\Small\a.htm
  const char* outcome;
};

void PrintTo(const FullDiskCase& c, std::ostream* os) { *os << c.name; }

const FullDiskCase kCases[] = {
    {"WholeFileInPlace",
     [] {
       try {
         platform::WriteWholeFile("C:\\Small\\a.htm", kNewBytes);
       } catch (const platform::Failure& failure) {
         return std::to_string(failure.Number()) + " " + failure.Description();
       }
       return std::string("written");
     },
     "61 Disk full"},
    {"ShellCopyInPlace",
     [] {
       return "error " + std::to_string(ShellCopy("C:\\new.htm", "C:\\Small\\a.htm",
                                                  FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR |
                                                      FOF_NOERRORUI));
     },
     "error 112"},
};

class FullDisk : public ::testing::TestWithParam<FullDiskCase> {};

}  // namespace

TEST_P(FullDisk, AnInPlaceWriteThatFindsNoRoomLeavesTheOldBytes) {
  const FullDiskCase& c = GetParam();
  TestMachine machine;
  std::ofstream(machine.DriveC() / "new.htm", std::ios::binary) << kNewBytes;
  const fs::path small = machine.DriveC() / "Small";

  const std::string outcome = OutcomeOnSmallDisk(small, 256 * 1024, [&] {
    std::ofstream(small / "a.htm", std::ios::binary) << kOldBytes;
    FillDisk(small / "filler");
    if (!LockFolder(small, true)) return std::string("cannot lock a folder");
    std::string result = c.write();
    const std::string after = ReadHostFile(small / "a.htm");
    LockFolder(small, false);
    if (after != kOldBytes)
      result += ", a.htm now holds " + std::to_string(after.size()) + " bytes";
    return result;
  });

  if (outcome == kNoSmallDisk) GTEST_SKIP() << "the host lets no test mount a small disk";
  if (outcome == "cannot lock a folder") GTEST_SKIP() << outcome;
  EXPECT_EQ(outcome, c.outcome);
}

INSTANTIATE_TEST_SUITE_P(Writes, FullDisk, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });
