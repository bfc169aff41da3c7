/*
 * Tests the file layer that maps Windows-style drive paths onto a host folder of a test machine.
 * It covers line reading, whole-file reads and writes, deletion, length, folders and attributes.
 * Each test builds a fresh TestMachine, acts through the platform calls using paths in varying
 * case, then checks the results both through those calls and directly on the host files. Failures
 * are checked as runtime error numbers captured by FailureNumber. Attributes are split across two
 * host stores: read-only is the owner write permission, while hidden, system and archive sit in a
 * user extended attribute, so one test skips on hosts that keep none.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/xattr.h>

#include <fstream>
#include <functional>
#include <vector>

#include "platform/files/FileIO.h"
#include "platform/runtime/Failure.h"
#include "platform/win32/Types.h"
#include "support/TestMachine.h"
#include "support/Failures.h"

using namespace platform;

namespace {

// Writes bytes straight to the host, bypassing the file layer, so a test can seed a file the layer
// must then find. Parent folders are created first, and binary mode keeps CR and LF bytes as
// given.
void PutHostFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Round-trips bytes through the fixed file C:\lines.txt and a LineReader, so each call replaces
// the previous content. After ReadLine returns false the reader must also report AtEnd.
std::vector<std::string> LinesOf(const std::string& bytes) {
  WriteWholeFile("C:\\lines.txt", bytes);
  LineReader reader("C:\\lines.txt");
  std::vector<std::string> lines;
  std::string line;
  while (reader.ReadLine(line)) lines.push_back(line);
  EXPECT_TRUE(reader.AtEnd());
  return lines;
}

// Probes whether the host accepts user extended attributes by setting and then removing a
// throwaway one. Both calls must return 0, so a successful probe leaves nothing behind.
bool HostKeepsXattrs(const std::filesystem::path& file) {
  return ::setxattr(file.c_str(), "user.velmora-probe", "1", 1, 0) == 0 &&
         ::removexattr(file.c_str(), "user.velmora-probe") == 0;
}

using Lines = std::vector<std::string>;

}  // namespace

TEST(FilesLineReader, ALineEndsAtCrOrCrLfAndALoneLfIsOrdinary) {
  TestMachine machine;
  EXPECT_EQ(LinesOf("a\r\nb\rc"), (Lines{"a", "b", "c"}));
  // A lone LF stays inside the line, so "a\nb\r\n" yields the single line "a\nb", and the final
  // terminator adds no empty line.
  EXPECT_EQ(LinesOf("a\nb\r\n"), (Lines{"a\nb"}));
  EXPECT_EQ(LinesOf("\r\n\r\n"), (Lines{"", ""}));
  // "\r\r\n" is a CR followed by a CRLF, so it yields two empty lines: CRLF counts as one
  // terminator, not as a CR plus a line that starts with LF.
  EXPECT_EQ(LinesOf("\r\r\n"), (Lines{"", ""}));
  EXPECT_EQ(LinesOf(""), Lines{});
  // The string is built with an explicit length of 4 so the NUL byte survives, and the line comes
  // back with its NUL intact.
  EXPECT_EQ(LinesOf(std::string("x\0y\r", 4)), (Lines{std::string("x\0y", 3)}));
}

TEST(FilesLineReader, OpeningFailsAsTheRuntimeDoes) {
  TestMachine machine;
  EXPECT_EQ(FailureNumber([] { LineReader r("C:\\missing.txt"); }), kFileNotFound);
  EXPECT_EQ(FailureNumber([] { LineReader r("C:\\NoFolder\\x.txt"); }), kPathNotFound);
  // Opening a folder as a file is an access error, not a not-found error.
  EXPECT_EQ(FailureNumber([] { LineReader r("C:\\WINNT"); }), kPathFileAccessError);
  // An unknown drive letter reports path-not-found, the same as a missing folder.
  EXPECT_EQ(FailureNumber([] { ReadWholeFile("Q:\\x.txt"); }), kPathNotFound);
}

TEST(FilesWholeFile, WriteReplacesTheFileWholeAndLeavesNothingBeside) {
  TestMachine machine;
  const std::string bytes("\x80\r\n\0\xFF", 5);
  WriteWholeFile("C:\\data.bin", "an older and longer content");
  // The same file named in other case is replaced whole, and the length of 5 below shows the
  // longer old content was dropped.
  WriteWholeFile("C:\\DATA.BIN", bytes);
  EXPECT_EQ(ReadWholeFile("c:\\data.bin"), bytes);
  EXPECT_EQ(FileLength("C:\\data.bin"), 5);
  // After the writes no entry on drive C may carry the marker in its name, so any side file used
  // while replacing must be gone.
  for (const auto& entry : std::filesystem::directory_iterator(machine.DriveC()))
    EXPECT_EQ(entry.path().filename().string().find(".velmora"), std::string::npos) << entry.path();

  EXPECT_EQ(FailureNumber([] { WriteWholeFile("C:\\NoFolder\\x.txt", "x"); }), kPathNotFound);
  EXPECT_EQ(FailureNumber([] { WriteWholeFile("C:\\WINNT", "x"); }), kPathFileAccessError);
}

TEST(FilesWholeFile, AReadOnlyFileIsNeitherWrittenNorDeleted) {
  TestMachine machine;
  WriteWholeFile("C:\\ro.txt", "kept");
  SetFileAttributes("C:\\ro.txt", FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(FailureNumber([] { WriteWholeFile("C:\\ro.txt", "lost"); }), kPathFileAccessError);
  // Deleting a read-only file fails with the same access error as writing to it, and the content
  // stays "kept".
  EXPECT_EQ(FailureNumber([] { DeleteFile("C:\\ro.txt"); }), kPathFileAccessError);
  EXPECT_EQ(ReadWholeFile("C:\\ro.txt"), "kept");
  SetFileAttributes("C:\\ro.txt", FILE_ATTRIBUTE_NORMAL);
  WriteWholeFile("C:\\ro.txt", "changed");
  EXPECT_EQ(ReadWholeFile("C:\\ro.txt"), "changed");
}

TEST(FilesWholeFile, DeleteLengthAndFolders) {
  TestMachine machine;
  PutHostFile(machine.DriveC() / "Gone.txt", "12345");
  EXPECT_EQ(FileLength("C:\\gone.TXT"), 5);
  DeleteFile("C:\\GONE.txt");
  EXPECT_FALSE(std::filesystem::exists(machine.DriveC() / "Gone.txt"));
  EXPECT_EQ(FailureNumber([] { DeleteFile("C:\\gone.txt"); }), kFileNotFound);
  // Deleting a folder through DeleteFile reports file-not-found, unlike opening it as a file,
  // which reports an access error.
  EXPECT_EQ(FailureNumber([] { DeleteFile("C:\\WINNT"); }), kFileNotFound);
  EXPECT_EQ(FailureNumber([] { FileLength("C:\\gone.txt"); }), kFileNotFound);
  EXPECT_EQ(FailureNumber([] { FileLength("C:\\None\\gone.txt"); }), kPathNotFound);

  MakeFolder("C:\\Site");
  EXPECT_TRUE(FolderExists("c:\\SITE"));
  EXPECT_FALSE(FolderExists("C:\\Site\\x"));
  EXPECT_FALSE(FolderExists("Q:\\"));
  // A fresh machine already holds MASTER.DAT; PathExists accepts files, while FolderExists is
  // false for them.
  EXPECT_TRUE(PathExists("C:\\MSSQL\\DATA\\MASTER.DAT"));
  EXPECT_FALSE(FolderExists("C:\\MSSQL\\DATA\\MASTER.DAT"));
  // Making a folder that already exists, named in any case, fails with an access error.
  EXPECT_EQ(FailureNumber([] { MakeFolder("C:\\site"); }), kPathFileAccessError);
  // MakeFolder creates one level only, so a missing parent gives path-not-found.
  EXPECT_EQ(FailureNumber([] { MakeFolder("C:\\a\\b"); }), kPathNotFound);
}

TEST(FilesAttributes, ReadOnlyIsTheHostWritePermission) {
  TestMachine machine;
  const auto host = machine.DriveC() / "a.txt";
  PutHostFile(host, "x");
  EXPECT_EQ(GetFileAttributes("C:\\a.txt"), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(GetFileAttributes("C:\\WINNT"), FILE_ATTRIBUTE_DIRECTORY);

  SetFileAttributes("C:\\a.txt", FILE_ATTRIBUTE_READONLY);
  // Setting READONLY clears owner_write on the host file.
  EXPECT_EQ(std::filesystem::status(host).permissions() & std::filesystem::perms::owner_write,
            std::filesystem::perms::none);
  EXPECT_EQ(GetFileAttributes("C:\\a.txt"), FILE_ATTRIBUTE_READONLY);

  // Restoring host write permission directly brings back NORMAL, so the read-only bit is read from
  // the permission on each call.
  std::filesystem::permissions(host, std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);
  EXPECT_EQ(GetFileAttributes("C:\\a.txt"), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(FailureNumber([] { GetFileAttributes("C:\\b.txt"); }), kFileNotFound);
}

TEST(FilesAttributes, HiddenSystemArchiveLiveInDosAttrib) {
  TestMachine machine;
  const auto host = machine.DriveC() / "h.txt";
  PutHostFile(host, "x");
  if (!HostKeepsXattrs(host)) GTEST_SKIP() << "the host file system keeps no user xattrs";

  const DWORD bits = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
  SetFileAttributes("C:\\h.txt", bits | FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(GetFileAttributes("C:\\h.txt"), bits | FILE_ATTRIBUTE_READONLY);
  char stored[16] = {};
  ASSERT_GT(::getxattr(host.c_str(), "user.DOSATTRIB", stored, sizeof stored), 0);
  // 0x26 is hidden 0x2, system 0x4 and archive 0x20 without read-only 0x1, which lives only in the
  // host write permission.
  EXPECT_STREQ(stored, "0x26");

  // A value another server wrote in text form is read the same way.
  ::setxattr(host.c_str(), "user.DOSATTRIB", "0x2", 4, 0);
  // Read-only is still reported because the permission removed earlier is still missing; the text
  // value only supplies hidden.
  EXPECT_EQ(GetFileAttributes("C:\\h.txt"), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY);

  SetFileAttributes("C:\\h.txt", FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(GetFileAttributes("C:\\h.txt"), FILE_ATTRIBUTE_NORMAL);
  // Setting NORMAL removes the extended attribute instead of storing zero, so getxattr now fails.
  EXPECT_LT(::getxattr(host.c_str(), "user.DOSATTRIB", stored, sizeof stored), 0);

  // Rewriting a file keeps its attributes.
  SetFileAttributes("C:\\h.txt", FILE_ATTRIBUTE_HIDDEN);
  // Replacing the content does not drop the hidden bit.
  WriteWholeFile("C:\\h.txt", "new");
  EXPECT_EQ(GetFileAttributes("C:\\h.txt"), FILE_ATTRIBUTE_HIDDEN);
}
