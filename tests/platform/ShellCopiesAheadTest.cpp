// Copies announced to the shell are written ahead on threads of their own;
// what the shell then gives a name must be the copy it would have made
// itself at that moment, whatever changed in between.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/FileIO.h"
#include "platform/files/UnnamedFile.h"
#include "platform/shellcopy/CopiesAhead.h"
#include "platform/window/scripted/ScriptedBackend.h"
#include "support/BoundedWait.h"
#include "support/OnSmallDisk.h"
#include "support/ShellCopy.h"
#include "support/TestMachine.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr FILEOP_FLAGS kDeployFlags = FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR;

void PutHostFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Each file's own bytes, so that a copy given the wrong name shows.
std::string BytesOf(const std::string& name) {
  std::string bytes;
  while (bytes.size() < 5000) bytes += name + ";";
  return bytes;
}

int Copy(const std::string& from, const std::string& to) {
  return ShellCopyWithOutputs(from, to, kDeployFlags).returned;
}

struct Site {
  std::vector<std::string> names;  // below C:\Kit\Site
  std::vector<platform::CopiesAhead::Copy> Copies() const {
    std::vector<platform::CopiesAhead::Copy> copies;
    for (const std::string& name : names)
      copies.push_back({"C:\\Kit\\Site\\" + name, "C:\\Velmora\\" + name});
    return copies;
  }
};

fs::path HostOf(const TestMachine& machine, std::string windowsPath) {
  for (char& c : windowsPath)
    if (c == '\\') c = '/';
  return machine.DriveC() / windowsPath.substr(3);
}

// Long enough for the writers to have written the copies announced: the
// cases below then change what was written ahead, not what was not.
void LetTheWritersWrite() { std::this_thread::sleep_for(300ms); }

}  // namespace

TEST(ShellCopiesAhead, ATreeCopiedInAnyOrderHasEveryFileUnderItsOwnName) {
  TestMachine machine;
  auto& screen = platform::ScriptedBackend::Install();
  Site site;
  for (const char* folder : {"", "Pages\\", "Pages\\Deep\\", "Data\\"}) {
    for (int i = 0; i < 12; ++i)
      site.names.push_back(std::string(folder) + "file" + std::to_string(i) + ".htm");
  }
  for (const std::string& name : site.names)
    PutHostFile(HostOf(machine, "C:\\Kit\\Site\\" + name), BytesOf(name));
  const fs::path odd = HostOf(machine, "C:\\Kit\\Site\\Pages\\file3.htm");
  ::chmod(odd.c_str(), 0751);
  const timespec times[2] = {{1000000000, 0}, {1234567890, 500000000}};
  ::utimensat(AT_FDCWD, odd.c_str(), times, 0);

  struct Order {
    const char* name;
    bool reversed;
  };
  for (Order order : {Order{"as announced", false}, Order{"the other way round", true}}) {
    SCOPED_TRACE(order.name);
    fs::remove_all(machine.DriveC() / "Velmora");
    platform::CopiesAhead ahead(site.Copies());
    std::vector<platform::CopiesAhead::Copy> asked = site.Copies();
    if (order.reversed) std::reverse(asked.begin(), asked.end());
    for (const auto& copy : asked) EXPECT_EQ(Copy(copy.from, copy.to), 0) << copy.to;

    for (const std::string& name : site.names)
      EXPECT_EQ(platform::ReadWholeFile("C:\\Velmora\\" + name), BytesOf(name)) << name;
    struct stat st;
    ASSERT_EQ(::stat(HostOf(machine, "C:\\Velmora\\Pages\\file3.htm").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0751u);
    EXPECT_EQ(st.st_mtim.tv_sec, 1234567890);
    EXPECT_EQ(st.st_mtim.tv_nsec, 500000000);
    size_t entries = 0;
    for (const auto& entry : fs::recursive_directory_iterator(machine.DriveC() / "Velmora"))
      entries += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(entries, site.names.size());
  }
  EXPECT_TRUE(screen.MessageBoxes().empty());
}

// The source of the second copy changes after it was written ahead and
// before the shell is asked for it: the shell copies what is there then.
TEST(ShellCopiesAhead, ASourceChangedAfterItWasWrittenAheadIsCopiedAsItIsWhenAskedFor) {
  struct Change {
    const char* name;
    void (*apply)(const fs::path& source);
    std::string expected;
    mode_t mode;
  };
  const Change changes[] = {
      {"rewritten in place, the same size",
       [](const fs::path& source) {
         std::fstream(source, std::ios::binary | std::ios::in | std::ios::out) << "NEW!";
       },
       "NEW!" + BytesOf("b.htm").substr(4), 0644},
      {"replaced by another file of the same size and times",
       [](const fs::path& source) {
         const fs::path other = source.parent_path() / "other";
         PutHostFile(other, std::string(BytesOf("b.htm").size(), 'o'));
         struct stat st;
         ::stat(source.c_str(), &st);
         const timespec times[2] = {st.st_atim, st.st_mtim};
         ::utimensat(AT_FDCWD, other.c_str(), times, 0);
         ::rename(other.c_str(), source.c_str());
       },
       std::string(BytesOf("b.htm").size(), 'o'), 0644},
      {"given another mode",
       [](const fs::path& source) { ::chmod(source.c_str(), 0600); }, BytesOf("b.htm"), 0600},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    TestMachine machine;
    platform::ScriptedBackend::Install();
    Site site{{"a.htm", "b.htm"}};
    for (const std::string& name : site.names)
      PutHostFile(HostOf(machine, "C:\\Kit\\Site\\" + name), BytesOf(name));
    ::chmod(HostOf(machine, "C:\\Kit\\Site\\b.htm").c_str(), 0644);
    platform::CopiesAhead ahead(site.Copies());

    EXPECT_EQ(Copy("C:\\Kit\\Site\\a.htm", "C:\\Velmora\\a.htm"), 0);
    LetTheWritersWrite();
    change.apply(HostOf(machine, "C:\\Kit\\Site\\b.htm"));
    EXPECT_EQ(Copy("C:\\Kit\\Site\\b.htm", "C:\\Velmora\\b.htm"), 0);

    EXPECT_EQ(platform::ReadWholeFile("C:\\Velmora\\b.htm"), change.expected);
    struct stat st;
    ASSERT_EQ(::stat(HostOf(machine, "C:\\Velmora\\b.htm").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, change.mode);
  }
}

// A name the destination takes meanwhile, in another letter case, is the
// destination: it is replaced, and no second file appears beside it.
TEST(ShellCopiesAhead, ADestinationMadeMeanwhileInAnotherCaseIsReplacedNotJoined) {
  TestMachine machine;
  platform::ScriptedBackend::Install();
  Site site{{"a.htm", "b.htm"}};
  for (const std::string& name : site.names)
    PutHostFile(HostOf(machine, "C:\\Kit\\Site\\" + name), BytesOf(name));
  platform::CopiesAhead ahead(site.Copies());

  EXPECT_EQ(Copy("C:\\Kit\\Site\\a.htm", "C:\\Velmora\\a.htm"), 0);
  LetTheWritersWrite();
  PutHostFile(HostOf(machine, "C:\\Velmora\\B.HTM"), "someone else's");
  EXPECT_EQ(Copy("C:\\Kit\\Site\\b.htm", "C:\\Velmora\\b.htm"), 0);

  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(machine.DriveC() / "Velmora"))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"B.HTM", "a.htm"}));
  EXPECT_EQ(platform::ReadWholeFile("C:\\Velmora\\B.HTM"), BytesOf("b.htm"));
}

// A copy written ahead stands for the very file it was read from, in the
// folder it was made in: a file of the same size, mode and times that is
// another file (another inode, another device) is not it, nor is a change
// of any of those.
TEST(ShellCopiesAhead, ACopyWrittenAheadFitsOnlyTheFileItWasReadAsItWasRead) {
  TestMachine machine;
  const fs::path folder = machine.DriveC() / "Velmora";
  const fs::path source = HostOf(machine, "C:\\Kit\\Site\\a.htm");
  PutHostFile(source, BytesOf("a.htm"));
  fs::create_directories(folder);
  struct stat read;
  ASSERT_EQ(::stat(source.c_str(), &read), 0);
  platform::temporaries::UnnamedFile file(folder);
  ASSERT_TRUE(file.Made());
  const platform::copiesahead::Written written{std::move(file), read, folder};

  const struct {
    const char* name;
    void (*change)(struct stat&);
    bool fits;
  } kSources[] = {
      {"the same file, unchanged", [](struct stat&) {}, true},
      {"another inode", [](struct stat& st) { ++st.st_ino; }, false},
      {"another device", [](struct stat& st) { ++st.st_dev; }, false},
      {"another size", [](struct stat& st) { ++st.st_size; }, false},
      {"another mode", [](struct stat& st) { st.st_mode ^= S_IXUSR; }, false},
      {"another modification time", [](struct stat& st) { ++st.st_mtim.tv_nsec; }, false},
      {"another change time", [](struct stat& st) { ++st.st_ctim.tv_nsec; }, false},
  };
  for (const auto& c : kSources) {
    struct stat now = read;
    c.change(now);
    EXPECT_EQ(platform::copiesahead::StillFits(written, now, folder), c.fits) << c.name;
  }
  EXPECT_FALSE(platform::copiesahead::StillFits(written, read, folder / "Other"));
}

// A file the shell copies itself (its destination is there already, so
// none was written ahead) has the disk as it would without copies written
// ahead: those are freed first. On a small disk that the copies written
// ahead nearly fill, the shell's own copy then still finds its room.
TEST(ShellCopiesAhead, TheShellsOwnCopyFindsTheRoomOfTheCopiesWrittenAhead) {
  TestMachine machine;
  platform::ScriptedBackend::Install();
  constexpr size_t kDisk = 512 * 1024;
  const std::string oldA(200 * 1024, 'o');  // the installed a.htm, replaced
  const std::string newA(100 * 1024, 'a');  // more than is left beside the copies ahead
  Site site{{"x.htm", "a.htm", "b.htm", "c.htm"}};
  PutHostFile(HostOf(machine, "C:\\Kit\\Site\\x.htm"), std::string(4 * 1024, 'x'));
  PutHostFile(HostOf(machine, "C:\\Kit\\Site\\a.htm"), newA);
  for (const char* name : {"b.htm", "c.htm"})
    PutHostFile(HostOf(machine, std::string("C:\\Kit\\Site\\") + name),
                std::string(140 * 1024, name[0]));
  const fs::path small = machine.DriveC() / "Velmora";

  const std::string outcome = OutcomeOnSmallDisk(small, kDisk, [&] {
    PutHostFile(small / "a.htm", oldA);
    platform::CopiesAhead ahead(site.Copies());
    if (Copy("C:\\Kit\\Site\\x.htm", "C:\\Velmora\\x.htm") != 0) return std::string("x failed");
    // x, the old a.htm, b and c written ahead: all but 28 KB of the disk.
    const auto used = [&] {
      struct statvfs disk;
      if (::statvfs(small.c_str(), &disk) != 0) return size_t{0};
      return static_cast<size_t>((disk.f_blocks - disk.f_bfree) * disk.f_frsize);
    };
    const size_t aheadBytes = (4 + 200 + 2 * 140) * 1024;
    const ::testing::AssertionResult written =
        WaitUntil("b.htm and c.htm to be written ahead", [&] { return used() >= aheadBytes; },
                  std::chrono::seconds(30));
    if (!written) return std::string(written.message());
    const int error = Copy("C:\\Kit\\Site\\a.htm", "C:\\Velmora\\a.htm");
    const bool whole = platform::ReadWholeFile("C:\\Velmora\\a.htm") == newA;
    return "a.htm: error " + std::to_string(error) + (whole ? ", the new bytes" : ", not the new bytes");
  });

  if (outcome == kNoSmallDisk) GTEST_SKIP() << "the host lets no test mount a small disk";
  EXPECT_EQ(outcome, "a.htm: error 0, the new bytes");
}
