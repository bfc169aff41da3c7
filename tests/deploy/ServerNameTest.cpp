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

// These are the four DOS marks a file can carry. Any other attribute bits are masked away, so a
// file whose marks were all cleared reads as 0.
constexpr uint32_t kDosBits = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                              FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
// The placeholder that is sought is the replacee value, %%SERVERNAME%%. The Site folder under the
// kit is the one the copying tests fill.
constexpr char kDescription[] =
    "[appearance]\r\nrecursedir = Site\r\n"
    "[Server Name Replacee]\r\nreplacee = %%SERVERNAME%%\r\n";

// Reads a Windows-style path through the platform layer and keeps only kDosBits, so a test can
// expect 0u once the step has cleared a file's marks.
uint32_t DosBits(const std::string& windowsPath) {
  return platform::GetFileAttributes(windowsPath) & kDosBits;
}

}  // namespace

// Each case works on a copy of the text, because ReplaceAllText changes its first argument in
// place. The search resumes after each inserted replacement and never inside it. For "xAy AA" with
// A→AA, the first A becomes AA and the scan moves past both letters, giving "xAAy AAAA" rather
// than growing without end. For "aaa" with aa→b, the first two letters match and the lone third
// does not, giving "ba". An empty sought text changes nothing. The length-8 constructor keeps the
// embedded NUL and the byte 0xE9, so those bytes pass through unchanged.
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

// The scripted backend counts each yield to the event loop. ReplaceAllText yields once before
// searching and once after each of the three replacements in "x.x.x", so the count rises by
// exactly 4.
TEST(ReplaceAllText, LetsEventsRunBeforeSearchingAndAfterEachReplacement) {
  platform::ScriptedBackend& backend = platform::ScriptedBackend::Install();
  std::string text = "x.x.x";
  const int before = backend.DoEventsCount();
  ReplaceAllText(text, "x", "y");
  EXPECT_EQ(backend.DoEventsCount() - before, 4);
  EXPECT_EQ(text, "y.y.y");
}

using ServerNameTest = DeployTest;

// Nine installed names are rewritten. They cover .htm in either letter case, .htx, .idx, .idc,
// .bat, .alx, .asx and a file in a subfolder. The .html, .asp and .txt files keep their contents.
// The page holds both CRLF and bare LF line ends to show that line ends are kept as they were.
TEST_F(ServerNameTest, RewritesTheSevenKindsAndClearsAccessFiles) {
  UseDescription(kDescription);
  const std::string page = "<a href=\"http://%%SERVERNAME%%/x\">%%servername%%</a>\r\n"
                           "lf only\nend %%SERVERNAME%%";
  const std::vector<std::string> rewritten = {"a.htm", "B.HTM", "c.htx", "d.idx", "e.idc",
                                              "f.Bat", "g.alx", "h.asx", "Sub/deep.htm"};
  for (const std::string& name : rewritten) WriteInstalled(name, page);
  const std::vector<std::string> untouched = {"page.html", "page.asp", "readme.txt"};
  for (const std::string& name : untouched) WriteInstalled(name, page);
  // The empty file and the .idc file without the placeholder keep their bytes. plain.idc starts
  // read-only, hidden and system, and must end with no marks.
  WriteInstalled("empty.htm", "");
  WriteInstalled("plain.idc", "Datasource: Sorn\r\n");
  platform::SetFileAttributes("C:\\VELMORA\\plain.idc", FILE_ATTRIBUTE_READONLY |
                                                            FILE_ATTRIBUTE_HIDDEN |
                                                            FILE_ATTRIBUTE_SYSTEM);
  // The access files are the database and its lock file. Their contents are never searched, but
  // their marks are cleared.
  WriteInstalled("Db/Sorn.mdb", "%%SERVERNAME%% stays");
  platform::SetFileAttributes("C:\\VELMORA\\Db\\Sorn.mdb",
                              FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
  WriteInstalled("Db/Sorn.LDB", "lock");
  platform::SetFileAttributes("C:\\VELMORA\\Db\\Sorn.LDB", FILE_ATTRIBUTE_HIDDEN);
  // StepServerName takes the destination and the machine name from SetupState.
  SetupState.sDestFolder = "C:\\VELMORA";
  SetupState.sMachineName = "WEBSRV1";

  MarkStatus();
  EXPECT_TRUE(form_->StepServerName());

  const std::string expected = "<a href=\"http://WEBSRV1/x\">%%servername%%</a>\r\n"
                               "lf only\nend WEBSRV1";
  for (const std::string& name : rewritten) EXPECT_EQ(Read("VELMORA/" + name), expected) << name;
  for (const std::string& name : untouched) EXPECT_EQ(Read("VELMORA/" + name), page) << name;
  EXPECT_EQ(Read("VELMORA/empty.htm"), "");
  EXPECT_EQ(Read("VELMORA/plain.idc"), "Datasource: Sorn\r\n");
  EXPECT_EQ(DosBits("C:\\VELMORA\\plain.idc"), 0u);
  EXPECT_EQ(Read("VELMORA/Db/Sorn.mdb"), "%%SERVERNAME%% stays");
  EXPECT_EQ(DosBits("C:\\VELMORA\\Db\\Sorn.mdb"), 0u);
  EXPECT_EQ(DosBits("C:\\VELMORA\\Db\\Sorn.LDB"), 0u);

  // The label caption ends in a lone carriage return, and the test keeps it in the expected text.
  EXPECT_EQ(CaptionsOf("Label1").back(), "Replacing Server Name in all installed files\r");
  std::vector<std::string> status = StatusTexts();
  ASSERT_FALSE(status.empty());
  // After the first status line comes one "Searching" line for every installed file, rewritten or
  // not, in installation order. Each uses a backslash path under the destination.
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
  // In the order installed.
  EXPECT_EQ(std::vector<std::string>(status.begin() + 1, status.end()), searched);
  // After the step, the list of found files is left empty and no message box was shown.
  EXPECT_TRUE(SetupState.colFoundFiles.empty());
  EXPECT_TRUE(MessageBoxTexts(*backend_).empty());
}

// Three descriptions make the replacement a no-op: one has no replacee key, one has a replacee
// equal to the machine name, and one has an empty replacee. In each, the file's bytes stay the
// same, yet the file is still written (its time moves forward) and its read-only mark is cleared.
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
    // The list is emptied each round, so the step sees only the a.htm written in this round.
    SetupState.colInstalledFiles.clear();
    WriteInstalled("a.htm", "WEBSRV1 replacee %%SERVERNAME%%\r\n");
    // Setting the time a day back makes a rewrite show up in the EXPECT_GT below.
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

// With no [Server Name Replacee] section, the step passes while only an .mdb and a .txt are
// installed. Once an .htm is installed, the missing section ends the program, and the .htm is left
// untouched.
TEST_F(ServerNameTest, MissingSectionMattersOnlyWhenAFileIsToBeRewritten) {
  UseDescription("[appearance]\r\nrecursedir = Site\r\n");
  WriteInstalled("Db/Sorn.mdb", "db");
  WriteInstalled("readme.txt", "text");
  SetupState.sDestFolder = "C:\\VELMORA";
  SetupState.sMachineName = "WEBSRV1";
  EXPECT_TRUE(form_->StepServerName());
  EXPECT_TRUE(MessageBoxTexts(*backend_).empty());

  WriteInstalled("index.htm", "%%SERVERNAME%%");
  // Under RunGuarded, the failure shows one message box and then surfaces as ProgramEnd.
  EXPECT_THROW(platform::RunGuarded([this] { form_->StepServerName(); }), platform::ProgramEnd);
  EXPECT_EQ(MessageBoxTexts(*backend_).size(), 1u);
  EXPECT_EQ(Read("VELMORA/index.htm"), "%%SERVERNAME%%");
}

TEST_F(ServerNameTest, FileThatVanishedEndsTheProgramWithTheFailure) {
  UseDescription(kDescription);
  WriteInstalled("a.htm", "%%SERVERNAME%%");
  SetupState.sDestFolder = "C:\\VELMORA";
  SetupState.sMachineName = "WEBSRV1";
  // After the listing, before the file is read.
  backend_->QueueDuringWork([this] { std::filesystem::remove(Host("VELMORA/a.htm")); }, 1);

  EXPECT_THROW(platform::RunGuarded([this] { form_->StepServerName(); }), platform::ProgramEnd);

  EXPECT_EQ(MessageBoxTexts(*backend_), std::vector<std::string>{"File not found"});
}

// Step 13 changes the files that this run's step 7 installed and no other,
// in the order they were installed: a destination that held files of its
// own (a user's, such as those of C:\\) keeps them as they were, read-only
// marks included, whatever their kind or name.
TEST_F(ServerNameTest, OnlyTheFilesThisRunInstalledAreChangedInTheOrderInstalled) {
  // Step 7 copies the four Kit/Site files. The files placed straight into VELMORA are not
  // installed by this run: keep.htm, the read-only db.mdb, a name made of non-ASCII bytes and a
  // dot-prefixed name. Those must come through unchanged.
  UseDescription(kDescription);
  Write("Kit/Site/index.htm", "%%SERVERNAME%%");
  Write("Kit/Site/Scripts/Run.bat", "echo %%SERVERNAME%%");
  Write("Kit/Site/Db/Sorn.mdb", "db");
  Write("Kit/Site/readme.txt", "%%SERVERNAME%%");
  Write("VELMORA/Other/keep.htm", "%%SERVERNAME%% is mine");
  Write("VELMORA/Other/db.mdb", "mine");
  platform::SetFileAttributes("C:\\VELMORA\\Other\\db.mdb", FILE_ATTRIBUTE_READONLY);
  Write("VELMORA/\xE6\x97\xA5\xE6\x9C\xAC.htm", "%%SERVERNAME%%");
  Write("VELMORA/.dot.htm", "%%SERVERNAME%%");
  SetupState.sDestFolder = "C:\\VELMORA";
  SetupState.sMachineName = "WEBSRV1";

  MarkStatus();
  ASSERT_TRUE(form_->StepFileCopy1());
  std::vector<std::string> searchedAsCopied;
  for (const std::string& text : StatusTexts())
    searchedAsCopied.push_back("Searching C:\\VELMORA\\" + text.substr(8));  // "Copying "
  MarkStatus();
  EXPECT_TRUE(form_->StepServerName());

  EXPECT_EQ(Read("VELMORA/index.htm"), "WEBSRV1");
  EXPECT_EQ(Read("VELMORA/Scripts/Run.bat"), "echo WEBSRV1");
  EXPECT_EQ(Read("VELMORA/Other/keep.htm"), "%%SERVERNAME%% is mine");
  EXPECT_EQ(DosBits("C:\\VELMORA\\Other\\db.mdb"), FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(Read("VELMORA/\xE6\x97\xA5\xE6\x9C\xAC.htm"), "%%SERVERNAME%%");
  EXPECT_EQ(Read("VELMORA/.dot.htm"), "%%SERVERNAME%%");
  std::vector<std::string> status = StatusTexts();
  // The 5 lines are the machine-name line plus one search for each of the four copied files.
  ASSERT_EQ(status.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(status.begin() + 1, status.end()), searchedAsCopied);
  EXPECT_TRUE(MessageBoxTexts(*backend_).empty());
}

// A destination that is the kit's own folder, or its source folder: the
// kit's source files keep their placeholder, so that the next installation
// from the kit writes its own server's name.
TEST_F(ServerNameTest, ADestinationInTheKitLeavesTheKitsSourcesAsTheyWere) {
  // The kit files are rewritten each round, so both destinations start from the placeholder. With
  // C:\KIT\SITE, the destination is the source folder itself.
  for (const char* destination : {"C:\\KIT", "C:\\KIT\\SITE"}) {
    UseDescription(kDescription);
    Write("Kit/Site/index.htm", "%%SERVERNAME%%");
    Write("Kit/Site/Scripts/Run.bat", "echo %%SERVERNAME%%");
    SetupState.sDestFolder = destination;
    SetupState.sMachineName = "WEBSRV1";

    ASSERT_TRUE(form_->StepFileCopy1());
    EXPECT_TRUE(form_->StepServerName());

    EXPECT_EQ(Read("Kit/Site/index.htm"), "%%SERVERNAME%%") << destination;
    EXPECT_EQ(Read("Kit/Site/Scripts/Run.bat"), "echo %%SERVERNAME%%") << destination;
  }
  // Into the kit's folder the copies are new files, and they are rewritten.
  EXPECT_EQ(Read("Kit/index.htm"), "WEBSRV1");
}

// The placeholder is 14 characters and WEBSRV1 is 7, so the file shrinks by 7 bytes. The exact
// text expected below shows that no tail of the old contents is left over.
TEST_F(ServerNameTest, AFolderThatRefusesNewEntriesHasItsFilesRewrittenInPlace) {
  UseDescription(kDescription);
  WriteInstalled("Locked/a.htm", "old %%SERVERNAME%% and a longer tail\r\n");
  SetupState.sDestFolder = "C:\\VELMORA";
  SetupState.sMachineName = "WEBSRV1";
  const std::filesystem::path locked = Host("VELMORA/Locked");
  // Hosts that cannot deny new entries in a folder skip this test rather than fail it.
  if (!LockFolder(locked, true)) GTEST_SKIP() << "the host cannot lock a folder";

  const bool done = form_->StepServerName();
  LockFolder(locked, false);

  EXPECT_TRUE(done);
  EXPECT_EQ(Read("VELMORA/Locked/a.htm"), "old WEBSRV1 and a longer tail\r\n");
  // Exactly one entry remains in the locked folder, so the rewrite left no second file behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(locked),
                          std::filesystem::directory_iterator()),
            1);
  EXPECT_TRUE(MessageBoxTexts(*backend_).empty());
}

// When the file itself cannot be written, its old bytes stay, nothing else appears in the folder,
// and the program ends with "Path/File access error".
TEST_F(ServerNameTest, FileThatCannotBeChangedKeepsItsContentsAndEndsTheProgram) {
  UseDescription(kDescription);
  WriteInstalled("Locked/a.htm", "old %%SERVERNAME%%\r\n");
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

// DeleteFileQuiet removes an existing file. It raises nothing for a missing file or a missing
// drive, and it leaves a read-only file in place with its contents.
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
