#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include "platform/files/BesideTemporary.h"
#include "platform/files/FileIO.h"
#include "platform/files/HostErrors.h"
#include "platform/files/ReplacedFiles.h"
#include "platform/runtime/Failure.h"
#include "platform/win32/Types.h"
#include "support/TestMachine.h"
#include "support/Failures.h"
#include "support/LockedEntries.h"
#include "support/PipeWithoutWriter.h"

using namespace platform;

namespace {

void PutHostFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> LinesOf(const std::string& bytes, LineEnds ends = LineEnds::CrOrCrLf,
                                 size_t headBytes = std::string::npos) {
  WriteWholeFile("C:\\lines.txt", bytes);
  LineReader reader("C:\\lines.txt", ends, headBytes);
  std::vector<std::string> lines;
  std::string line;
  while (reader.ReadLine(line)) lines.push_back(line);
  EXPECT_TRUE(reader.AtEnd());
  return lines;
}

bool HostKeepsXattrs(const std::filesystem::path& file) {
  return ::setxattr(file.c_str(), "user.velmora-probe", "1", 1, 0) == 0 &&
         ::removexattr(file.c_str(), "user.velmora-probe") == 0;
}

using Lines = std::vector<std::string>;

}  // namespace

TEST(FilesLineReader, ALineEndsAtCrOrCrLfAndALoneLfIsOrdinary) {
  TestMachine machine;
  EXPECT_EQ(LinesOf("a\r\nb\rc"), (Lines{"a", "b", "c"}));
  EXPECT_EQ(LinesOf("a\nb\r\n"), (Lines{"a\nb"}));
  EXPECT_EQ(LinesOf("\r\n\r\n"), (Lines{"", ""}));
  EXPECT_EQ(LinesOf("\r\r\n"), (Lines{"", ""}));
  EXPECT_EQ(LinesOf(""), Lines{});
  EXPECT_EQ(LinesOf(std::string("x\0y\r", 4)), (Lines{std::string("x\0y", 3)}));
}

// Asked for, a lone LF ends a line too; a CR LF is still one line end.
TEST(FilesLineReader, ALoneLfEndsALineWhereAsked) {
  TestMachine machine;
  constexpr LineEnds kAlsoLf = LineEnds::CrCrLfOrLf;
  EXPECT_EQ(LinesOf("a\nb\r\nc\rd", kAlsoLf), (Lines{"a", "b", "c", "d"}));
  EXPECT_EQ(LinesOf("\n\n", kAlsoLf), (Lines{"", ""}));
  EXPECT_EQ(LinesOf("\n\r", kAlsoLf), (Lines{"", ""}));
  EXPECT_EQ(LinesOf("a\r\n\nb", kAlsoLf), (Lines{"a", "", "b"}));
}

// A head read returns whole lines only: the line that the bound cuts is
// left out, also when the bound falls between a CR and its LF.
TEST(FilesLineReader, AHeadReadStopsAtTheLastWholeLineWithinItsBound) {
  TestMachine machine;
  struct Case {
    const char* bytes;
    LineEnds ends;
    size_t head;
    Lines lines;
  };
  const Case cases[] = {
      {"ab\r\ncd\r\nef", LineEnds::CrOrCrLf, 8, {"ab", "cd"}},
      {"ab\r\ncd\r\nef", LineEnds::CrOrCrLf, 7, {"ab", "cd"}},  // CR read, its LF not
      {"ab\r\ncd\r\nef", LineEnds::CrOrCrLf, 6, {"ab"}},
      {"ab\ncd\nef", LineEnds::CrCrLfOrLf, 7, {"ab", "cd"}},
      {"ab\ncd\nef", LineEnds::CrOrCrLf, 7, {}},  // no line end within the bound
      {"ab\ncd", LineEnds::CrCrLfOrLf, 6, {"ab", "cd"}},  // the whole file: nothing cut
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.bytes) + " head " + std::to_string(c.head));
    EXPECT_EQ(LinesOf(c.bytes, c.ends, c.head), c.lines);
  }
}

TEST(FilesLineReader, OpeningFailsAsTheRuntimeDoes) {
  TestMachine machine;
  EXPECT_EQ(FailureNumber([] { LineReader r("C:\\missing.txt"); }), kFileNotFound);
  EXPECT_EQ(FailureNumber([] { LineReader r("C:\\NoFolder\\x.txt"); }), kPathNotFound);
  EXPECT_EQ(FailureNumber([] { LineReader r("C:\\WINNT"); }), kPathFileAccessError);
  EXPECT_EQ(FailureNumber([] { ReadWholeFile("Q:\\x.txt"); }), kPathNotFound);
}

TEST(FilesWholeFile, WriteReplacesTheFileWholeAndLeavesNothingBeside) {
  TestMachine machine;
  const std::string bytes("\x80\r\n\0\xFF", 5);
  WriteWholeFile("C:\\data.bin", "an older and longer content");
  WriteWholeFile("C:\\DATA.BIN", bytes);
  EXPECT_EQ(ReadWholeFile("c:\\data.bin"), bytes);
  EXPECT_EQ(FileLength("C:\\data.bin"), 5);
  for (const auto& entry : std::filesystem::directory_iterator(machine.DriveC()))
    EXPECT_EQ(entry.path().filename().string().find(".velmora"), std::string::npos) << entry.path();

  EXPECT_EQ(FailureNumber([] { WriteWholeFile("C:\\NoFolder\\x.txt", "x"); }), kPathNotFound);
  EXPECT_EQ(FailureNumber([] { WriteWholeFile("C:\\WINNT", "x"); }), kPathFileAccessError);
}

// The files that rewrites replaced are let go of on another thread: soon
// none is still held by the process, so their room comes back.
TEST(FilesWholeFile, NoReplacedFileStaysHeld) {
  TestMachine machine;
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 100; ++i) WriteWholeFile("C:\\f" + std::to_string(i) + ".htm", "page");
  }
  auto heldReplaced = [&] {
    int held = 0;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
      std::error_code error;
      const std::string target = std::filesystem::read_symlink(fd.path(), error).string();
      if (target.starts_with(machine.DriveC().string()) && target.ends_with(" (deleted)")) ++held;
    }
    return held;
  };
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (heldReplaced() > 0 && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(heldReplaced(), 0);
  EXPECT_EQ(ReadWholeFile("C:\\f99.htm"), "page");
}

// A larger file is freed by the rename itself, so a disk nearly full gets
// its room back at once; a link is held as the link, which the rename replaces.
TEST(FilesWholeFile, OnlyAReplacedFileOfAtMostAMegabyteIsHeld) {
  TestMachine machine;
  const std::filesystem::path drive = machine.DriveC();
  const struct {
    const char* name;
    std::uintmax_t size;
    bool held;
  } kCases[] = {{"empty", 0, true}, {"megabyte", 1 << 20, true}, {"larger", (1 << 20) + 1, false}};
  for (const auto& c : kCases) {
    PutHostFile(drive / c.name, "");
    std::filesystem::resize_file(drive / c.name, c.size);
    const int held = replacedfiles::Hold(drive / c.name);
    EXPECT_EQ(held >= 0, c.held) << c.name;
    if (held >= 0) ::close(held);
  }
  std::filesystem::create_symlink(drive / "larger", drive / "link");
  const int link = replacedfiles::Hold(drive / "link");
  EXPECT_GE(link, 0);
  if (link >= 0) ::close(link);
  EXPECT_EQ(replacedfiles::Hold(drive / "missing"), -1);
}

// A temporary file that cannot be renamed over the name it is to replace
// (a folder bears it) fails with the rename's reason and gives back all it
// held: the hold on what the name stood for, its own descriptor and its file.
TEST(FilesBesideTemporary, ARenameThatFailsLeavesNothingOpenAndNothingBeside) {
  TestMachine machine;
  const std::filesystem::path folder = machine.DriveC() / "Site";
  PutHostFile(folder / "page.htm" / "inside.htm", "a folder where the file was");
  auto heldInFolder = [&] {
    int held = 0;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
      std::error_code error;
      const std::string target = std::filesystem::read_symlink(fd.path(), error).string();
      if (target.starts_with(folder.string())) ++held;
    }
    return held;
  };
  {
    temporaries::BesideFile temporary(folder);
    ASSERT_TRUE(temporary.Made());
    EXPECT_FALSE(temporary.PutInPlaceOf(folder / "page.htm"));
    EXPECT_EQ(errno, EISDIR);
  }
  EXPECT_EQ(heldInFolder(), 0);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"page.htm"});
}

TEST(FilesWholeFile, AReadOnlyFileIsNeitherWrittenNorDeleted) {
  TestMachine machine;
  WriteWholeFile("C:\\ro.txt", "kept");
  SetFileAttributes("C:\\ro.txt", FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(FailureNumber([] { WriteWholeFile("C:\\ro.txt", "lost"); }), kPathFileAccessError);
  EXPECT_EQ(FailureNumber([] { DeleteFile("C:\\ro.txt"); }), kPathFileAccessError);
  EXPECT_EQ(ReadWholeFile("C:\\ro.txt"), "kept");
  SetFileAttributes("C:\\ro.txt", FILE_ATTRIBUTE_NORMAL);
  WriteWholeFile("C:\\ro.txt", "changed");
  EXPECT_EQ(ReadWholeFile("C:\\ro.txt"), "changed");
}

// Only a regular file is read whole or by lines, and by lines (a
// description file) only up to a sane size: a pipe would make the read wait
// for a writer, a device never end.
TEST(FilesWholeFile, WhatIsNoRegularFileOrTooLargeCannotBeRead) {
  TestMachine machine;
  PipeWithoutWriter pipe(machine.DriveC() / "pipe.cfg");
  ASSERT_TRUE(pipe.Made());
  {
    std::ofstream(machine.DriveC() / "huge.cfg");  // sparse: no blocks on disk
  }
  std::filesystem::resize_file(machine.DriveC() / "huge.cfg", (uintmax_t{256} << 20) + 1);
  for (const char* path : {"C:\\pipe.cfg", "Z:\\dev\\zero"}) {
    EXPECT_EQ(FailureNumber([path] { ReadWholeFile(path); }), kPathFileAccessError) << path;
    EXPECT_EQ(FailureNumber([path] { LineReader r(path); }), kPathFileAccessError) << path;
  }
  EXPECT_EQ(FailureNumber([] { LineReader r("C:\\huge.cfg"); }), kPathFileAccessError);
  EXPECT_FALSE(pipe.ReaderWaited());
}

// An installed file is read whole whatever its size, for its rewrite: the
// bound of the line reader is not a bound of the files the setup installs.
TEST(FilesWholeFile, AFileOfAnySizeIsReadWhole) {
  TestMachine machine;
  const auto huge = machine.DriveC() / "huge.htm";
  std::ofstream(huge, std::ios::binary) << "%%SERVERNAME%%";
  std::filesystem::resize_file(huge, (uintmax_t{256} << 20) + 1);  // sparse behind the text

  std::string bytes;
  EXPECT_EQ(FailureNumber([&] { bytes = ReadWholeFile("C:\\huge.htm"); }), 0);
  EXPECT_EQ(bytes.size(), (size_t{256} << 20) + 1);
  EXPECT_EQ(bytes.substr(0, 14), "%%SERVERNAME%%");
}

// Temporary names are short, whatever the length of the file's own.
TEST(FilesWholeFile, ANameOfTheLongestLengthIsWrittenAndRewritten) {
  TestMachine machine;
  const std::string name(255, 'n');
  WriteWholeFile("C:\\" + name, "first");
  WriteWholeFile("C:\\" + name, "second");
  EXPECT_EQ(ReadWholeFile("C:\\" + name), "second");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(machine.DriveC()),
                          std::filesystem::directory_iterator()),
            3);  // MSSQL, WINNT and the file
}

TEST(FilesWholeFile, AFolderThatRefusesNewEntriesHasItsFileRewrittenInPlace) {
  TestMachine machine;
  PutHostFile(machine.DriveC() / "Locked" / "a.txt", "the old and longer contents");
  if (!LockFolder(machine.DriveC() / "Locked", true)) GTEST_SKIP() << "cannot lock a folder";
  const int written = FailureNumber([] { WriteWholeFile("C:\\Locked\\a.txt", "new"); });
  const int made = FailureNumber([] { WriteWholeFile("C:\\Locked\\b.txt", "new"); });
  LockFolder(machine.DriveC() / "Locked", false);
  EXPECT_EQ(written, 0);
  EXPECT_EQ(ReadWholeFile("C:\\Locked\\a.txt"), "new");
  EXPECT_EQ(made, hosterrors::kAccessDenied);  // a new file has no place to go
}

// A run that dies while it writes leaves its temporary file; the next run
// that writes in that folder removes it, but never a live run's temporary
// file (it holds the lock) nor a file of the user's.
TEST(FilesWholeFile, TheNextWriteRemovesTemporaryFilesOfDeadRunsOnly) {
  TestMachine machine;
  const auto folder = machine.DriveC() / "Site";
  const char* dead[] = {".velmora-a1B2c3.tmp", ".velmora-ZZZZZZ.tmp"};
  const char* kept[] = {".velmora-live01.tmp", ".velmora-notes.txt", "x.velmora-a1B2c3.tmp",
                        ".velmora-a1B2c3.tmp.bak", "index.htm"};
  for (const char* name : dead) PutHostFile(folder / name, "half");
  for (const char* name : kept) PutHostFile(folder / name, "mine");
  std::filesystem::create_directory(folder / ".velmora-fold01.tmp");
  const int live = ::open((folder / ".velmora-live01.tmp").c_str(), O_RDONLY);
  ASSERT_GE(live, 0);
  ASSERT_EQ(::flock(live, LOCK_EX), 0);  // as a writer that still runs holds it

  WriteWholeFile("C:\\Site\\index.htm", "new");
  ::close(live);

  for (const char* name : dead) EXPECT_FALSE(std::filesystem::exists(folder / name)) << name;
  for (const char* name : kept) EXPECT_TRUE(std::filesystem::exists(folder / name)) << name;
  EXPECT_TRUE(std::filesystem::is_directory(folder / ".velmora-fold01.tmp"));
  EXPECT_EQ(ReadWholeFile("C:\\Site\\index.htm"), "new");
}

TEST(FilesWholeFile, DeleteLengthAndFolders) {
  TestMachine machine;
  PutHostFile(machine.DriveC() / "Gone.txt", "12345");
  EXPECT_EQ(FileLength("C:\\gone.TXT"), 5);
  DeleteFile("C:\\GONE.txt");
  EXPECT_FALSE(std::filesystem::exists(machine.DriveC() / "Gone.txt"));
  EXPECT_EQ(FailureNumber([] { DeleteFile("C:\\gone.txt"); }), kFileNotFound);
  EXPECT_EQ(FailureNumber([] { DeleteFile("C:\\WINNT"); }), kFileNotFound);
  EXPECT_EQ(FailureNumber([] { FileLength("C:\\gone.txt"); }), kFileNotFound);
  EXPECT_EQ(FailureNumber([] { FileLength("C:\\None\\gone.txt"); }), kPathNotFound);

  MakeFolder("C:\\Site");
  EXPECT_TRUE(FolderExists("c:\\SITE"));
  EXPECT_FALSE(FolderExists("C:\\Site\\x"));
  EXPECT_FALSE(FolderExists("Q:\\"));
  EXPECT_TRUE(PathExists("C:\\MSSQL\\DATA\\MASTER.DAT"));
  EXPECT_FALSE(FolderExists("C:\\MSSQL\\DATA\\MASTER.DAT"));
  EXPECT_EQ(FailureNumber([] { MakeFolder("C:\\site"); }), kPathFileAccessError);
  EXPECT_EQ(FailureNumber([] { MakeFolder("C:\\a\\b"); }), kPathNotFound);
}

TEST(FilesAttributes, ReadOnlyIsTheHostWritePermission) {
  TestMachine machine;
  const auto host = machine.DriveC() / "a.txt";
  PutHostFile(host, "x");
  EXPECT_EQ(GetFileAttributes("C:\\a.txt"), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(GetFileAttributes("C:\\WINNT"), FILE_ATTRIBUTE_DIRECTORY);

  SetFileAttributes("C:\\a.txt", FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(std::filesystem::status(host).permissions() & std::filesystem::perms::owner_write,
            std::filesystem::perms::none);
  EXPECT_EQ(GetFileAttributes("C:\\a.txt"), FILE_ATTRIBUTE_READONLY);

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
  EXPECT_STREQ(stored, "0x26");

  // A value another server wrote in text form is read the same way.
  ::setxattr(host.c_str(), "user.DOSATTRIB", "0x2", 4, 0);
  EXPECT_EQ(GetFileAttributes("C:\\h.txt"), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY);

  SetFileAttributes("C:\\h.txt", FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(GetFileAttributes("C:\\h.txt"), FILE_ATTRIBUTE_NORMAL);
  EXPECT_LT(::getxattr(host.c_str(), "user.DOSATTRIB", stored, sizeof stored), 0);

  // Rewriting a file keeps its attributes.
  SetFileAttributes("C:\\h.txt", FILE_ATTRIBUTE_HIDDEN);
  WriteWholeFile("C:\\h.txt", "new");
  EXPECT_EQ(GetFileAttributes("C:\\h.txt"), FILE_ATTRIBUTE_HIDDEN);
}
