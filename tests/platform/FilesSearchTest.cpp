/*
 * Tests FindFirstFileA, FindNextFileA and FindClose over a TestMachine drive. A folder search
 * lists "." and ".." first and then the host's entries in host order. Patterns match without
 * regard to case, and failures are reported through GetLastError. Find data carries attributes,
 * size and write time. Links back to an ancestor are not listed, entries removed mid-search are
 * passed over, and names outside the code page are listed in a '?' form. NamesOf runs a whole
 * search and checks that it ends cleanly.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files/FileIO.h"
#include "platform/files/FileSearch.h"
#include "platform/runtime/Failure.h"
#include "support/TestMachine.h"

namespace {

// The default content is "x" because most tests only need the entry to exist.
void PutHostFile(const std::filesystem::path& path, const std::string& bytes = "x") {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Every name a search returns, in order; empty when the first call fails.
std::vector<std::string> NamesOf(const std::string& pattern) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA data;
  HANDLE search = FindFirstFileA(pattern.c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return names;
  // FindFirstFileA has already filled data with the first match, so do-while records it before
  // asking for the next.
  do names.push_back(data.cFileName);
  while (FindNextFileA(search, &data));
  // The loop ends on the first false; the last error must then say the list is done rather than
  // report some other failure.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
  EXPECT_TRUE(FindClose(search));
  return names;
}

using Names = std::vector<std::string>;

}  // namespace

TEST(FilesFindFile, DotEntriesFirstThenHostOrder) {
  TestMachine machine;
  const auto site = machine.DriveC() / "Site";
  for (const char* name : {"b.htm", "A.txt", "c", "Sub"}) PutHostFile(site / name);
  std::filesystem::create_directories(site / "Folder");
  // The expected order after the dot entries is taken from the host's own iteration, so the test
  // holds whatever order the file system gives.
  Names expected = {".", ".."};
  for (const auto& entry : std::filesystem::directory_iterator(site))
    expected.push_back(entry.path().filename().string());
  EXPECT_EQ(NamesOf("C:\\site\\*.*"), expected);
  // "*.*" and "*" both match every name, including "c" with no extension and the folders.
  EXPECT_EQ(NamesOf("C:\\SITE\\*"), expected);
}

TEST(FilesFindFile, ADriveRootHasNoDotEntries) {
  TestMachine machine;
  // Sorted because host order is not fixed.
  Names names = NamesOf("C:\\*.*");
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (Names{"MSSQL", "WINNT"}));
}

TEST(FilesFindFile, PatternsMatchWithoutRegardToCase) {
  TestMachine machine;
  const auto folder = machine.DriveC() / "P";
  for (const char* name : {"a.txt", "B.TXT", "ab.txt", "readme", "x.htm"}) PutHostFile(folder / name);
  // Expected lists are in byte order, so upper case comes first. "?" matches only ".", because
  // ".." has two characters and every file name is longer.
  const std::pair<const char*, Names> table[] = {
      {"*.txt", {"B.TXT", "a.txt", "ab.txt"}},
      {"?.TXT", {"B.TXT", "a.txt"}},
      {"a*", {"a.txt", "ab.txt"}},
      {"README", {"readme"}},
      {"*.h?m", {"x.htm"}},
      {"?", {"."}},
  };
  for (const auto& [pattern, expected] : table) {
    Names names = NamesOf("C:\\P\\" + std::string(pattern));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, expected) << pattern;
  }
}

TEST(FilesFindFile, FailuresSetTheLastError) {
  TestMachine machine;
  WIN32_FIND_DATAA data;
  // A pattern with no match in an existing folder gives file-not-found. A missing folder, an
  // unknown drive or a relative pattern gives path-not-found.
  const std::pair<const char*, DWORD> table[] = {
      {"C:\\WINNT\\*.xyz", ERROR_FILE_NOT_FOUND},
      {"C:\\Missing\\*.*", ERROR_PATH_NOT_FOUND},
      {"Q:\\*.*", ERROR_PATH_NOT_FOUND},
      {"*.*", ERROR_PATH_NOT_FOUND},
  };
  // A folder name of MAX_PATH characters puts the pattern beyond the path limit.
  const std::string tooLong = "C:\\" + std::string(MAX_PATH, 'x') + "\\*.*";
  for (const auto& [pattern, error] : table) {
    SetLastError(0);
    EXPECT_EQ(FindFirstFileA(pattern, &data), INVALID_HANDLE_VALUE) << pattern;
    EXPECT_EQ(GetLastError(), error) << pattern;
  }
  EXPECT_EQ(FindFirstFileA(tooLong.c_str(), &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  // A handle that no search returned is refused as invalid.
  EXPECT_FALSE(FindNextFileA(reinterpret_cast<HANDLE>(0x7), &data));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(FindClose(reinterpret_cast<HANDLE>(0x7)));

  HANDLE search = FindFirstFileA("C:\\WINNT\\*", &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(FindClose(search));
  EXPECT_FALSE(FindClose(search));  // closed once only
}

TEST(FilesFindFile, FindDataCarriesAttributesSizeAndTime) {
  TestMachine machine;
  PutHostFile(machine.DriveC() / "D" / "five.bin", "12345");
  platform::SetFileAttributes("C:\\D\\five.bin", FILE_ATTRIBUTE_READONLY);
  struct stat st;
  ::stat((machine.DriveC() / "D" / "five.bin").c_str(), &st);

  WIN32_FIND_DATAA data;
  HANDLE search = FindFirstFileA("C:\\D\\FIVE.BIN", &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_STREQ(data.cFileName, "five.bin");
  // Only the read-only bit is set: no other attribute is added to a plain file.
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_READONLY);
  // The size is split into two 32-bit halves; five bytes fit wholly in the low half.
  EXPECT_EQ(data.nFileSizeLow, 5u);
  EXPECT_EQ(data.nFileSizeHigh, 0u);
  const uint64_t written = (uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) |
                           data.ftLastWriteTime.dwLowDateTime;
  // FILETIME counts 100-nanosecond ticks from 1601, so dividing by ten million gives seconds, and
  // subtracting the 1601-to-1970 gap gives the Unix seconds that stat reports.
  EXPECT_EQ(written / 10000000 - 11644473600ull, static_cast<uint64_t>(st.st_mtim.tv_sec));
  FindClose(search);

  search = FindFirstFileA("C:\\D\\*", &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_STREQ(data.cFileName, ".");
  // Only the directory bit is checked, since "." may carry other bits as well.
  EXPECT_EQ(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY);
  FindClose(search);
}

TEST(FilesFindFile, ALinkToAnAncestorIsNotAFolderToEnter) {
  TestMachine machine;
  const auto tree = machine.DriveC() / "Tree";
  PutHostFile(tree / "Sub" / "f.txt");
  std::filesystem::create_directory_symlink(tree, tree / "Sub" / "up");
  std::filesystem::create_directory_symlink(tree / "Sub", tree / "Sub" / "self");
  std::filesystem::create_directories(tree / "Other");
  std::filesystem::create_directory_symlink(tree / "Other", tree / "Sub" / "sideways");
  Names names = NamesOf("C:\\Tree\\Sub\\*");
  std::sort(names.begin(), names.end());
  // "up" leads to an ancestor and "self" to the listed folder itself, so neither is listed;
  // "sideways" leads elsewhere and stays.
  EXPECT_EQ(names, (Names{".", "..", "f.txt", "sideways"}));
}

TEST(FilesFindFile, AnEntryThatVanishesIsPassedOver) {
  TestMachine machine;
  const auto folder = machine.DriveC() / "V";
  for (const char* name : {"1", "2", "3"}) PutHostFile(folder / name);
  WIN32_FIND_DATAA data;
  HANDLE search = FindFirstFileA("C:\\V\\*", &data);  // "."
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  // The files go after the search has started and returned ".".
  for (const char* name : {"1", "2", "3"}) std::filesystem::remove(folder / name);
  Names rest;
  while (FindNextFileA(search, &data)) rest.push_back(data.cFileName);
  // The removed files are passed over without error, and only ".." is left to list.
  EXPECT_EQ(rest, Names{".."});
  FindClose(search);
}

// The ANSI search never fails for a name: a character the code page cannot
// hold, and a byte that is no UTF-8, is listed as one '?', and patterns
// match that form.
TEST(FilesFindFile, ANameOutsideTheCodePageIsListedWithAQuestionMarkForEachCharacter) {
  TestMachine machine;
  const auto folder = machine.DriveC() / "N";
  const std::pair<const char*, const char*> table[] = {
      {"\xE4\xB8\xAD.htm", "?.htm"},                       // one CJK character
      {"\xE6\x97\xA5\xE6\x9C\xAC.htm", "??.htm"},          // two of them
      {".\xE6\x97\xA5", ".?"},                              // a dot name, as any other
      {"caf\xC3\xA9 \xE2\x82\xAC.txt", "caf\xE9 \x80.txt"},  // in the code page: as it is
      {"\xFF\xFEraw", "??raw"},                              // bytes that are no UTF-8
      {"\xF0\x9F\x98\x80.gif", "?.gif"},                     // outside the 16-bit plane
  };
  Names expected = {".", ".."};
  for (const auto& [host, listed] : table) {
    PutHostFile(folder / host);
    expected.push_back(listed);
  }
  // Both lists are sorted because host order is not fixed.
  Names names = NamesOf("C:\\N\\*.*");
  std::sort(expected.begin(), expected.end());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, expected);
  // The pattern matches the listed '?' form, not the host's UTF-8 bytes, so only the two-character
  // name fits.
  EXPECT_EQ(NamesOf("C:\\N\\??.htm"), (Names{"??.htm"}));
  // Only the name with one character outside the code page is listed as "?.htm".
  EXPECT_EQ(NamesOf("C:\\N\\?.htm").size(), 1u);
}
