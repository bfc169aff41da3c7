// A refused access reads as Windows' "Access is denied." (error 5) in every
// file routine that answers for a host error, not as a missing path. Each
// case runs as a person without the administrator's override of
// permissions, so it meets the refusal as root too.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/files/FileIO.h"
#include "platform/files/FileSearch.h"
#include "platform/runtime/Failure.h"
#include "platform/win32/Types.h"
#include "support/TestMachine.h"
#include "support/WithoutPermissionOverrides.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// What the routine reported: the failure's number and text, or the Windows
// error of a search.
std::string Reported(const std::function<void()>& action) {
  try {
    action();
  } catch (const Failure& failure) {
    return std::to_string(failure.Number()) + " " + failure.Description();
  }
  return "no failure";
}

std::string SearchReported(const char* pattern) {
  WIN32_FIND_DATAA data{};
  HANDLE found = FindFirstFileA(pattern, &data);
  if (found != INVALID_HANDLE_VALUE) {
    FindClose(found);
    return "found " + std::string(data.cFileName);
  }
  return "error " + std::to_string(GetLastError());
}

struct RefusedCase {
  const char* name;
  std::function<std::string()> act;
  const char* reported;
};
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

// C:\Closed: a folder with no permission at all, holding a file;
// C:\Shut: a folder that may be listed and entered but takes no new entry;
// C:\secret.txt: a file that may not be read or written.
class RefusedAccess : public ::testing::TestWithParam<RefusedCase> {
 protected:
  RefusedAccess() {
    fs::create_directories(machine_.DriveC() / "Closed");
    std::ofstream(machine_.DriveC() / "Closed" / "inside.txt") << "inside";
    fs::create_directories(machine_.DriveC() / "Shut");
    std::ofstream(machine_.DriveC() / "secret.txt") << "secret";
    fs::permissions(machine_.DriveC() / "Closed", fs::perms::none);
    fs::permissions(machine_.DriveC() / "Shut", fs::perms::owner_read | fs::perms::owner_exec);
    fs::permissions(machine_.DriveC() / "secret.txt", fs::perms::none);
  }
  ~RefusedAccess() override {
    fs::permissions(machine_.DriveC() / "Closed", fs::perms::owner_all);
    fs::permissions(machine_.DriveC() / "Shut", fs::perms::owner_all);
  }
  TestMachine machine_;
};

TEST_P(RefusedAccess, IsReportedAsAccessIsDenied) {
  const RefusedCase& c = GetParam();
  RunWithoutPermissionOverrides([&] { EXPECT_EQ(c.act(), c.reported); });
}

INSTANTIATE_TEST_SUITE_P(
    FileRoutines, RefusedAccess,
    ::testing::Values(
        RefusedCase{"SearchOfAFolderThatMayNotBeListed", [] { return SearchReported("C:\\Closed\\*"); },
                    "error 5"},
        RefusedCase{"SearchInsideAFolderThatMayNotBeEntered",
                    [] { return SearchReported("C:\\Closed\\Sub\\*"); }, "error 5"},
        RefusedCase{"ReadingAFileThatMayNotBeRead",
                    [] { return Reported([] { ReadWholeFile("C:\\secret.txt"); }); },
                    "5 Access is denied."},
        RefusedCase{"ReadingByLines",
                    [] { return Reported([] { LineReader reader("C:\\secret.txt"); }); },
                    "5 Access is denied."},
        RefusedCase{"ReadingAFileInAFolderThatMayNotBeEntered",
                    [] { return Reported([] { ReadWholeFile("C:\\Closed\\inside.txt"); }); },
                    "5 Access is denied."},
        RefusedCase{"LengthOfAFileInAFolderThatMayNotBeEntered",
                    [] { return Reported([] { FileLength("C:\\Closed\\inside.txt"); }); },
                    "5 Access is denied."},
        RefusedCase{"WritingANewFileWhereNoEntryMayBeMade",
                    [] { return Reported([] { WriteWholeFile("C:\\Shut\\new.txt", "x"); }); },
                    "5 Access is denied."},
        RefusedCase{"MakingAFolderWhereNoEntryMayBeMade",
                    [] { return Reported([] { MakeFolder("C:\\Shut\\New"); }); },
                    "5 Access is denied."}),
    [](const auto& info) { return std::string(info.param.name); });

// What is missing stays missing: the refusal is not said of everything.
TEST(FilesAccess, AMissingFolderIsStillNotFound) {
  TestMachine machine;
  EXPECT_EQ(SearchReported("C:\\Nowhere\\*"), "error " + std::to_string(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(Reported([] { ReadWholeFile("C:\\Nowhere\\x.txt"); }), "76 Path not found");
  EXPECT_EQ(Reported([] { MakeFolder("C:\\Nowhere\\New"); }), "76 Path not found");
}

}  // namespace
