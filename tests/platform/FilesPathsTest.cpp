/*
 * Tests how Windows paths map to host paths and back on a fresh TestMachine. A name is matched to
 * an existing entry without regard to case, and a new name keeps the case it is given. Names are
 * code-page bytes on the Windows side and UTF-8 on the host. Dots and separators are folded as
 * written, and bad forms fail with runtime numbers. A drive list in machine.ini picks the Windows
 * form of a host path, and the program folder is settable.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <functional>

#include "support/TestMachine.h"
#include "platform/files/FileIO.h"
#include "platform/machine/Machine.h"
#include "platform/files/Paths.h"
#include "platform/runtime/Failure.h"
#include "support/Failures.h"

using namespace platform;

// MakeFolder makes "Velmora", and the later write with another case and forward slashes must reach
// that folder rather than make a second one; HostPath returns the case stored on disk.
TEST(FilesPaths, OneFolderUnderTwoSpellings) {
  TestMachine machine;
  MakeFolder("C:\\Velmora");
  WriteWholeFile("c:/VELMORA/Site.HTM", "x");
  EXPECT_EQ(HostPath("C:\\velmora\\site.htm"), machine.DriveC() / "Velmora" / "Site.HTM");
  EXPECT_TRUE(std::filesystem::is_regular_file(machine.DriveC() / "Velmora" / "Site.HTM"));
  // Three entries prove the second spelling made no folder of its own.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(machine.DriveC()),
                          std::filesystem::directory_iterator()),
            3);  // MSSQL, Velmora, WINNT: no second folder
  // A new name below an existing folder keeps the case it is given.
  EXPECT_EQ(HostPath("C:\\VELMORA\\New\\File.txt"), machine.DriveC() / "Velmora" / "New" / "File.txt");
}

// The code-page byte in the name becomes its UTF-8 form on the host, and WindowsPath turns it
// back.
TEST(FilesPaths, NamesAreCodePageInsideAndUtf8OnTheHost) {
  TestMachine machine;
  WriteWholeFile("C:\\Caf\xE9.txt", "x");
  EXPECT_TRUE(std::filesystem::exists(machine.DriveC() / "Caf\xC3\xA9.txt"));
  // A spelling that differs only in case still finds the UTF-8 name, so case folding also covers
  // code-page letters outside ASCII.
  EXPECT_EQ(HostPath("C:\\CAF\xC9.TXT"), machine.DriveC() / "Caf\xC3\xA9.txt");
  EXPECT_EQ(WindowsPath(machine.DriveC() / "Caf\xC3\xA9.txt"), "C:\\Caf\xE9.txt");
  // A host name the code page cannot hold has no Windows form.
  EXPECT_EQ(FailureNumber([&] { WindowsPath(machine.DriveC() / "\xE4\xB8\xAD"); }),
            kInvalidProcedureCall);
}

TEST(FilesPaths, DotsAndSeparators) {
  TestMachine machine;
  EXPECT_EQ(HostPath("C:"), machine.DriveC());
  EXPECT_EQ(HostPath("C:\\"), machine.DriveC());
  // The ".." entries stop at the drive root: C:\WINNT, then System32, then up to C:\WINNT, up to
  // C:\, and a third ".." stays at C:\, so MSSQL lands under the root.
  EXPECT_EQ(HostPath("C:\\WINNT\\.\\System32\\..\\..\\..\\MSSQL"), machine.DriveC() / "MSSQL");
  // Doubled and mixed separators collapse, the trailing one is dropped, and each name takes the
  // case of the existing folder.
  EXPECT_EQ(HostPath("c:\\\\winnt//system32\\"), machine.DriveC() / "WINNT" / "System32");
  EXPECT_EQ(HostPath("Z:\\tmp"), std::filesystem::path("/tmp"));
  // ".." goes up the path as written, not up from where a link leads, also
  // when the host's own reading of the path names a file too.
  std::filesystem::create_directories(machine.DriveC() / "Elsewhere" / "Deep");
  // Elsewhere\MSSQL exists so that a reading that follows the link would find a real folder and
  // give a different answer.
  std::filesystem::create_directories(machine.DriveC() / "Elsewhere" / "MSSQL");
  std::filesystem::create_directory_symlink(machine.DriveC() / "Elsewhere" / "Deep",
                                            machine.DriveC() / "Link");
  EXPECT_EQ(HostPath("C:\\Link\\..\\MSSQL"), machine.DriveC() / "MSSQL");
}

TEST(FilesPaths, BadPathsFailClearly) {
  TestMachine machine;
  // A path needs a known drive letter and a root: a relative path, one without a drive, a
  // drive-relative path and a UNC path all fail as path-not-found. An embedded NUL, kept by the
  // explicit length 6, fails as an invalid call instead.
  const std::pair<std::string, int> table[] = {
      {"Q:\\x", kPathNotFound},        {"Velmora\\x", kPathNotFound},
      {"\\x", kPathNotFound},          {"C:x", kPathNotFound},
      {"\\\\server\\share", kPathNotFound}, {std::string("C:\\a\0b", 6), kInvalidProcedureCall},
  };
  // Bindings are captured by name: clang 14 cannot capture them otherwise.
  for (const auto& [path, number] : table)
    EXPECT_EQ(FailureNumber([&path = path] { HostPath(path); }), number) << path;
}

TEST(FilesPaths, WindowsPathTakesTheDriveWithTheLongestRoot) {
  TestMachine machine;
  EXPECT_EQ(WindowsPath(machine.DriveC() / "WINNT" / "System32"), "C:\\WINNT\\System32");
  EXPECT_EQ(WindowsPath(machine.DriveC()), "C:\\");
  EXPECT_EQ(WindowsPath("/usr/lib"), "Z:\\usr\\lib");
  EXPECT_EQ(WindowsPath("/"), "Z:\\");

  // Drive D is mapped onto drive_c/MSSQL, and UseFolder reloads the machine so the new section
  // takes effect.
  std::ofstream(machine.Folder() / "machine.ini", std::ios::app) << "[drives]\nD=drive_c/MSSQL\n";
  Machine::UseFolder(machine.Folder());
  // This host path lies under both C: and D:, and the drive whose root is longer wins, giving
  // D:\DATA and not C:\MSSQL\DATA.
  EXPECT_EQ(WindowsPath(machine.DriveC() / "MSSQL" / "DATA"), "D:\\DATA");
  EXPECT_EQ(HostPath("d:\\data\\master.dat"), machine.DriveC() / "MSSQL" / "DATA" / "MASTER.DAT");
}

TEST(FilesPaths, ProgramFolderIsTheExecutablesFolderUnlessSet) {
  TestMachine machine;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe");
  EXPECT_EQ(ProgramFolder(), WindowsPath(exe.parent_path()));
  // The folder is given without a trailing backslash.
  EXPECT_EQ(ProgramFolder().back() == '\\', false);

  // A trailing backslash is dropped on set, even from a drive root, which leaves "C:".
  SetProgramFolder("C:\\Kit\\");
  EXPECT_EQ(ProgramFolder(), "C:\\Kit");
  SetProgramFolder("C:\\");
  EXPECT_EQ(ProgramFolder(), "C:");
}
