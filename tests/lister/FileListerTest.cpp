#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <stdexcept>
#include <fstream>
#include <string>
#include <vector>

#include "lister/FileLister.h"
#include "lister/SetupState.h"
#include "platform/files/FileIO.h"
#include "platform/runtime/Text.h"
#include "platform/window/scripted/ScriptedBackend.h"
#include "support/ForkedChild.h"
#include "support/TestMachine.h"
#include "support/WithoutPermissionOverrides.h"

namespace fs = std::filesystem;
using Paths = std::vector<std::string>;

namespace {

void PutHostFile(const fs::path& path) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << "x";
}

// The files below `host` in pre-order and in the host's own order of
// entries, as Windows paths below `windows`: what the lister must produce.
void ExpectedWalk(const fs::path& host, const std::string& windows, Paths& out) {
  for (const auto& entry : fs::directory_iterator(host)) {
    const std::string name = entry.path().filename().string();
    if (name[0] == '.') continue;
    if (entry.is_directory()) {
      ExpectedWalk(entry.path(), windows + name + "\\", out);
    } else {
      out.push_back(windows + name);
    }
  }
}

class FileLister : public ::testing::Test {
 protected:
  TestMachine machine_;
  platform::ScriptedBackend& screen_ = platform::ScriptedBackend::Install();
  fs::path site_ = machine_.DriveC() / "Kit" / "Site";
};

}  // namespace

TEST_F(FileLister, ListsEveryFileOnceInPreOrderWithItsFullPath) {
  for (const char* name : {"index.htm", "img/logo.gif", "img/icons/a.gif", "img/icons/b.gif",
                           "scripts/run.bat", "z.idc"})
    PutHostFile(site_ / name);
  Paths expected;
  ExpectedWalk(site_, "C:\\Kit\\Site\\", expected);
  ASSERT_EQ(expected.size(), 6u);

  const size_t listedBefore = FindRec.colListedFiles.size();
  const Paths& listed = ListFilesRecursive("C:\\Kit\\Site");
  EXPECT_EQ(SetupState.colFoundFiles, expected);
  EXPECT_EQ(Paths(listed.begin() + static_cast<long>(listedBefore), listed.end()), expected);
  // Pending events run once before each of the three descents.
  EXPECT_EQ(screen_.DoEventsCount(), 3);
}

TEST_F(FileLister, PassesOverDotNamesAndWhatLiesBelowThem) {
  PutHostFile(site_ / ".svn" / "entries");
  PutHostFile(site_ / ".htaccess");
  PutHostFile(site_ / "sub" / ".hidden" / "deep.htm");
  PutHostFile(site_ / "sub" / "kept.htm");
  ListFilesRecursive("C:\\Kit\\Site\\");
  EXPECT_EQ(SetupState.colFoundFiles, Paths{"C:\\Kit\\Site\\sub\\kept.htm"});
}

TEST_F(FileLister, ListsHiddenSystemAndReadOnlyFiles) {
  for (const char* name : {"h.htm", "s.htm", "r.htm"}) PutHostFile(site_ / name);
  platform::SetFileAttributes("C:\\Kit\\Site\\h.htm", FILE_ATTRIBUTE_HIDDEN);
  platform::SetFileAttributes("C:\\Kit\\Site\\s.htm", FILE_ATTRIBUTE_SYSTEM);
  platform::SetFileAttributes("C:\\Kit\\Site\\r.htm", FILE_ATTRIBUTE_READONLY);
  ListFilesRecursive("C:\\Kit\\Site");
  Paths found = SetupState.colFoundFiles;
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (Paths{"C:\\Kit\\Site\\h.htm", "C:\\Kit\\Site\\r.htm", "C:\\Kit\\Site\\s.htm"}));
}

TEST_F(FileLister, EmptyAndMissingFoldersYieldNothingAndSayNothing) {
  fs::create_directories(site_ / "a" / "b" / "c");
  fs::create_directories(site_ / "d");
  ListFilesRecursive("C:\\Kit\\Site");
  ListFilesRecursive("C:\\Kit\\Missing");
  ListFilesRecursive("Q:\\Site");
  EXPECT_TRUE(SetupState.colFoundFiles.empty());
  EXPECT_TRUE(screen_.MessageBoxes().empty());
}

TEST_F(FileLister, SecondWalkAppendsBehindTheFirstWithoutLookingForDuplicates) {
  PutHostFile(site_ / "one.htm");
  PutHostFile(site_ / "two" / "three.htm");
  ListFilesRecursive("C:\\Kit\\Site");
  const Paths first = SetupState.colFoundFiles;
  ASSERT_EQ(first.size(), 2u);
  ListFilesRecursive("c:\\kit\\site\\");  // another spelling: the paths follow it
  ASSERT_EQ(SetupState.colFoundFiles.size(), 4u);
  EXPECT_EQ(Paths(SetupState.colFoundFiles.begin(), SetupState.colFoundFiles.begin() + 2), first);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_TRUE(platform::SameText(SetupState.colFoundFiles[i + 2], first[i]));
    EXPECT_EQ(SetupState.colFoundFiles[i + 2].rfind("c:\\kit\\site\\", 0), 0u);
  }
}

TEST_F(FileLister, ALinkBackUpTheTreeDoesNotMakeTheWalkEndless) {
  PutHostFile(site_ / "sub" / "page.htm");
  fs::create_directory_symlink(site_, site_ / "sub" / "loop");
  ListFilesRecursive("C:\\Kit\\Site");
  EXPECT_EQ(SetupState.colFoundFiles, Paths{"C:\\Kit\\Site\\sub\\page.htm"});
}

// Each level ends its search before it returns: a search left open holds a
// descriptor, so a tree of more folders than the process may have
// descriptors would lose every file after the limit, without a word.
TEST_F(FileLister, ATreeOfMoreFoldersThanTheDescriptorLimitIsListedWhole) {
  constexpr int kFolders = 1100;
  constexpr rlim_t kDescriptors = 1024;
  char name[16];
  for (int i = 0; i < kFolders; ++i) {
    std::snprintf(name, sizeof name, "d%04d", i);
    PutHostFile(site_ / name / "page.htm");
  }
  Paths expected;
  ExpectedWalk(site_, "C:\\Kit\\Site\\", expected);
  ASSERT_EQ(expected.size(), static_cast<size_t>(kFolders));

  // The limit is lowered in a copy of the test process, which reports what
  // it listed in a file.
  const fs::path report = machine_.Folder() / "listed.txt";
  const int ended = RunInForkedChild([&] {
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = std::min(limit.rlim_max, kDescriptors);
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) throw std::runtime_error("setrlimit");
    std::ofstream out(report);  // opened first: a leaking walk leaves no descriptor for it
    ListFilesRecursive("C:\\Kit\\Site");
    out << SetupState.colFoundFiles.size() << " files, "
        << (SetupState.colFoundFiles == expected ? "as the tree holds them" : "not the tree's")
        << ", " << screen_.MessageBoxes().size() << " messages";
  });
  EXPECT_EQ(ended, 0);
  std::ifstream in(report);
  const std::string listed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(listed, std::to_string(kFolders) + " files, as the tree holds them, 0 messages");
}

// A folder the walk may not read, or may read but not look into, is one it
// could not search: it is handed to the caller once, and the walk goes on
// past it. Run as a person whom permissions bind, also as root.
TEST_F(FileLister, AFolderThatRefusesTheWalkIsHandedToTheCallerAndTheRestIsListed) {
  const struct {
    const char* name;
    fs::perms perms;
  } kRefusals[] = {{"no permission at all", fs::perms::none},
                   {"no reading", fs::perms::owner_exec},
                   {"no looking in", fs::perms::owner_read}};
  PutHostFile(site_ / "a.htm");
  PutHostFile(site_ / "Locked" / "inner.htm");
  PutHostFile(site_ / "Locked" / "Deeper" / "more.htm");
  PutHostFile(site_ / "z" / "b.htm");
  for (const auto& refusal : kRefusals) {
    SCOPED_TRACE(refusal.name);
    RunWithoutPermissionOverrides([&] {
      fs::permissions(site_ / "Locked", refusal.perms);
      Paths unsearched;
      ListFilesRecursive("C:\\Kit\\Site",
                         [&](const std::string& folder) { unsearched.push_back(folder); });
      EXPECT_EQ(unsearched, Paths{"C:\\Kit\\Site\\Locked"});
      Paths found = SetupState.colFoundFiles;
      std::sort(found.begin(), found.end());
      EXPECT_EQ(found, (Paths{"C:\\Kit\\Site\\a.htm", "C:\\Kit\\Site\\z\\b.htm"}));
      EXPECT_TRUE(screen_.MessageBoxes().empty());
    });
  }
  fs::permissions(site_ / "Locked", fs::perms::owner_all);
}

TEST(AddFoundFile, AppendsInOrderOfCalls) {
  TestMachine machine;
  AddFoundFile("C:\\b");
  AddFoundFile("C:\\a");
  AddFoundFile("C:\\b");
  EXPECT_EQ(SetupState.colFoundFiles, (Paths{"C:\\b", "C:\\a", "C:\\b"}));
}
