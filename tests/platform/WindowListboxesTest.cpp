// The drive, directory and file lists on the machine's drives.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/TestMachine.h"
#include "platform/machine/Machine.h"
#include "platform/runtime/Failure.h"
#include "platform/window/Window.h"
#include "platform/window/scripted/ScriptedBackend.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Each test gets a fresh machine and scripted backend, then a form with one list of each kind.
// Members are initialized in declaration order, so the machine and backend exist before the form
// and its lists are made.
class ListBoxTest : public ::testing::Test {
 protected:
  TestMachine machine;
  ScriptedBackend& ui = ScriptedBackend::Install();
  Form form{"frmTest"};
  DriveListBox& drives = form.Add<DriveListBox>("Drive1");
  DirListBox& dirs = form.Add<DirListBox>("Dir1");
  FileListBox& files = form.Add<FileListBox>("File1");

  // The temporary stream is closed at the end of the statement, so the one-byte file is complete
  // before the next line reads the folder.
  void Touch(const fs::path& file) { std::ofstream(file) << "x"; }

  // Adds drive Q: on a host folder of the machine folder and reloads the machine.
  fs::path AddDriveQ() {
    fs::path root = machine.Folder() / "drive_q";
    fs::create_directories(root);
    // Appending keeps the drives machine.ini already names, and UseFolder comes after the write so
    // the new Q line is read.
    std::ofstream(machine.Folder() / "machine.ini", std::ios::app) << "Q=drive_q\n";
    Machine::UseFolder(machine.Folder());
    return root;
  }

  // Returns 0 when no Failure is thrown, so a test expecting 68 or 76 fails visibly if the action
  // succeeds; other exception types are not caught.
  static int32_t FailureNumber(const std::function<void()>& action) {
    try {
      action();
    } catch (const Failure& f) {
      return f.Number();
    }
    return 0;
  }
};

TEST_F(ListBoxTest, DriveListShowsTheMachinesDrives) {
  fs::path q = AddDriveQ();
  // Drive C is listed bare, while Q and Z carry their host folder in brackets, Q's as the
  // normalized path.
  EXPECT_EQ(drives.List(),
            (std::vector<std::string>{"c:", "q: [" + q.lexically_normal().string() + "]", "z: [/]"}));
  EXPECT_EQ(drives.Drive(), "c:");
}

TEST_F(ListBoxTest, SettingTheDriveRaisesChangeAndAnUnknownLetterFails68) {
  std::vector<std::string> changes;
  drives.onChange = [&] { changes.push_back(drives.Drive()); };
  // Three calls raise two changes: "Z" and "z: [/]" name the same drive, so only one of them
  // changes it, and Drive() then reports the whole listed entry.
  drives.SetDrive("Z");
  drives.SetDrive("z: [/]");
  drives.SetDrive("c:");
  EXPECT_EQ(changes, (std::vector<std::string>{"z: [/]", "c:"}));
  // The unknown letter and the empty string both fail with 68 and leave the drive at c:.
  EXPECT_EQ(FailureNumber([&] { drives.SetDrive("m:"); }), 68);
  EXPECT_EQ(FailureNumber([&] { drives.SetDrive(""); }), 68);
  EXPECT_EQ(drives.Drive(), "c:");
}

TEST_F(ListBoxTest, DirectoryPathTakesTheCaseOnDiskAndRaisesChange) {
  fs::create_directories(machine.DriveC() / "VelmoraSorn" / "Site");
  int changes = 0;
  dirs.onChange = [&] { ++changes; };
  struct Case { std::string given, opened; };
  // Case is taken from the disk, a trailing backslash is dropped, forward slashes and ".." are
  // resolved, and a drive list entry or ".." at the root opens the root.
  const Case cases[] = {
      {"c:\\velmorasorn\\SITE", "C:\\VelmoraSorn\\Site"},
      {"C:\\VelmoraSorn\\Site\\", "C:\\VelmoraSorn\\Site"},
      {"C:/VelmoraSorn/Site/..", "C:\\VelmoraSorn"},
      {"c:", "C:\\"},
      {"c: [drive]", "C:\\"},
      {"C:\\..", "C:\\"},
  };
  for (const Case& c : cases) {
    dirs.SetPath(c.given);
    EXPECT_EQ(dirs.Path(), c.opened) << c.given;
  }
  EXPECT_EQ(changes, 3);  // Site, VelmoraSorn, the root; repeats change nothing
}

TEST_F(ListBoxTest, DirectoryThatCannotBeOpenedFailsAndKeepsThePath) {
  Touch(machine.DriveC() / "file.txt");
  // Each failure below leaves Path at this last successful value: a missing folder, a file and a
  // relative path fail with 76, and an unknown drive with 68.
  dirs.SetPath("C:\\WINNT");
  EXPECT_EQ(FailureNumber([&] { dirs.SetPath("C:\\Missing"); }), 76);
  EXPECT_EQ(FailureNumber([&] { dirs.SetPath("C:\\file.txt"); }), 76);
  EXPECT_EQ(FailureNumber([&] { dirs.SetPath("Relative\\Folder"); }), 76);
  EXPECT_EQ(FailureNumber([&] { dirs.SetPath("m:"); }), 68);
  EXPECT_EQ(dirs.Path(), "C:\\WINNT");
}

TEST_F(ListBoxTest, UnreachableDriveChangesTheDriveListButNotTheDirectoryList) {
  fs::path q = AddDriveQ();
  fs::remove_all(q);  // a drive whose medium is gone
  std::vector<int32_t> failures;
  drives.onChange = [&] {
    try {
      // Q's folder was removed, so opening the drive fails with 68 inside the handler while the
      // drive list has already moved to q:.
      dirs.SetPath(drives.Drive());
    } catch (const Failure& f) {
      failures.push_back(f.Number());
    }
  };
  drives.SetDrive("q:");
  EXPECT_EQ(failures, std::vector<int32_t>{68});
  // Only the first two characters are compared, because the entry also carries the host folder in
  // brackets.
  EXPECT_EQ(drives.Drive().substr(0, 2), "q:");
  EXPECT_EQ(dirs.Path(), "C:\\");
}

TEST_F(ListBoxTest, SubfoldersAreTheOpenFoldersFoldersSorted) {
  fs::path site = machine.DriveC() / "Site";
  for (const char* name : {"beta", "Alpha", "gamma"}) fs::create_directories(site / name);
  // The file is there to show that Subfolders lists folders only.
  Touch(site / "index.htm");
  dirs.SetPath("C:\\Site");
  EXPECT_EQ(dirs.Subfolders(), (std::vector<std::string>{"Alpha", "beta", "gamma"}));
  dirs.SetPath("C:\\Site\\Alpha");
  EXPECT_TRUE(dirs.Subfolders().empty());
}

TEST_F(ListBoxTest, FileListMatchesItsPatternsAndLeavesOutFolders) {
  fs::path kit = machine.DriveC() / "Kit";
  fs::create_directories(kit / "folder.cfg");
  for (const char* name : {"default.cfg", "Sorn.CFG", "readme.txt", "setup.cfgx", "back.bmp"}) {
    Touch(kit / name);
  }
  // Path comes back in the disk's case, as "C:\\Kit".
  files.SetPath("c:\\kit");
  EXPECT_EQ(files.Path(), "C:\\Kit");
  struct Case { std::string pattern; std::vector<std::string> listed; };
  const Case cases[] = {
      {"*.cfg", {"default.cfg", "Sorn.CFG"}},
      {"*.cfg; *.bmp;*.CFG", {"back.bmp", "default.cfg", "Sorn.CFG"}},
      {"s*", {"setup.cfgx", "Sorn.CFG"}},
      {"????.CFG", {"Sorn.CFG"}},
      {"*.c", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    files.SetPattern(c.pattern);
    EXPECT_EQ(files.List(), c.listed) << c.pattern;
  }
}

TEST_F(ListBoxTest, NewPathOrPatternClearsTheChosenFile) {
  fs::create_directories(machine.DriveC() / "Kit");
  Touch(machine.DriveC() / "Kit" / "default.cfg");
  files.SetPath("C:\\Kit");
  files.SetFileName("default.cfg");
  files.SetPattern("*.cfg");
  EXPECT_EQ(files.FileName(), "");
  files.SetFileName("default.cfg");
  files.SetPath("C:\\");
  EXPECT_EQ(files.FileName(), "");
  // SetPath on a file fails with 76, keeps the previous path and leaves FileName cleared.
  EXPECT_EQ(FailureNumber([&] { files.SetPath("C:\\Kit\\default.cfg"); }), 76);
  EXPECT_EQ(files.Path(), "C:\\");
}

}  // namespace
