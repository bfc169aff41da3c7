// Leaving the first page: a description file is refused there, before
// anything is installed, when what a later step reads is not in it. A
// missing section ends setup with its reader's own message; a source folder
// that is missing or outside the program's folder keeps the first page.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "WizardTest.h"
#include "lister/FailuresShown.h"
#include "lister/SetupState.h"
#include "platform/files/FileIO.h"
#include "platform/files/Paths.h"
#include "platform/machine/Machine.h"
#include "support/HostFiles.h"

namespace {

namespace fs = std::filesystem;

constexpr char kSaPassword[] = "Kit#Pass1";

// The sa password must be known before the machine's catalogue is made.
struct SaPasswordSetting {
  SaPasswordSetting() { ::setenv("VELMORA_SA_PASSWORD", kSaPassword, 1); }
};

// A text replaced in the kit's setup.cfg: `from` by `to`.
using Edit = std::pair<std::string, std::string>;

class FirstPageChecks : public SaPasswordSetting, public WizardTest {
 protected:
  void SetUp() override { ASSERT_FALSE(StartAndRun()); }

  void Next() { ui.QueueClick(form->NextBtn); }

  void EditSetup(const std::vector<Edit>& edits) {
    std::string cfg = ReadHostFile(KitPath("setup.cfg"));
    for (const auto& [from, to] : edits) {
      const size_t at = cfg.find(from);
      ASSERT_NE(at, std::string::npos) << from;
      cfg.replace(at, from.size(), to);
    }
    WriteKitFile("setup.cfg", cfg, true);
  }

  // The kit without a file that step 13 rewrites: its web files gone, its
  // batch file a .cmd. Its dot folder still holds a .htm, which is never
  // installed.
  void StripFilesToRewrite() {
    for (const char* file : {"Site/index.htm", "Site/page.asx", "Site/Scripts/query.idc"})
      ASSERT_TRUE(fs::remove(KitPath(file))) << file;
    fs::rename(KitPath("Site/Scripts/setupdb.bat"), KitPath("Site/Scripts/setupdb.cmd"));
    EditSetup({{"Scripts\\setupdb.bat", "Scripts\\setupdb.cmd"}, {"[Server Name Replacee]", ""}});
  }

  // From the first page through the pages, and on through the actions.
  void InstallToTheEnd() {
    for (int page = 0; page < 4; ++page) Next();  // to the password page
    ui.QueueType(form->InstallFolder, kSaPassword);
    for (int page = 0; page < 3; ++page) Next();  // through the actions
  }

  bool OnThePrerequisitesNotice() const {
    return form->iStep == 0 && !form->iCheckFailed &&
           form->Label1.Caption().rfind("Please ensure", 0) == 0;
  }

  // What setup may change on the machine, as bytes.
  std::string MachineState() const {
    const platform::Machine& m = platform::Machine::Current();
    return ReadHostFile(m.HivePath()) + '\0' + ReadHostFile(m.CataloguePath());
  }
};

std::string MissingSectionMessage(const std::string& shown) {
  return "Initialization Failure: " + shown +
         " Not found\rin the DESCRIPTION FILE!  Aborting Setup!";
}

// Each section that a step reads, taken away (or made one that its reader
// does not find): its reader's message on Next from the first page, and the
// end of setup, with nothing installed or changed.
struct MissingCase {
  const char* name;
  std::vector<Edit> edits;
  const char* shown;  // the section as its reader names it
};

void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }

class MissingSection : public FirstPageChecks, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingSection, EndsSetupBeforeAnythingIsInstalled) {
  const MissingCase& c = GetParam();
  EditSetup(c.edits);
  const std::string before = MachineState();
  Next();
  EXPECT_TRUE(Run());
  EXPECT_EQ(MessageBoxTexts(ui), std::vector<std::string>{MissingSectionMessage(c.shown)});
  EXPECT_EQ(ui.ExitStatus(), 1);
  EXPECT_EQ(form->iStep, 0);
  EXPECT_FALSE(platform::PathExists("C:\\WebApp"));
  EXPECT_EQ(MachineState(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Sections, MissingSection,
    ::testing::Values(
        MissingCase{"SQLDevices", {{"[SQL Devices]", ""}}, "[SQL DEVICES]"},
        MissingCase{"SQLDatabases", {{"[SQL Databases]", ""}}, "[SQL DATABASES]"},
        MissingCase{
            "ODBCSQLRegistrants", {{"[ODBC SQL Registrants]", ""}}, "[ODBC SQL REGISTRANTS]"},
        MissingCase{"ODBCAccessRegistrants",
                    {{"[ODBC Access Registrants]", ""}},
                    "[ODBC ACCESS REGISTRANTS]"},
        // The source tree holds web files for step 13 to rewrite.
        MissingCase{"ServerNameReplacee", {{"[Server Name Replacee]", ""}}, "SERVER NAME REPLACEE"},
        MissingCase{"VirtualAliases", {{"[Virtual Aliases]", ""}}, "[VIRTUAL ALIASES]"},
        // The walker's header is the name in brackets, blanks and all.
        MissingCase{"NoBrackets", {{"[SQL Devices]", "SQL Devices"}}, "[SQL DEVICES]"},
        MissingCase{
            "BlanksInsideTheBrackets", {{"[SQL Devices]", "[SQL  Devices]"}}, "[SQL DEVICES]"},
        // Several missing: the first that a step would meet.
        MissingCase{"InTheOrderOfTheSteps",
                    {{"[Virtual Aliases]", ""}, {"[Server Name Replacee]", ""}},
                    "SERVER NAME REPLACEE"}),
    [](const ::testing::TestParamInfo<MissingCase>& info) { return std::string(info.param.name); });

// The kit's pointer file, which holds [appearance] alone, chosen in place of
// the product's description file: its source folder is the whole program's
// folder, and none of it is copied.
TEST_F(FirstPageChecks, ThePointerFileEndsSetupBeforeTheProgramsFolderIsCopied) {
  ui.QueueType(form->DescriptionFile, "C:\\Kit\\default.cfg");
  Next();
  EXPECT_TRUE(Run());
  EXPECT_EQ(MessageBoxTexts(ui), std::vector<std::string>{MissingSectionMessage("[SQL DEVICES]")});
  EXPECT_EQ(ui.ExitStatus(), 1);
  EXPECT_FALSE(platform::PathExists("C:\\WebApp"));
}

// A header that its reader finds is found here too, however it is written,
// and [Batches] may be missing: the prerequisites notice follows.
class SectionFoundByItsReader : public FirstPageChecks,
                                public ::testing::WithParamInterface<MissingCase> {};

TEST_P(SectionFoundByItsReader, LeavesTheFirstPage) {
  EditSetup(GetParam().edits);
  Next();
  EXPECT_FALSE(Run());
  EXPECT_TRUE(MessageBoxTexts(ui).empty());
  EXPECT_TRUE(OnThePrerequisitesNotice());
}

INSTANTIATE_TEST_SUITE_P(
    Headers, SectionFoundByItsReader,
    ::testing::Values(
        MissingCase{"OtherCase", {{"[SQL Devices]", "[sql DEVICES]"}}, nullptr},
        // The walker's header search does not skip comments.
        MissingCase{"InAComment", {{"[SQL Devices]", "; [SQL Devices] in MB"}}, nullptr},
        // The key reader needs no brackets.
        MissingCase{"NoBrackets", {{"[Server Name Replacee]", "Server Name Replacee"}}, nullptr},
        MissingCase{"NoBatches", {{"[Batches]", ""}}, nullptr}),
    [](const ::testing::TestParamInfo<MissingCase>& info) { return std::string(info.param.name); });

// [Server Name Replacee] is read only when step 13 rewrites a file: a kit
// with none installs to the end without it.
TEST_F(FirstPageChecks, WithNoFileToRewriteTheServerNameSectionMayBeMissing) {
  StripFilesToRewrite();
  InstallToTheEnd();
  EXPECT_FALSE(Run());
  EXPECT_TRUE(MessageBoxTexts(ui).empty());
  EXPECT_EQ(form->iStep, 15);
  EXPECT_EQ(form->ExitBtn.Caption(), "&Finish");
  EXPECT_EQ(ReadHostFile(platform::HostPath("C:\\WebApp\\notes.txt")),
            "SERVERNAME stays in plain text\r\n");
  EXPECT_TRUE(platform::PathExists("C:\\WebApp\\Scripts\\args.txt"));
  EXPECT_TRUE(SetupState.colFoundFiles.empty());
}

// One file of a kind that step 13 rewrites, anywhere in the tree that step 7
// installs, needs the section; files of other kinds and files step 7 passes
// over do not.
struct FileCase {
  const char* file;  // below the source tree
  bool needsSection;
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.file; }

class FileToRewrite : public FirstPageChecks, public ::testing::WithParamInterface<FileCase> {};

TEST_P(FileToRewrite, NeedsTheServerNameSection) {
  StripFilesToRewrite();
  WriteKitFile(std::string("Site/") + GetParam().file, "SERVERNAME\n");
  Next();
  if (GetParam().needsSection) {
    EXPECT_TRUE(Run());
    EXPECT_EQ(MessageBoxTexts(ui),
              std::vector<std::string>{MissingSectionMessage("SERVER NAME REPLACEE")});
    EXPECT_EQ(ui.ExitStatus(), 1);
  } else {
    EXPECT_FALSE(Run());
    EXPECT_TRUE(MessageBoxTexts(ui).empty());
    EXPECT_TRUE(OnThePrerequisitesNotice());
  }
  EXPECT_FALSE(platform::PathExists("C:\\WebApp"));
  // The listing leaves the found-file list as step 7 expects it: empty.
  EXPECT_TRUE(SetupState.colFoundFiles.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FileToRewrite,
    ::testing::Values(FileCase{"a.htm", true}, FileCase{"a.htx", true}, FileCase{"a.idx", true},
                      FileCase{"a.idc", true}, FileCase{"a.bat", true}, FileCase{"a.alx", true},
                      FileCase{"a.asx", true}, FileCase{"Deep/Deeper/A.HTM", true},
                      FileCase{"a.html", false}, FileCase{"a.txt", false},
                      FileCase{".a.htm", false}, FileCase{".git/a.htm", false}),
    [](const ::testing::TestParamInfo<FileCase>& info) {
      std::string name;
      for (char ch : std::string(info.param.file))
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return name;
    });

// A source folder that cannot be copied from is named, with the description
// file that names it; the first page stays, for another file to be chosen,
// and nothing is installed.
struct SourceCase {
  const char* name;
  const char* recursedir;
  std::string fault;
};

void PrintTo(const SourceCase& c, std::ostream* os) { *os << c.name; }

class RefusedSourceFolder : public FirstPageChecks,
                            public ::testing::WithParamInterface<SourceCase> {};

TEST_P(RefusedSourceFolder, IsNamedAndTheFirstPageStays) {
  const SourceCase& c = GetParam();
  WriteKitFile("../Other/other.htm", "other");  // C:\Other, beside the kit
  fs::create_directory_symlink(OnDriveC("Other"), KitPath("Out"));
  EditSetup({{"recursedir = Site", std::string("recursedir = ") + c.recursedir}});
  const std::string before = MachineState();
  Next();
  EXPECT_FALSE(Run());
  ASSERT_EQ(ui.MessageBoxes().size(), 1u);
  EXPECT_EQ(ui.MessageBoxes()[0].text, std::string("The source folder C:\\Kit\\") + c.recursedir +
                                           " that the Description File C:\\Kit\\setup.cfg names " +
                                           c.fault);
  EXPECT_EQ(ui.MessageBoxes()[0].title, "VELMORA");
  EXPECT_EQ(form->iStep, 0);
  EXPECT_TRUE(form->iCheckFailed);
  EXPECT_TRUE(form->DescriptionFile.Visible());
  EXPECT_EQ(form->DescriptionFile.Text(), "C:\\Kit\\setup.cfg");
  EXPECT_FALSE(platform::PathExists("C:\\WebApp"));
  EXPECT_EQ(MachineState(), before);

  // The description file put right, Next goes on.
  EditSetup({{std::string("recursedir = ") + c.recursedir, "recursedir = Site"}});
  Next();
  EXPECT_FALSE(Run());
  EXPECT_EQ(ui.MessageBoxes().size(), 1u);
  EXPECT_TRUE(OnThePrerequisitesNotice());
}

const std::string kOutside = "lies outside the setup program's folder C:\\Kit.";

INSTANTIATE_TEST_SUITE_P(
    Folders, RefusedSourceFolder,
    ::testing::Values(SourceCase{"Missing", "Missing", "cannot be found."},
                      SourceCase{"AFile", "setup.bmp", "is a file, not a folder."},
                      SourceCase{"Beside", "..\\Other", kOutside},
                      SourceCase{"ThroughALink", "Out", kOutside}),
    [](const ::testing::TestParamInfo<SourceCase>& info) { return std::string(info.param.name); });

// The source folder went after the first page let it pass: the copy says so
// by its name, installs nothing, and the failure is recorded for the end.
TEST_F(FirstPageChecks, ASourceFolderGoneBeforeTheCopyIsNamedThere) {
  for (int page = 0; page < 4; ++page) Next();
  ui.QueueType(form->InstallFolder, kSaPassword);
  Next();
  Next();  // the stop-IIS notice
  ui.QueueAction([&] { fs::rename(KitPath("Site"), KitPath("Gone")); });
  Next();
  EXPECT_FALSE(Run());
  ASSERT_FALSE(MessageBoxTexts(ui).empty());
  EXPECT_EQ(MessageBoxTexts(ui)[0],
            "The source folder C:\\Kit\\Site cannot be found.\rNo file was installed.");
  EXPECT_FALSE(platform::PathExists("C:\\WebApp\\index.htm"));
  const std::vector<FailureShown> shown = FailuresShown();
  EXPECT_NE(std::find(shown.begin(), shown.end(), FailureShown::kCopy), shown.end());
}

}  // namespace
