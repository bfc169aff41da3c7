// A folder in which a name was matched without regard to case is listed
// once and then kept current from the kernel's notices. These tests change
// such a folder behind the machine's back and check that the next match
// sees exactly what a fresh listing would.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/files/FileIO.h"
#include "platform/files/Paths.h"
#include "platform/files/WatchedFolders.h"
#include "support/ForkedChild.h"
#include "support/TestMachine.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Creates the file with one byte through the host's own calls, so the machine can learn of it only
// from a notice or a new listing.
void MakeHostFile(const fs::path& file) { std::ofstream(file) << "x"; }

// A match in the folder, which from then on is kept.
void Keep(const std::string& windowsFolder) { HostPath(windowsFolder + "\\keep.me"); }

}  // namespace

// Where nothing matches any more, as after "renamed away" or "removed", the expected name is the
// requested NOTES.txt, so a stale listing that still held Notes.TXT fails the row.
TEST(WatchedFolders, AMatchSeesWhatWasChangedSinceTheFolderWasKept) {
  struct Row {
    const char* change;
    std::function<void(const fs::path& site)> before;  // before the folder is kept
    std::function<void(const fs::path& site)> after;   // then, behind the machine's back
    const char* expected;                             // host name NOTES.txt leads to
  };
  const Row table[] = {
      {"made", [](const fs::path&) {},
       [](const fs::path& site) { MakeHostFile(site / "Notes.TXT"); }, "Notes.TXT"},
      {"renamed to it", [](const fs::path& site) { MakeHostFile(site / "Old.txt"); },
       [](const fs::path& site) { fs::rename(site / "Old.txt", site / "Notes.TXT"); },
       "Notes.TXT"},
      {"renamed away", [](const fs::path& site) { MakeHostFile(site / "Notes.TXT"); },
       [](const fs::path& site) { fs::rename(site / "Notes.TXT", site / "Other.txt"); }, "NOTES.txt"},
      {"removed", [](const fs::path& site) { MakeHostFile(site / "Notes.TXT"); },
       [](const fs::path& site) { fs::remove(site / "Notes.TXT"); }, "NOTES.txt"},
      {"a folder made", [](const fs::path&) {},
       [](const fs::path& site) { fs::create_directory(site / "notes.TXT"); }, "notes.TXT"},
      {"the folder replaced", [](const fs::path& site) { MakeHostFile(site / "Notes.old"); },
       [](const fs::path& site) {
         // notes.Txt exists only in the new folder, so a match still served from the old folder's
         // listing would give NOTES.txt.
         fs::remove_all(site);
         fs::create_directory(site);
         MakeHostFile(site / "notes.Txt");
       },
       "notes.Txt"},
  };
  for (const Row& row : table) {
    TestMachine machine;
    const fs::path site = machine.DriveC() / "Site";
    fs::create_directory(site);
    row.before(site);
    // Kept between the two steps: what before() made is in the first listing, and what after()
    // does reaches the match only through notices.
    Keep("C:\\Site");
    row.after(site);
    EXPECT_EQ(HostPath("C:\\Site\\NOTES.txt"), site / row.expected) << row.change;
  }
}

TEST(WatchedFolders, AForkedChildTakesNoNoticeFromItsParent) {
  TestMachine machine;
  const fs::path site = machine.DriveC() / "Site";
  fs::create_directory(site);
  Keep("C:\\Site");
  MakeHostFile(site / "Notes.TXT");  // told to the parent's queue
  // The child matches in the same folder, which reads notices.
  EXPECT_EQ(RunInForkedChild([] {
              // The child reports a miss by throwing; the expected 0 means its match found
              // Notes.TXT.
              if (HostPath("C:\\Site\\notes.txt").filename() != "Notes.TXT") throw 1;
            }),
            0);
  // After the child has matched, the parent still finds Notes.TXT.
  EXPECT_EQ(HostPath("C:\\Site\\NOTES.TXT"), site / "Notes.TXT");
}

TEST(WatchedFolders, NoticesLostToAFullQueueListTheFolderAgain) {
  int queueLength = 0;
  // A failed read leaves 0 and the test skips, as it does when the limit would make the loop too
  // long.
  std::ifstream("/proc/sys/fs/inotify/max_queued_events") >> queueLength;
  if (queueLength <= 0 || queueLength > 100000) GTEST_SKIP() << "queue of " << queueLength;
  TestMachine machine;
  const fs::path site = machine.DriveC() / "Site";
  fs::create_directory(site);
  Keep("C:\\Site");
  // queueLength + 1 creations: at a limit of 16384, 16385 notices, one more than the queue holds,
  // so it overflows before Notes.TXT is made.
  for (int i = 0; i <= queueLength; ++i) {
    const std::string name = (site / ("f" + std::to_string(i))).string();
    ::close(::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
  }
  MakeHostFile(site / "Notes.TXT");  // its notice no longer fits
  // Found only if the lost notices made the folder be listed again.
  EXPECT_EQ(HostPath("C:\\Site\\notes.txt"), site / "Notes.TXT");
}

TEST(WatchedFolders, FoldersBeyondTheMostKeptAreListedAgain) {
  TestMachine machine;
  const size_t folders = hostnames::kMostWatchedFolders + 4;
  for (size_t i = 0; i < folders; ++i) {
    fs::create_directory(machine.DriveC() / ("F" + std::to_string(i)));
    Keep("C:\\F" + std::to_string(i));
  }
  // The first and the last folder made must both see a file made after they were kept, whichever
  // of them is no longer kept.
  for (size_t i : {size_t{0}, folders - 1}) {
    const fs::path folder = machine.DriveC() / ("F" + std::to_string(i));
    MakeHostFile(folder / "Notes.TXT");
    EXPECT_EQ(HostPath("C:\\F" + std::to_string(i) + "\\notes.txt"), folder / "Notes.TXT") << i;
  }
}

TEST(WatchedFolders, FoldersBeyondTheNamesKeptAreListedAgain) {
  TestMachine machine;
  // The first two folders hold more names together than are kept; the third holds one more alone.
  const size_t sizes[] = {hostnames::kMostKeptNames / 2 + 1, hostnames::kMostKeptNames / 2 + 1,
                          hostnames::kMostKeptNames + 1};
  for (size_t f = 0; f < std::size(sizes); ++f) {
    const fs::path folder = machine.DriveC() / ("F" + std::to_string(f));
    fs::create_directory(folder);
    for (size_t i = 0; i < sizes[f]; ++i) {
      const std::string name = (folder / ("f" + std::to_string(i))).string();
      ::close(::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    }
    Keep("C:\\F" + std::to_string(f));
  }
  for (size_t f = 0; f < std::size(sizes); ++f) {
    const fs::path folder = machine.DriveC() / ("F" + std::to_string(f));
    // f1 is removed after keeping: F1 must come back in the requested case, while F2 still finds
    // f2.
    MakeHostFile(folder / "Notes.TXT");
    fs::remove(folder / "f1");
    EXPECT_EQ(HostPath("C:\\F" + std::to_string(f) + "\\notes.txt"), folder / "Notes.TXT") << f;
    EXPECT_EQ(HostPath("C:\\F" + std::to_string(f) + "\\F1"), folder / "F1") << f;
    EXPECT_EQ(HostPath("C:\\F" + std::to_string(f) + "\\F2"), folder / "f2") << f;
  }
}
