// Step 13: the machine name written into the installed files.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "DeployTestSupport.h"
#include "deploy/ServerNameReplacement.h"
#include "lister/SetupState.h"
#include "platform/files/FileIO.h"
#include "platform/runtime/Failure.h"
#include "platform/win32/Types.h"
#include "platform/window/Window.h"
#include "support/LockedEntries.h"

namespace {

constexpr uint32_t kDosBits = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                              FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
constexpr char kDescription[] =
    "[appearance]\r\nrecursedir = Site\r\n"
    "[Server Name Replacee]\r\nreplacee = %%SERVERNAME%%\r\n";

uint32_t DosBits(const std::string& windowsPath) {
  return platform::GetFileAttributes(windowsPath) & kDosBits;
}

std::vector<std::string> Sorted(std::vector<std::string> texts) {
  std::sort(texts.begin(), texts.end());
  return texts;
}

}  // namespace

TEST(ReplaceAllText, ReplacesLeftToRightAndNeverRereadsAReplacement) {
  struct Case {
    std::string text, sought, replacement, expected;
  };
  const Case cases[] = {
      {"a%S%b%S%", "%S%", "SRV", "aSRVbSRV"},
      {"a%s%b", "%S%", "SRV", "a%s%b"},                // letter case counts
      {"xAy AA", "A", "AA", "xAAy AAAA"},              // replacement holds the sought text
      {"aaaa a", "aa", "b", "bb a"},                   // occurrences never overlap
      {"aaa", "aa", "b", "ba"},
      {"HELLO", "LL", "", "HEO"},
      {"abc", "b", "b", "abc"},
      {"abc", "", "x", "abc"},
      {"", "a", "b", ""},
      {std::string("a\r\nS\0\xE9S\n", 8), "S", "T", std::string("a\r\nT\0\xE9T\n", 8)},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    ReplaceAllText(text, c.sought, c.replacement);
    EXPECT_EQ(text, c.expected) << c.text << " / " << c.sought;
  }
}

TEST(ReplaceAllText, LetsEventsRunBeforeSearchingAndAfterEachReplacement) {
  platform::ScriptedBackend& backend = platform::ScriptedBackend::Install();
  std::string text = "x.x.x";
  const int before = backend.DoEventsCount();
  ReplaceAllText(text, "x", "y");
  EXPECT_EQ(backend.DoEventsCount() - before, 4);
  EXPECT_EQ(text, "y.y.y");
}

using ServerNameTest = DeployTest;

TEST_F(ServerNameTest, RewritesTheSevenKindsAndClearsAccessFiles) {
  UseDescription(kDescription);
  const std::string page = "<a href=\"http://%%SERVERNAME%%/x\">%%servername%%</a>\r\n"
                           "lf only\nend %%SERVERNAME%%";
  const std::vector<std::string> rewritten = {"a.htm", "B.HTM", "c.htx", "d.idx", "e.idc",
                                              "f.Bat", "g.alx", "h.asx", "Sub/deep.htm"};
  for (const std::string& name : rewritten) Write("VELMORA/" + name, page);
  const std::vector<std::string> untouched = {"page.html", "page.asp", "readme.txt"};
  for (const std::string& name : untouched) Write("VELMORA/" + name, page);
  Write("VELMORA/.dot.htm", page);
  Write("VELMORA/.hidden/x.htm", page);
  Write("VELMORA/empty.htm", "");
  Write("VELMORA/plain.idc", "Datasource: Sorn\r\n");
  platform::SetFileAttributes("C:\\VELMORA\\plain.idc", FILE_ATTRIBUTE_READONLY |
                                                            FILE_ATTRIBUTE_HIDDEN |
                                                            FILE_ATTRIBUTE_SYSTEM);
  Write("VELMORA/Db/Sorn.mdb", "%%SERVERNAME%% stays");
  platform::SetFileAttributes("C:\\VELMORA\\Db\\Sorn.mdb",
                              FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
  Write("VELMORA/Db/Sorn.LDB", "lock");
  platform::SetFileAttributes("C:\\VELMORA\\Db\\Sorn.LDB", FILE_ATTRIBUTE_HIDDEN);
  SetupState.sDestFolder = "C:\\VELMORA";
  SetupState.sMachineName = "WEBSRV1";

  MarkStatus();
  EXPECT_TRUE(form_->StepServerName());

  const std::string expected = "<a href=\"http://WEBSRV1/x\">%%servername%%</a>\r\n"
                               "lf only\nend WEBSRV1";
  for (const std::string& name : rewritten) EXPECT_EQ(Read("VELMORA/" + name), expected) << name;
  for (const std::string& name : untouched) EXPECT_EQ(Read("VELMORA/" + name), page) << name;
  EXPECT_EQ(Read("VELMORA/.dot.htm"), page);
  EXPECT_EQ(Read("VELMORA/.hidden/x.htm"), page);
  EXPECT_EQ(Read("VELMORA/empty.htm"), "");
  EXPECT_EQ(Read("VELMORA/plain.idc"), "Datasource: Sorn\r\n");
  EXPECT_EQ(DosBits("C:\\VELMORA\\plain.idc"), 0u);
  EXPECT_EQ(Read("VELMORA/Db/Sorn.mdb"), "%%SERVERNAME%% stays");
  EXPECT_EQ(DosBits("C:\\VELMORA\\Db\\Sorn.mdb"), 0u);
  EXPECT_EQ(DosBits("C:\\VELMORA\\Db\\Sorn.LDB"), 0u);

  EXPECT_EQ(CaptionsOf("Label1").back(), "Replacing Server Name in all installed files\r");
  std::vector<std::string> status = StatusTexts();
  ASSERT_FALSE(status.empty());
  EXPECT_EQ(status.front(), "Renaming machine name to WEBSRV1 in all installed files");
  std::vector<std::string> searched;
  for (const std::string& name : rewritten) searched.push_back(name);
  for (const std::string& name : untouched) searched.push_back(name);
  for (const char* name : {"empty.htm", "plain.idc", "Db/Sorn.mdb", "Db/Sorn.LDB"}) {
    searched.push_back(name);
  }
  for (std::string& name : searched) {
    std::replace(name.begin(), name.end(), '/', '\\');
    name = "Searching C:\\VELMORA\\" + name;
  }
  EXPECT_EQ(Sorted(std::vector<std::string>(status.begin() + 1, status.end())), Sorted(searched));
  EXPECT_TRUE(SetupState.colFoundFiles.empty());
  EXPECT_TRUE(MessageBoxTexts(*backend_).empty());
}

TEST_F(ServerNameTest, PlaceholderThatChangesNothingStillRewritesAndClears) {
  const std::string cases[] = {
      "[appearance]\r\nrecursedir = Site\r\n[Server Name Replacee]\r\n",
      "[Server Name Replacee]\r\nreplacee = WEBSRV1\r\n",
      "[Server Name Replacee]\r\nreplacee =\r\n",
  };
  SetupState.sDestFolder = "C:\\VELMORA";
  SetupState.sMachineName = "WEBSRV1";
  for (const std::string& description : cases) {
    UseDescription(description);
    Write("VELMORA/a.htm", "WEBSRV1 replacee %%SERVERNAME%%\r\n");
    const auto longAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
    std::filesystem::last_write_time(Host("VELMORA/a.htm"), longAgo);
    platform::SetFileAttributes("C:\\VELMORA\\a.htm", FILE_ATTRIBUTE_READONLY);

    EXPECT_TRUE(form_->StepServerName());

    EXPECT_EQ(Read("VELMORA/a.htm"), "WEBSRV1 replacee %%SERVERNAME%%\r\n") << description;
    EXPECT_GT(std::filesystem::last_write_time(Host("VELMORA/a.htm")), longAgo) << description;
    EXPECT_EQ(DosBits("C:\\VELMORA\\a.htm"), 0u) << description;
  }
  EXPECT_TRUE(MessageBoxTexts(*backend_).empty());
}

TEST_F(ServerNameTest, MissingSectionMattersOnlyWhenAFileIsToBeRewritten) {
  UseDescription("[appearance]\r\nrecursedir = Site\r\n");
  Write("VELMORA/Db/Sorn.mdb", "db");
  Write("VELMORA/readme.txt", "text");
  SetupState.sDestFolder = "C:\\VELMORA";
  SetupState.sMachineName = "WEBSRV1";
  EXPECT_TRUE(form_->StepServerName());
  EXPECT_TRUE(MessageBoxTexts(*backend_).empty());

  Write("VELMORA/index.htm", "%%SERVERNAME%%");
  EXPECT_THROW(platform::RunGuarded([this] { form_->StepServerName(); }), platform::ProgramEnd);
  EXPECT_EQ(MessageBoxTexts(*backend_).size(), 1u);
  EXPECT_EQ(Read("VELMORA/index.htm"), "%%SERVERNAME%%");
}

TEST_F(ServerNameTest, FileThatVanishedEndsTheProgramWithTheFailure) {
  UseDescription(kDescription);
  Write("VELMORA/a.htm", "%%SERVERNAME%%");
  SetupState.sDestFolder = "C:\\VELMORA";
  SetupState.sMachineName = "WEBSRV1";
  // After the listing, before the file is read.
  backend_->QueueDuringWork([this] { std::filesystem::remove(Host("VELMORA/a.htm")); }, 1);

  EXPECT_THROW(platform::RunGuarded([this] { form_->StepServerName(); }), platform::ProgramEnd);

  EXPECT_EQ(MessageBoxTexts(*backend_), std::vector<std::string>{"File not found"});
}

TEST_F(ServerNameTest, ANameOutsideTheCodePageDoesNotStopTheWalk) {
  UseDescription(kDescription);
  Write("VELMORA/\xE6\x97\xA5\xE6\x9C\xAC.txt", "%%SERVERNAME%%");
  Write("VELMORA/.\xE6\x97\xA5.htm", "%%SERVERNAME%%");
  Write("VELMORA/ok.htm", "%%SERVERNAME%%");
  SetupState.sDestFolder = "C:\\VELMORA";
  SetupState.sMachineName = "WEBSRV1";

  MarkStatus();
  EXPECT_TRUE(form_->StepServerName());

  EXPECT_EQ(Read("VELMORA/ok.htm"), "WEBSRV1");
  EXPECT_EQ(Read("VELMORA/.\xE6\x97\xA5.htm"), "%%SERVERNAME%%");
  EXPECT_EQ(Sorted(StatusTexts()),
            Sorted({"Renaming machine name to WEBSRV1 in all installed files",
                    "Searching C:\\VELMORA\\??.txt", "Searching C:\\VELMORA\\ok.htm"}));
  EXPECT_TRUE(MessageBoxTexts(*backend_).empty());
}

TEST_F(ServerNameTest, AFolderThatRefusesNewEntriesHasItsFilesRewrittenInPlace) {
  UseDescription(kDescription);
  Write("VELMORA/Locked/a.htm", "old %%SERVERNAME%% and a longer tail\r\n");
  SetupState.sDestFolder = "C:\\VELMORA";
  SetupState.sMachineName = "WEBSRV1";
  const std::filesystem::path locked = Host("VELMORA/Locked");
  if (!LockFolder(locked, true)) GTEST_SKIP() << "the host cannot lock a folder";

  const bool done = form_->StepServerName();
  LockFolder(locked, false);

  EXPECT_TRUE(done);
  EXPECT_EQ(Read("VELMORA/Locked/a.htm"), "old WEBSRV1 and a longer tail\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(locked),
                          std::filesystem::directory_iterator()),
            1);
  EXPECT_TRUE(MessageBoxTexts(*backend_).empty());
}

TEST_F(ServerNameTest, FileThatCannotBeChangedKeepsItsContentsAndEndsTheProgram) {
  UseDescription(kDescription);
  Write("VELMORA/Locked/a.htm", "old %%SERVERNAME%%\r\n");
  SetupState.sDestFolder = "C:\\VELMORA";
  SetupState.sMachineName = "WEBSRV1";
  const std::filesystem::path locked = Host("VELMORA/Locked");
  if (!LockFile(locked / "a.htm", true)) GTEST_SKIP() << "the host cannot lock a file";

  EXPECT_THROW(platform::RunGuarded([this] { form_->StepServerName(); }), platform::ProgramEnd);
  LockFile(locked / "a.htm", false);

  EXPECT_EQ(Read("VELMORA/Locked/a.htm"), "old %%SERVERNAME%%\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(locked),
                          std::filesystem::directory_iterator()),
            1);
  EXPECT_EQ(MessageBoxTexts(*backend_), std::vector<std::string>{"Path/File access error"});
}

TEST_F(ServerNameTest, DeleteFileQuietDeletesOrLeavesTheFileAsItWas) {
  Write("gone.htm", "x");
  Write("kept.htm", "read-only");
  platform::SetFileAttributes("C:\\kept.htm", FILE_ATTRIBUTE_READONLY);

  DeleteFileQuiet("C:\\gone.htm");
  DeleteFileQuiet("C:\\never.htm");
  DeleteFileQuiet("Q:\\no drive.htm");
  DeleteFileQuiet("C:\\kept.htm");

  EXPECT_FALSE(Exists("gone.htm"));
  EXPECT_EQ(Read("kept.htm"), "read-only");
}
