// Step 7: the source tree copied into the destination folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "DeployTestSupport.h"
#include "deploy/ShellCopyFile.h"
#include "lister/SetupState.h"
#include "platform/files/FileIO.h"
#include "platform/shellcopy/ShellFileOperation.h"
#include "platform/runtime/Failure.h"
#include "platform/window/Window.h"
#include "support/LockedEntries.h"
#include "support/WithoutPermissionOverrides.h"

namespace {

constexpr uint32_t kKeptBits = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                               FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;

std::vector<std::string> Sorted(std::vector<std::string> texts) {
  std::sort(texts.begin(), texts.end());
  return texts;
}

}  // namespace

using FileCopyTest = DeployTest;

TEST_F(FileCopyTest, CopiesEveryFileToItsRelativePathUnderTheUpperCaseDestination) {
  UseDescription("[appearance]\r\nrecursedir = Site\r\n");
  Write("Kit/Site/index.htm", "<p>%SERVER%</p>\r\n\n");
  Write("Kit/Site/Scripts/Run.bat", "echo %SERVER%\r\n");
  Write("Kit/Site/Data/Db/Sorn.mdb", std::string("\0\x01\xFFmdb", 6));
  platform::SetFileAttributes("C:\\Kit\\Site\\Data\\Db\\Sorn.mdb",
                              FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
  Write("Kit/Site/.git/config", "not shipped");
  Write("Kit/Site/.notes.htm", "not shipped");
  std::filesystem::create_directories(Host("Kit/Site/Empty"));
  // An older installation: overwritten without a question, read-only or not.
  Write("VELMORA/index.htm", "old and longer than the new contents");
  platform::SetFileAttributes("C:\\VELMORA\\index.htm", FILE_ATTRIBUTE_READONLY);
  SetupState.sDestFolder = "C:\\VELMORA";

  MarkStatus();
  EXPECT_TRUE(form_->StepFileCopy1());

  EXPECT_EQ(SetupState.sSourceFolder, "C:\\Kit\\Site");
  EXPECT_TRUE(SetupState.colFoundFiles.empty());
  EXPECT_EQ(Read("VELMORA/index.htm"), "<p>%SERVER%</p>\r\n\n");
  EXPECT_EQ(Read("VELMORA/Scripts/Run.bat"), "echo %SERVER%\r\n");
  EXPECT_EQ(Read("VELMORA/Data/Db/Sorn.mdb"), std::string("\0\x01\xFFmdb", 6));
  EXPECT_EQ(platform::GetFileAttributes("C:\\VELMORA\\Data\\Db\\Sorn.mdb") & kKeptBits,
            FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
  EXPECT_FALSE(Exists("VELMORA/.git"));
  EXPECT_FALSE(Exists("VELMORA/.notes.htm"));
  EXPECT_FALSE(Exists("VELMORA/Empty"));

  EXPECT_EQ(Sorted(StatusTexts()),
            Sorted({"Copying index.htm", "Copying Scripts\\Run.bat",
                    "Copying Data\\Db\\Sorn.mdb"}));
  EXPECT_TRUE(MessageBoxTexts(*backend_).empty());
}

// Names the code page cannot hold reach the step as the ANSI search gives
// them, with '?' for each such character: such a file's copy fails with the
// shell's own box and the step goes on; a folder so named cannot be entered,
// and gets the shell's box once for all it holds; a dot name is passed over
// whatever it holds.
TEST_F(FileCopyTest, NamesOutsideTheCodePageGetTheShellsBoxOnceEach) {
  UseDescription("[appearance]\r\nrecursedir = Site\r\n");
  Write("Kit/Site/ok.htm", "ok");
  Write("Kit/Site/\xE6\x97\xA5\xE6\x9C\xAC.htm", "japanese");
  Write("Kit/Site/.\xE6\x97\xA5.htm", "dot");
  Write("Kit/Site/\xE8\xB3\x87/inner.htm", "below");
  Write("Kit/Site/\xE8\xB3\x87/deeper/more.htm", "below");
  Write("Kit/Site/Sub/\xE6\x97\xA5\xE6\x9C\xAC/inner.htm", "below");
  Write("Kit/Site/Sub/kept.htm", "kept");
  SetupState.sDestFolder = "C:\\VELMORA";

  MarkStatus();
  EXPECT_TRUE(form_->StepFileCopy1());

  EXPECT_EQ(Read("VELMORA/ok.htm"), "ok");
  EXPECT_EQ(Read("VELMORA/Sub/kept.htm"), "kept");
  std::vector<std::string> installed;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(Host("VELMORA")))
    if (entry.is_regular_file()) installed.push_back(entry.path().filename().string());
  EXPECT_EQ(Sorted(installed), Sorted({"ok.htm", "kept.htm"}));
  EXPECT_EQ(Sorted(StatusTexts()), Sorted({"Copying ok.htm", "Copying ??.htm", "Copying ?",
                                           "Copying Sub\\??", "Copying Sub\\kept.htm"}));
  EXPECT_EQ(Sorted(MessageBoxTexts(*backend_)),
            Sorted({"Cannot copy ??.htm: The system cannot find the file specified.",
                    "Cannot copy ?: The system cannot find the file specified.",
                    "Cannot copy ??: The system cannot find the file specified."}));
}

// A folder of the source tree that the person may not read cannot be
// walked: the shell is handed it whole and refuses it with its box, once,
// and the rest of the tree is installed. Run as a person whom permissions
// bind, also as root.
TEST_F(FileCopyTest, AFolderOfTheSourceThatCannotBeReadGetsTheShellsBoxOnce) {
  UseDescription("[appearance]\r\nrecursedir = Site\r\n");
  Write("Kit/Site/a.htm", "a");
  Write("Kit/Site/Locked/inner.htm", "inner");
  Write("Kit/Site/z/b.htm", "b");
  SetupState.sDestFolder = "C:\\VELMORA";
  RunWithoutPermissionOverrides([&] {
    std::filesystem::permissions(Host("Kit/Site/Locked"), std::filesystem::perms::none);
    MarkStatus();
    EXPECT_TRUE(form_->StepFileCopy1());

    EXPECT_EQ(Read("VELMORA/a.htm"), "a");
    EXPECT_EQ(Read("VELMORA/z/b.htm"), "b");
    EXPECT_FALSE(Exists("VELMORA/Locked/inner.htm"));
    EXPECT_EQ(Sorted(StatusTexts()),
              Sorted({"Copying a.htm", "Copying Locked", "Copying z\\b.htm"}));
    const std::vector<std::string> boxes = MessageBoxTexts(*backend_);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].starts_with("Cannot copy Locked: ")) << boxes[0];
  });
  std::filesystem::permissions(Host("Kit/Site/Locked"), std::filesystem::perms::owner_all);
}

TEST_F(FileCopyTest, DestinationFolderIsCreatedUnderItsUpperCaseName) {
  UseDescription("[appearance]\r\nrecursedir = Site\r\n");
  Write("Kit/Site/Sub/Page.htm", "x");
  SetupState.sDestFolder = "C:\\NEW\\SORN";

  MarkStatus();
  EXPECT_TRUE(form_->StepFileCopy1());

  EXPECT_EQ(Read("NEW/SORN/Sub/Page.htm"), "x");
}

// A destination that is the source folder, in whatever letter case, makes
// each copy one of a file onto itself: the shell refuses each with its box
// and the kit keeps its bytes, also where its folders take no new entry and
// the copy would be made in place.
TEST_F(FileCopyTest, ADestinationThatIsTheSourceFolderLeavesTheKitAsItWas) {
  UseDescription("[appearance]\r\nrecursedir = Site\r\n");
  Write("Kit/Site/index.htm", "<p>%SERVER%</p>");
  Write("Kit/Site/Scripts/Run.bat", "echo %SERVER%");
  SetupState.sDestFolder = "C:\\KIT\\SITE";
  if (!LockFolder(Host("Kit/Site/Scripts"), true) || !LockFolder(Host("Kit/Site"), true))
    GTEST_SKIP() << "cannot lock a folder";

  const bool done = form_->StepFileCopy1();
  LockFolder(Host("Kit/Site"), false);
  LockFolder(Host("Kit/Site/Scripts"), false);

  EXPECT_TRUE(done);
  EXPECT_EQ(Read("Kit/Site/index.htm"), "<p>%SERVER%</p>");
  EXPECT_EQ(Read("Kit/Site/Scripts/Run.bat"), "echo %SERVER%");
  EXPECT_EQ(Sorted(MessageBoxTexts(*backend_)),
            Sorted({"Cannot copy index.htm: The source and destination file names are the same.",
                    "Cannot copy Run.bat: The source and destination file names are the same."}));
}

// A destination inside the source tree, left there by an earlier run, is
// not walked into: its files are not copied into it again, one level deeper.
TEST_F(FileCopyTest, ADestinationInsideTheSourceTreeIsNotWalkedInto) {
  UseDescription("[appearance]\r\nrecursedir = Site\r\n");
  Write("Kit/Site/index.htm", "new");
  Write("Kit/Site/Sub/page.htm", "page");
  Write("Kit/Site/Sub/Installed/index.htm", "from an earlier run");
  Write("Kit/Site/Sub/Installed/Sub/page.htm", "from an earlier run");
  SetupState.sDestFolder = "C:\\KIT\\SITE\\SUB\\INSTALLED";

  MarkStatus();
  EXPECT_TRUE(form_->StepFileCopy1());

  EXPECT_EQ(Read("Kit/Site/Sub/Installed/index.htm"), "new");
  EXPECT_EQ(Read("Kit/Site/Sub/Installed/Sub/page.htm"), "page");
  EXPECT_FALSE(Exists("Kit/Site/Sub/Installed/Sub/Installed"));
  EXPECT_EQ(Sorted(StatusTexts()), Sorted({"Copying index.htm", "Copying Sub\\page.htm"}));
  EXPECT_TRUE(MessageBoxTexts(*backend_).empty());
}

TEST_F(FileCopyTest, MissingSourceFolderCopiesNothing) {
  UseDescription("[appearance]\r\nrecursedir = Missing\r\n");
  SetupState.sDestFolder = "C:\\VELMORA";

  MarkStatus();
  EXPECT_TRUE(form_->StepFileCopy1());

  EXPECT_EQ(SetupState.sSourceFolder, "C:\\Kit\\Missing");
  EXPECT_FALSE(Exists("VELMORA"));
  EXPECT_TRUE(StatusTexts().empty());
  EXPECT_TRUE(MessageBoxTexts(*backend_).empty());
}

// recursedir names a folder inside the program's folder (C:\\Kit). A value
// that leaves it copies nothing, as a source that is not there: the host's
// folders are not the kit's to install.
struct RecursedirCase {
  const char* name;
  const char* recursedir;
  std::vector<std::string> installed;  // below C:\\VELMORA
};

void PrintTo(const RecursedirCase& c, std::ostream* out) { *out << c.name; }

class RecursedirTest : public DeployTest, public ::testing::WithParamInterface<RecursedirCase> {};

TEST_P(RecursedirTest, OnlyAFolderInsideTheProgramsFolderIsCopied) {
  const RecursedirCase& c = GetParam();
  UseDescription(std::string("[appearance]\r\nrecursedir = ") + c.recursedir + "\r\n");
  Write("Kit/Site/inside.htm", "inside");
  Write("Outside/outside.htm", "outside");
  std::filesystem::create_directory_symlink(Host("Outside"), Host("Kit/Link"));
  std::filesystem::create_directory_symlink(Host("Kit/Site"), Host("Kit/SiteLink"));
  SetupState.sDestFolder = "C:\\VELMORA";

  MarkStatus();
  EXPECT_TRUE(form_->StepFileCopy1());

  EXPECT_EQ(SetupState.sSourceFolder, std::string("C:\\Kit\\") + c.recursedir);
  std::vector<std::string> installed;
  if (Exists("VELMORA"))
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Host("VELMORA")))
      installed.push_back(entry.path().filename().string());
  EXPECT_EQ(installed, c.installed);
  EXPECT_TRUE(MessageBoxTexts(*backend_).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Values, RecursedirTest,
    ::testing::Values(
        RecursedirCase{"Inside", "Site", {"inside.htm"}},
        RecursedirCase{"OtherCase", "SITE", {"inside.htm"}},
        RecursedirCase{"DotFirst", ".\\Site", {"inside.htm"}},
        RecursedirCase{"OutAndBackIn", "Site\\..\\Site", {"inside.htm"}},
        RecursedirCase{"LinkInside", "SiteLink", {"inside.htm"}},
        RecursedirCase{"Sibling", "..\\Outside", {}},
        RecursedirCase{"AboveTheRoot", "..\\..\\..\\Outside", {}},
        RecursedirCase{"ThroughASubfolder", "Site\\..\\..\\Outside", {}},
        RecursedirCase{"ForwardSlashes", "../Outside", {}},
        RecursedirCase{"LinkOutside", "Link", {}},
        RecursedirCase{"AbsolutePath", "\\Outside", {}},
        RecursedirCase{"Drive", "C:\\Outside", {}},
        RecursedirCase{"DriveAlone", "C:", {}},
        RecursedirCase{"HostRoot", "Z:\\", {}}),
    [](const ::testing::TestParamInfo<RecursedirCase>& info) { return info.param.name; });

TEST_F(FileCopyTest, ExitBetweenTwoCopiesKeepsWhatWasCopied) {
  UseDescription("[appearance]\r\nrecursedir = Site\r\n");
  Write("Kit/Site/a.htm", "a");
  Write("Kit/Site/b.htm", "b");
  SetupState.sDestFolder = "C:\\VELMORA";
  // The status update of the second file lets the Exit run.
  backend_->QueueDuringWork([] { platform::EndProgram(); }, 2);

  EXPECT_THROW(form_->StepFileCopy1(), platform::ProgramEnd);

  EXPECT_EQ(Exists("VELMORA/a.htm") + Exists("VELMORA/b.htm"), 1);
}

TEST_F(FileCopyTest, ShellCopyPassesOnlyTheKeptFlags) {
  Write("src.txt", "new");
  Write("dest.txt", "old");

  // FOF_NOERRORUI is cleared: the shell shows its error box.
  EXPECT_FALSE(ShellCopyFile("C:\\missing.txt", "C:\\copy.txt",
                             FOF_NOCONFIRMATION | FOF_NOERRORUI));
  ASSERT_EQ(MessageBoxTexts(*backend_).size(), 1u);
  // Without flags the shell asks before it overwrites; answered No.
  backend_->QueueAnswer(platform::IDNO);
  EXPECT_FALSE(ShellCopyFile("C:\\src.txt", "C:\\dest.txt"));
  EXPECT_EQ(MessageBoxTexts(*backend_).size(), 2u);
  EXPECT_EQ(Read("dest.txt"), "old");
  // FOF_NOCONFIRMATION is kept: the copy overwrites without a question.
  EXPECT_TRUE(ShellCopyFile("C:\\src.txt", "C:\\dest.txt", FOF_NOCONFIRMATION));
  EXPECT_EQ(Read("dest.txt"), "new");
  EXPECT_EQ(MessageBoxTexts(*backend_).size(), 2u);
}
