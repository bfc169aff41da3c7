// Step 7: the source tree copied into the destination folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "DeployTestSupport.h"
#include "deploy/ShellCopyFile.h"
#include "lister/FailuresShown.h"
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

// The first page refuses such a folder; this one went after it. The copy
// says so, by the folder's name, and the failure is recorded for the end.
TEST_F(FileCopyTest, MissingSourceFolderCopiesNothingAndSaysSo) {
  UseDescription("[appearance]\r\nrecursedir = Missing\r\n");
  SetupState.sDestFolder = "C:\\VELMORA";

  MarkStatus();
  EXPECT_TRUE(form_->StepFileCopy1());

  EXPECT_EQ(SetupState.sSourceFolder, "C:\\Kit\\Missing");
  EXPECT_FALSE(Exists("VELMORA"));
  EXPECT_TRUE(StatusTexts().empty());
  EXPECT_EQ(MessageBoxTexts(*backend_),
            std::vector<std::string>{
                "The source folder C:\\Kit\\Missing cannot be found.\rNo file was installed."});
  EXPECT_EQ(FailuresShown(), std::vector<FailureShown>{FailureShown::kCopy});
}

// recursedir names a folder inside the program's folder (C:\\Kit). A value
// that leaves it copies nothing, as a source that is not there: the host's
// folders are not the kit's to install. The box names the folder.
struct RecursedirCase {
  const char* name;
  const char* recursedir;
  std::vector<std::string> installed;  // below C:\\VELMORA
  const char* fault;                   // after the folder's name in the box; nullptr: no box
};

void PrintTo(const RecursedirCase& c, std::ostream* out) { *out << c.name; }

constexpr char kOutside[] = "lies outside the setup program's folder C:\\Kit.";
constexpr char kNotFound[] = "cannot be found.";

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
  if (c.fault == nullptr) {
    EXPECT_TRUE(MessageBoxTexts(*backend_).empty());
    EXPECT_TRUE(FailuresShown().empty());
  } else {
    EXPECT_EQ(MessageBoxTexts(*backend_),
              std::vector<std::string>{"The source folder " + SetupState.sSourceFolder + " " +
                                       c.fault + "\rNo file was installed."});
    EXPECT_EQ(FailuresShown(), std::vector<FailureShown>{FailureShown::kCopy});
  }
}

INSTANTIATE_TEST_SUITE_P(
    Values, RecursedirTest,
    ::testing::Values(
        RecursedirCase{"Inside", "Site", {"inside.htm"}, nullptr},
        RecursedirCase{"OtherCase", "SITE", {"inside.htm"}, nullptr},
        RecursedirCase{"DotFirst", ".\\Site", {"inside.htm"}, nullptr},
        RecursedirCase{"OutAndBackIn", "Site\\..\\Site", {"inside.htm"}, nullptr},
        RecursedirCase{"LinkInside", "SiteLink", {"inside.htm"}, nullptr},
        RecursedirCase{"Sibling", "..\\Outside", {}, kOutside},
        RecursedirCase{"AboveTheRoot", "..\\..\\..\\Outside", {}, kOutside},
        RecursedirCase{"ThroughASubfolder", "Site\\..\\..\\Outside", {}, kOutside},
        RecursedirCase{"ForwardSlashes", "../Outside", {}, kOutside},
        RecursedirCase{"LinkOutside", "Link", {}, kOutside},
        RecursedirCase{"AbsolutePath", "\\Outside", {}, kNotFound},
        RecursedirCase{"Drive", "C:\\Outside", {}, kNotFound},
        RecursedirCase{"DriveAlone", "C:", {}, kNotFound},
        RecursedirCase{"HostRoot", "Z:\\", {}, kNotFound},
        RecursedirCase{"AFile", "Site\\inside.htm", {}, "is a file, not a folder."}),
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

// A link in the source tree, to a file or to a folder, is followed while
// what it leads to lies inside the program's folder (C:\Kit). One that
// leads out of it is refused with the shell's box, once, and nothing it
// leads to is looked at: a kit cannot install the host's files.
TEST_F(FileCopyTest, ALinkLeadingOutOfTheProgramsFolderIsRefusedOnceAndTheRestInstalls) {
  namespace fs = std::filesystem;
  UseDescription("[appearance]\r\nrecursedir = Site\r\n");
  Write("Kit/Site/inside.htm", "inside");
  Write("Kit/Shared/common.htm", "shared");
  Write("Outside/secret.txt", "host");
  Write("Outside/Deeper/more.txt", "host");
  fs::create_directory_symlink(Host("Outside"), Host("Kit/Site/Host"));
  fs::create_symlink(Host("Outside/secret.txt"), Host("Kit/Site/secret.txt"));
  fs::create_directory_symlink("../Shared", Host("Kit/Site/Shared"));
  fs::create_symlink("inside.htm", Host("Kit/Site/alias.htm"));
  SetupState.sDestFolder = "C:\\VELMORA";

  MarkStatus();
  EXPECT_TRUE(form_->StepFileCopy1());

  std::vector<std::string> installed;
  for (const auto& entry : fs::recursive_directory_iterator(Host("VELMORA")))
    if (entry.is_regular_file())
      installed.push_back(entry.path().lexically_relative(Host("VELMORA")).string());
  EXPECT_EQ(Sorted(installed), Sorted({"inside.htm", "alias.htm", "Shared/common.htm"}));
  EXPECT_EQ(Read("VELMORA/alias.htm"), "inside");
  EXPECT_EQ(Sorted(StatusTexts()),
            Sorted({"Copying inside.htm", "Copying alias.htm", "Copying Shared\\common.htm"}));
  EXPECT_EQ(Sorted(MessageBoxTexts(*backend_)),
            Sorted({"Cannot copy Host: Access is denied.",
                    "Cannot copy secret.txt: Access is denied."}));
  EXPECT_EQ(Sorted(SetupState.colInstalledFiles),
            Sorted({"inside.htm", "alias.htm", "Shared\\common.htm"}));
  EXPECT_EQ(FailuresShown(), std::vector<FailureShown>{FailureShown::kCopy});
}

// Cancel in a copy's error box asks what Exit asks: No goes on copying,
// Yes ends setup there. The failed copies are failures shown either way.
struct CancelCase {
  const char* name;
  int exitAnswer;
  std::vector<std::string> boxes;
  bool ended;
};

void PrintTo(const CancelCase& c, std::ostream* out) { *out << c.name; }

class CopyCancelTest : public DeployTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(CopyCancelTest, CancelInTheShellsBoxAsksWhetherToExitSetup) {
  const CancelCase& c = GetParam();
  UseDescription("[appearance]\r\nrecursedir = Site\r\n");
  // Two files whose copies fail (names the code page cannot hold), in
  // folders of their own so that they come in this order.
  Write("Kit/Site/A/\xE6\x97\xA5\xE6\x9C\xAC.htm", "fails");
  Write("Kit/Site/A/B/\xE8\xB3\x87\xE6\x96\x99.htm", "fails");
  SetupState.sDestFolder = "C:\\VELMORA";
  backend_->QueueAnswer(platform::IDCANCEL);
  backend_->QueueAnswer(c.exitAnswer);

  bool ended = false;
  try {
    form_->StepFileCopy1();
  } catch (const platform::ProgramEnd&) {
    ended = true;
  }

  EXPECT_EQ(ended, c.ended);
  EXPECT_EQ(MessageBoxTexts(*backend_), c.boxes);
  EXPECT_EQ(backend_->MessageBoxes().front().buttons, platform::MB_OKCANCEL | platform::MB_ICONERROR);
  EXPECT_EQ(FailuresShown(), std::vector<FailureShown>{FailureShown::kCopy});
}

INSTANTIATE_TEST_SUITE_P(
    Answers, CopyCancelTest,
    ::testing::Values(
        CancelCase{"NoGoesOnCopying",
                   platform::IDNO,
                   {"Cannot copy ??.htm: The system cannot find the file specified.",
                    "Do you want to exit setup?",
                    "Cannot copy ??.htm: The system cannot find the file specified."},
                   false},
        CancelCase{"YesEndsSetup",
                   platform::IDYES,
                   {"Cannot copy ??.htm: The system cannot find the file specified.",
                    "Do you want to exit setup?"},
                   true}),
    [](const ::testing::TestParamInfo<CancelCase>& info) { return info.param.name; });

// A destination folder that cannot be made or written gets one box, with
// the true reason, and the copy stops there: a box per file would keep the
// user pressing Enter for as long as the tree is large.
struct RefusedDestinationCase {
  const char* name;
  const char* destination;
  const char* locked;  // a folder that takes no new entry, or null
  const char* reason;
};

void PrintTo(const RefusedDestinationCase& c, std::ostream* out) { *out << c.name; }

class RefusedDestinationTest : public DeployTest,
                               public ::testing::WithParamInterface<RefusedDestinationCase> {};

TEST_P(RefusedDestinationTest, GetsOneBoxAndTheCopyStops) {
  const RefusedDestinationCase& c = GetParam();
  UseDescription("[appearance]\r\nrecursedir = Site\r\n");
  for (const char* folder : {"", "Sub/", "Sub/Deeper/"})
    for (int i = 0; i < 10; ++i)
      Write(std::string("Kit/Site/") + folder + "page" + std::to_string(i) + ".htm", "page");
  Write("afile", "a file, not a folder");
  if (c.locked != nullptr) {
    std::filesystem::create_directories(Host(c.locked));
    if (!LockFolder(Host(c.locked), true)) GTEST_SKIP() << "cannot lock a folder";
  }
  SetupState.sDestFolder = c.destination;

  MarkStatus();
  const bool done = form_->StepFileCopy1();
  if (c.locked != nullptr) LockFolder(Host(c.locked), false);

  EXPECT_TRUE(done);
  ASSERT_EQ(backend_->MessageBoxes().size(), 1u);
  EXPECT_EQ(backend_->MessageBoxes()[0].title, "Error Copying File");
  const std::string text = backend_->MessageBoxes()[0].text;
  EXPECT_EQ(text.substr(text.find(": ") + 2), c.reason);
  EXPECT_EQ(StatusTexts().size(), 1u);
  EXPECT_TRUE(SetupState.colInstalledFiles.empty());
  EXPECT_EQ(FailuresShown(), std::vector<FailureShown>{FailureShown::kCopy});
}

INSTANTIATE_TEST_SUITE_P(
    Destinations, RefusedDestinationTest,
    ::testing::Values(
        RefusedDestinationCase{"BelowAFile", "C:\\AFILE\\SORN", nullptr,
                               "The system cannot find the path specified."},
        RefusedDestinationCase{"BelowAFolderThatTakesNoNewEntry", "C:\\LOCKED\\SORN", "Locked",
                               "Access is denied."},
        RefusedDestinationCase{"AFolderThatTakesNoNewEntry", "C:\\LOCKED", "Locked",
                               "Access is denied."}),
    [](const ::testing::TestParamInfo<RefusedDestinationCase>& info) { return info.param.name; });
