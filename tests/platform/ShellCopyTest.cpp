#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files/FileIO.h"
#include "platform/shellcopy/ShellFileOperation.h"
#include "platform/files/TestPoints.h"
#include "platform/window/scripted/ScriptedBackend.h"
#include "support/ForkedChild.h"
#include "support/LockedEntries.h"
#include "support/ShellCopy.h"
#include "support/TestMachine.h"

namespace {

void PutHostFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

ShellCopyOutcome Copy(const std::string& from, const std::string& to, FILEOP_FLAGS flags) {
  return ShellCopyWithOutputs(from, to, flags);
}

// What the call gives back in each case: its result, fAnyOperationsAborted
// set only when the user declined, and hNameMappings untouched (no
// FOF_WANTMAPPINGHANDLE is given).
ShellCopyOutcome Copied() { return {0, FALSE, kMappingsUnset}; }
ShellCopyOutcome Failed(DWORD error) { return {static_cast<int>(error), FALSE, kMappingsUnset}; }
ShellCopyOutcome Declined() { return {static_cast<int>(ERROR_CANCELLED), TRUE, kMappingsUnset}; }

constexpr FILEOP_FLAGS kDeployFlags = FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR;

std::vector<std::string> EntriesOf(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  return names;
}

bool NothingBeside(const std::filesystem::path& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename().string().find(".velmora") != std::string::npos) return false;
  return true;
}

}  // namespace

TEST(FilesShellCopy, CopiesIntoNewFoldersKeepingAttributesAndTime) {
  TestMachine machine;
  auto& screen = platform::ScriptedBackend::Install();
  const auto source = machine.DriveC() / "Kit" / "Site" / "page.htm";
  PutHostFile(source, std::string(300000, 'v'));
  const timespec times[2] = {{1000000000, 0}, {1234567890, 500000000}};
  ::utimensat(AT_FDCWD, source.c_str(), times, 0);
  platform::SetFileAttributes("C:\\Kit\\Site\\page.htm", FILE_ATTRIBUTE_READONLY);
  const bool xattrs = ::setxattr(source.c_str(), "user.DOSATTRIB", "0x2", 4, 0) == 0;

  EXPECT_EQ(Copy("C:\\Kit\\Site\\page.htm", "C:\\Velmora\\Site\\Deep\\page.htm", kDeployFlags),
            Copied());

  const auto copied = machine.DriveC() / "Velmora" / "Site" / "Deep" / "page.htm";
  EXPECT_EQ(platform::ReadWholeFile("C:\\Velmora\\Site\\Deep\\page.htm"), std::string(300000, 'v'));
  struct stat st;
  ASSERT_EQ(::stat(copied.c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, 1234567890);
  EXPECT_EQ(st.st_mtim.tv_nsec, 500000000);
  EXPECT_EQ(platform::GetFileAttributes("C:\\Velmora\\Site\\Deep\\page.htm"),
            FILE_ATTRIBUTE_READONLY | (xattrs ? FILE_ATTRIBUTE_HIDDEN : 0));
  EXPECT_TRUE(NothingBeside(copied.parent_path()));
  EXPECT_TRUE(screen.MessageBoxes().empty());
}

TEST(FilesShellCopy, OverwritesAReadOnlyDestinationWithoutAsking) {
  TestMachine machine;
  auto& screen = platform::ScriptedBackend::Install();
  PutHostFile(machine.DriveC() / "new.txt", "new");
  PutHostFile(machine.DriveC() / "Dest" / "old.txt", "old and longer");
  platform::SetFileAttributes("C:\\Dest\\old.txt", FILE_ATTRIBUTE_READONLY);

  EXPECT_EQ(Copy("C:\\new.txt", "C:\\dest\\OLD.TXT", kDeployFlags), Copied());
  EXPECT_EQ(platform::ReadWholeFile("C:\\Dest\\old.txt"), "new");
  EXPECT_EQ(platform::GetFileAttributes("C:\\Dest\\old.txt"), FILE_ATTRIBUTE_NORMAL);
  EXPECT_TRUE(screen.MessageBoxes().empty());
}

// The temporary file beside the destination has a short name of its own,
// so a name of the longest length is copied; where the folder refuses new
// entries, an existing destination is written in place.
TEST(FilesShellCopy, CopiesALongestNameAndIntoAFolderThatRefusesNewEntries) {
  TestMachine machine;
  auto& screen = platform::ScriptedBackend::Install();
  const std::string name(240, 'n');
  PutHostFile(machine.DriveC() / "Kit" / name, "long");
  EXPECT_EQ(Copy("C:\\Kit\\" + name, "C:\\Dest\\" + name, kDeployFlags), Copied());
  EXPECT_EQ(platform::ReadWholeFile("C:\\Dest\\" + name), "long");

  PutHostFile(machine.DriveC() / "Kit" / "new.htm", "new");
  PutHostFile(machine.DriveC() / "Locked" / "old.htm", "old and longer");
  platform::SetFileAttributes("C:\\Locked\\old.htm", FILE_ATTRIBUTE_READONLY);
  if (!LockFolder(machine.DriveC() / "Locked", true)) GTEST_SKIP() << "cannot lock a folder";
  const ShellCopyOutcome inPlace = Copy("C:\\Kit\\new.htm", "C:\\Locked\\old.htm", kDeployFlags);
  const ShellCopyOutcome newEntry = Copy("C:\\Kit\\new.htm", "C:\\Locked\\other.htm", kDeployFlags);
  LockFolder(machine.DriveC() / "Locked", false);
  EXPECT_EQ(inPlace, Copied());
  EXPECT_EQ(platform::ReadWholeFile("C:\\Locked\\old.htm"), "new");
  EXPECT_EQ(newEntry, Failed(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(NothingBeside(machine.DriveC() / "Dest"));
  ASSERT_EQ(screen.MessageBoxes().size(), 1u);
  EXPECT_EQ(screen.MessageBoxes()[0].text, "Cannot copy new.htm: Access is denied.");
}

TEST(FilesShellCopy, AFailureReturnsNonZeroShowsTheShellBoxAndLeavesTheDestination) {
  TestMachine machine;
  auto& screen = platform::ScriptedBackend::Install();
  PutHostFile(machine.DriveC() / "Dest" / "x.htm", "intact");

  EXPECT_EQ(Copy("C:\\Kit\\x.htm", "C:\\Dest\\x.htm", kDeployFlags),
            Failed(ERROR_FILE_NOT_FOUND));
  ASSERT_EQ(screen.MessageBoxes().size(), 1u);
  EXPECT_EQ(screen.MessageBoxes()[0].title, "Error Copying File");
  EXPECT_EQ(screen.MessageBoxes()[0].text,
            "Cannot copy x.htm: The system cannot find the file specified.");
  EXPECT_EQ(screen.MessageBoxes()[0].buttons, platform::MB_OKCANCEL | platform::MB_ICONERROR);

  // A folder is no file to copy; FOF_NOERRORUI keeps the box away.
  EXPECT_EQ(Copy("C:\\WINNT", "C:\\Dest\\x.htm", kDeployFlags | FOF_NOERRORUI),
            Failed(ERROR_ACCESS_DENIED));
  EXPECT_EQ(Copy("Q:\\x.htm", "C:\\Dest\\x.htm", kDeployFlags | FOF_NOERRORUI),
            Failed(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(screen.MessageBoxes().size(), 1u);
  EXPECT_EQ(platform::ReadWholeFile("C:\\Dest\\x.htm"), "intact");
  EXPECT_TRUE(NothingBeside(machine.DriveC() / "Dest"));
}

// Cancel in the error box stops the copying, reported as Windows reports a
// stop: ERROR_CANCELLED, with fAnyOperationsAborted set.
TEST(FilesShellCopy, CancelInTheErrorBoxReportsTheOperationAborted) {
  TestMachine machine;
  auto& screen = platform::ScriptedBackend::Install();
  screen.QueueAnswer(platform::IDCANCEL);
  EXPECT_EQ(Copy("C:\\Kit\\x.htm", "C:\\Dest\\x.htm", kDeployFlags), Declined());
  EXPECT_EQ(Copy("C:\\Kit\\x.htm", "C:\\Dest\\x.htm", kDeployFlags),
            Failed(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(screen.MessageBoxes().size(), 2u);
}

// A folder that the copy may not make is refused access, and its box says
// so: not that the path was not found.
TEST(FilesShellCopy, AFolderThatMayNotBeMadeIsAccessDenied) {
  TestMachine machine;
  auto& screen = platform::ScriptedBackend::Install();
  PutHostFile(machine.DriveC() / "Kit" / "page.htm", "page");
  const auto locked = machine.DriveC() / "Locked";
  std::filesystem::create_directories(locked);
  if (!LockFolder(locked, true)) GTEST_SKIP() << "cannot lock a folder";
  const ShellCopyOutcome result =
      Copy("C:\\Kit\\page.htm", "C:\\Locked\\Sub\\page.htm", kDeployFlags);
  LockFolder(locked, false);

  EXPECT_EQ(result, Failed(ERROR_ACCESS_DENIED));
  ASSERT_EQ(screen.MessageBoxes().size(), 1u);
  EXPECT_EQ(screen.MessageBoxes()[0].text, "Cannot copy page.htm: Access is denied.");
}

TEST(FilesShellCopy, AsksBeforeReplacingUnlessToldNotTo) {
  TestMachine machine;
  auto& screen = platform::ScriptedBackend::Install();
  PutHostFile(machine.DriveC() / "a.txt", "new");
  PutHostFile(machine.DriveC() / "b.txt", "old");
  screen.QueueAnswer(platform::IDNO);
  EXPECT_EQ(Copy("C:\\a.txt", "C:\\b.txt", 0), Declined());
  ASSERT_EQ(screen.MessageBoxes().size(), 1u);
  EXPECT_EQ(screen.MessageBoxes()[0].title, "Confirm File Replace");
  EXPECT_EQ(platform::ReadWholeFile("C:\\b.txt"), "old");
}

// A new file gets its name only once it is whole: a copy killed just before
// leaves no entry at all in the folder, not even a temporary one, in a
// folder that was there as in one that the copy made.
TEST(FilesShellCopy, ACopyKilledBeforeItsFileIsNamedLeavesTheFolderEmpty) {
  struct Case {
    const char* destination;
    const char* hostFolder;  // below drive C:
  };
  for (Case c : {Case{"C:\\Dest\\page.htm", "Dest"},
                 Case{"C:\\Dest\\New\\Deeper\\page.htm", "Dest/New/Deeper"}}) {
    SCOPED_TRACE(c.destination);
    TestMachine machine;
    platform::ScriptedBackend::Install();
    PutHostFile(machine.DriveC() / "Kit" / "page.htm", std::string(100000, 'k'));
    std::filesystem::create_directories(machine.DriveC() / "Dest");

    const int ended = RunInForkedChild([&] {
      platform::testpoints::onCopyWritten = [] { ::raise(SIGKILL); };
      Copy("C:\\Kit\\page.htm", c.destination, kDeployFlags);
    });

    EXPECT_EQ(ended, 128 + SIGKILL);
    EXPECT_EQ(EntriesOf(machine.DriveC() / c.hostFolder), std::vector<std::string>{});
  }
}

// A file that takes the destination's name while the copy is written is
// replaced by the copy, as an older one would be.
TEST(FilesShellCopy, ReplacesAFileThatTookTheNameWhileTheCopyWasWritten) {
  TestMachine machine;
  auto& screen = platform::ScriptedBackend::Install();
  PutHostFile(machine.DriveC() / "Kit" / "page.htm", "copied");
  const auto destination = machine.DriveC() / "Dest" / "page.htm";
  std::filesystem::create_directories(destination.parent_path());
  bool appeared = false;
  platform::testpoints::onCopyWritten = [&] {
    if (!appeared) PutHostFile(destination, "appeared meanwhile");
    appeared = true;
  };

  const ShellCopyOutcome result = Copy("C:\\Kit\\page.htm", "C:\\Dest\\page.htm", kDeployFlags);
  platform::testpoints::onCopyWritten = nullptr;

  EXPECT_EQ(result, Copied());
  EXPECT_TRUE(appeared);
  EXPECT_EQ(platform::ReadWholeFile("C:\\Dest\\page.htm"), "copied");
  EXPECT_EQ(EntriesOf(destination.parent_path()), std::vector<std::string>{"page.htm"});
  EXPECT_TRUE(screen.MessageBoxes().empty());
}

// A run killed while it wrote beside leaves its temporary file; a copy of a
// new file into that folder removes it, as any write there does.
TEST(FilesShellCopy, ANewFileCopiedIntoAFolderRemovesWhatADeadRunLeftThere) {
  TestMachine machine;
  platform::ScriptedBackend::Install();
  PutHostFile(machine.DriveC() / "Kit" / "page.htm", "copied");
  PutHostFile(machine.DriveC() / "Dest" / ".velmora-a1B2c3.tmp", "half");

  EXPECT_EQ(Copy("C:\\Kit\\page.htm", "C:\\Dest\\page.htm", kDeployFlags), Copied());
  EXPECT_EQ(EntriesOf(machine.DriveC() / "Dest"), std::vector<std::string>{"page.htm"});
}

// The shell refuses to copy a file onto itself, by whatever name the
// destination gives it (another letter case, a second link, its folder),
// and touches nothing: also where the folder takes no new entry and the
// copy would otherwise be written in place.
TEST(FilesShellCopy, AFileCopiedOntoItselfIsRefusedWithTheShellsBoxAndKeepsItsBytes) {
  TestMachine machine;
  auto& screen = platform::ScriptedBackend::Install();
  const auto kit = machine.DriveC() / "Kit";
  PutHostFile(kit / "page.htm", "the kit's bytes");
  std::filesystem::create_hard_link(kit / "page.htm", kit / "second.htm");
  const char* const destinations[] = {"C:\\Kit\\page.htm", "c:\\KIT\\PAGE.HTM",
                                      "C:\\Kit\\second.htm", "C:\\kit"};
  for (const bool locked : {false, true}) {
    if (locked && !LockFolder(kit, true)) GTEST_SKIP() << "cannot lock a folder";
    for (const char* destination : destinations)
      EXPECT_EQ(Copy("C:\\Kit\\page.htm", destination, kDeployFlags), Failed(DE_SAMEFILE))
          << destination << (locked ? ", folder locked" : "");
    if (locked) LockFolder(kit, false);
  }

  EXPECT_EQ(platform::ReadWholeFile("C:\\Kit\\page.htm"), "the kit's bytes");
  ASSERT_EQ(screen.MessageBoxes().size(), 8u);
  for (const auto& box : screen.MessageBoxes()) {
    EXPECT_EQ(box.title, "Error Copying File");
    EXPECT_EQ(box.text,
              "Cannot copy page.htm: The source and destination file names are the same.");
  }
  std::vector<std::string> entries = EntriesOf(kit);
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, (std::vector<std::string>{"page.htm", "second.htm"}));
}
