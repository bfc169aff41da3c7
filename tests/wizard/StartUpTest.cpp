// The start-up road of the main window, its Change handling and its status
// line, on the scripted window system.
#include <set>
#include <string>
#include <vector>

#include "WizardTest.h"
#include "platform/files/Paths.h"
#include "registration/RegistrationState.h"
#include "support/ControlPlaces.h"
#include "support/HostFiles.h"
#include "support/PipeWithoutWriter.h"

namespace {

using Start = WizardTest;

// default.cfg names setup.cfg through descfile. The heading, version, destination and picture all
// come from setup.cfg, and the step counter starts at 0 with iAtStart set.
TEST_F(Start, ShowsTheFirstPageFromTheFileThatDescfileNames) {
  EXPECT_FALSE(StartAndRun());

  EXPECT_EQ(form->DescriptionFile.Text(), "C:\\Kit\\setup.cfg");
  EXPECT_EQ(form->SetupTitle.Caption(), "Web Application Setup");
  EXPECT_EQ(form->VersionText.Caption(), "Version 3.00");
  EXPECT_EQ(form->InstallFolder.Text(), "C:\\WebApp");
  EXPECT_EQ(form->PicturePath(), KitPath("setup.bmp"));
  EXPECT_EQ(form->PictureWidth(), 16);
  EXPECT_EQ(form->Label8.Caption(), "Initializing setup program");
  EXPECT_EQ(form->Percentage.Caption(), "1%");
  EXPECT_EQ(form->iStep, 0);
  EXPECT_TRUE(form->iAtStart);
  // Start-up fills the registrant and alias tables with Not In Use; one entry of each, at 1 and at
  // 100, is checked.
  EXPECT_EQ(RegistrationState.SQLRegistrantTable[1].DSN, "Not In Use");
  EXPECT_EQ(RegistrationState.VirtualAliasTable[100].Alias, "Not In Use");
  EXPECT_TRUE(MessageBoxTexts(ui).empty());

  // At the start every control is shown except Back and the frame Shape3.
  for (const auto& control : form->Controls()) {
    bool hidden = control->Name() == "BackBtn" || control->Name() == "Shape3";
    EXPECT_EQ(control->Visible(), !hidden) << control->Name();
  }
  // From the texts the window is made with: the status text changes once
  // more while the percentage stays at 1.
  std::vector<std::string> status(ui.Log().begin(), ui.Log().end());
  // ui.Log holds each change of the status line in order, as the control's name and its new text.
  EXPECT_EQ(status,
            (std::vector<std::string>{"Label8: Preparing Setup", "Percentage: 0%",
                                      "Label8: Initializing Setup Options", "Percentage: 1%",
                                      "Label8: Initializing setup program"}));
}

TEST_F(Start, TheWindowHasItsControlsInTheOrderOfTheForm) {
  // Controls() is compared whole, so adding, dropping or reordering a control breaks this test.
  std::vector<std::string> names;
  for (const auto& control : form->Controls()) names.push_back(control->Name());
  EXPECT_EQ(names,
            (std::vector<std::string>{
                "DescriptionFile", "InstallFolder", "StatusBar",  "Label8", "Percentage", "Shape3",
                "HelpBtn",         "VersionText",   "Label7",     "Shape2", "Label6",     "Shape1",
                "SetupTitle",      "ExitBtn",       "BrowseBtn2", "Label5", "Label4",     "NextBtn",
                "BackBtn",         "BrowseBtn1",    "Label3",     "Label2", "Label1"}));
  // Label8 is placed within StatusBar, which is why its first two numbers below are small.
  EXPECT_EQ(form->Label8.Container(), &form->StatusBar);
  ExpectControlPlaces(*form, {
                                 {"DescriptionFile", 1440, 4560, 3135, 375},
                                 {"InstallFolder", 1440, 2520, 3135, 360},
                                 {"StatusBar", 0, 6000, 5655, 315},
                                 {"Label8", 45, 45, 5610, 210},
                                 {"Percentage", 5760, 6000, 855, 315},
                                 {"Shape3", 240, 960, 6135, 4455},
                                 {"HelpBtn", 240, 5520, 1215, 360},
                                 {"VersionText", 5040, 705, 1455, 255},
                                 {"Label7", 480, 3240, 2175, 255},
                                 {"Shape2", 240, 3360, 6135, 1815},
                                 {"Label6", 480, 840, 2175, 255},
                                 {"Shape1", 240, 960, 6135, 2175},
                                 {"SetupTitle", 210, 120, 6255, 615},
                                 {"ExitBtn", 1575, 5520, 1215, 375},
                                 {"BrowseBtn2", 4680, 4560, 495, 375},
                                 {"Label5", 480, 4080, 5775, 375},
                                 {"Label4", 480, 3720, 5775, 495},
                                 {"NextBtn", 4680, 5520, 1695, 375},
                                 {"BackBtn", 2880, 5520, 1695, 375},
                                 {"BrowseBtn1", 4680, 2505, 495, 375},
                                 {"Label3", 465, 2040, 5775, 255},
                                 {"Label2", 465, 1680, 5775, 255},
                                 {"Label1", 480, 1320, 5775, 3855},
                             });
  // A fixed single border with no control box and no minimise or maximise button: the window
  // cannot be resized and shows no title-bar buttons.
  EXPECT_EQ(form->GetBorderStyle(), platform::BorderStyle::FixedSingle);
  EXPECT_FALSE(form->ControlBox());
  EXPECT_FALSE(form->MinButton());
  EXPECT_FALSE(form->MaxButton());

  // The icon is 32 by 32 with one entry per pixel, and uses at most 16 colours.
  const auto& icon = form->GetIcon();
  ASSERT_EQ(icon.width, 32);
  ASSERT_EQ(icon.height, 32);
  ASSERT_EQ(icon.pixels.size(), 32u * 32u);
  std::set<platform::Color> colours(icon.pixels.begin(), icon.pixels.end());
  EXPECT_LE(colours.size(), 16u);
}

TEST_F(Start, CentresTheWindowOnTheScreen) {
  // Worked: the screen is 12000 wide and 9015 high, so left is (12000 - 6600) / 2 = 2700 and top
  // is (9015 - 6330) / 2 = 1342.5. The top falls on a half, and EXPECT_NEAR accepts either
  // rounding.
  ui.SetScreenSize(800 * 15, 601 * 15);
  StartAndRun();
  EXPECT_EQ(form->Width(), 6600);
  EXPECT_EQ(form->Height(), 6330);
  EXPECT_EQ(form->Left(), (800 * 15 - 6600) / 2);
  EXPECT_NEAR(form->Top(), (601 * 15 - 6330) / 2.0, 0.5);
}

// Lower-case section and key names are found. setuptitle and version are missing, so the heading
// is empty and the version caption is its prefix alone.
TEST_F(Start, MissingKeysReadAsEmptyTexts) {
  WriteKitFile("setup.cfg",
               "[appearance]\nBkgroundBitMap = setup.bmp\ndestpath = \\WebApp\n[Batches]\n");
  EXPECT_FALSE(StartAndRun());
  EXPECT_EQ(form->SetupTitle.Caption(), "");
  EXPECT_EQ(form->VersionText.Caption(), "Version ");
  EXPECT_EQ(form->InstallFolder.Text(), "\\WebApp");
  EXPECT_TRUE(MessageBoxTexts(ui).empty());
}

// Description files written on Linux, their lines ending in LF alone, give
// the window what the same files with CR LF give.
TEST_F(Start, LineFeedsAloneEndLinesAsCrLfDoes) {
  // Every CR is removed from the kit's setup.cfg. The true argument, the same one BadStart passes
  // as lfOnly, writes the text with LF line ends.
  std::string setup = ReadHostFile(KitPath("setup.cfg"));
  // After each erase the search restarts at the same place, because the next character has moved
  // there.
  for (size_t at = setup.find('\r'); at != std::string::npos; at = setup.find('\r', at))
    setup.erase(at, 1);
  WriteKitFile("setup.cfg", setup, true);
  WriteKitFile("default.cfg", "[appearance]\ndescfile = setup.cfg\n", true);
  EXPECT_FALSE(StartAndRun());
  EXPECT_TRUE(MessageBoxTexts(ui).empty());
  EXPECT_EQ(form->DescriptionFile.Text(), "C:\\Kit\\setup.cfg");
  EXPECT_EQ(form->SetupTitle.Caption(), "Web Application Setup");
  EXPECT_EQ(form->VersionText.Caption(), "Version 3.00");
  EXPECT_EQ(form->InstallFolder.Text(), "C:\\WebApp");
  EXPECT_EQ(form->PicturePath(), KitPath("setup.bmp"));
}

// Every key of [appearance] is optional: without a picture named the window
// has none, and starts.
class NoPicture : public WizardTest, public ::testing::WithParamInterface<const char*> {};

// Whether the key is missing or has an empty value, there is no picture and no message, and the
// heading and version are still read.
TEST_P(NoPicture, NamedMeansNoPictureAndNoMessage) {
  WriteKitFile("setup.cfg", std::string("[appearance]\n") + GetParam() +
                                "setuptitle = T\nversion = 1\n[Batches]\n");
  EXPECT_FALSE(StartAndRun());
  EXPECT_TRUE(MessageBoxTexts(ui).empty());
  EXPECT_EQ(form->PicturePath(), "");
  EXPECT_EQ(form->SetupTitle.Caption(), "T");
  EXPECT_EQ(form->VersionText.Caption(), "Version 1");
}

INSTANTIATE_TEST_SUITE_P(Keys, NoPicture, ::testing::Values("", "BkgroundBitMap =\n"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           // The empty parameter is the case without the key.
                           return std::string(*info.param ? "ValueEmpty" : "KeyMissing");
                         });

// Description files and pictures that the start-up cannot use: each ends the
// program after one message box, and none is a crash.
struct BadStart {
  // This is the case's name, printed by PrintTo and used as the name of the instantiated test.
  const char* name;
  const char* defaultCfg;  // nullptr: no default.cfg at all
  // This is passed with defaultCfg to WriteKitFile, so default.cfg can be written with LF line
  // ends.
  bool lfOnly;
  const char* setupCfg;  // nullptr: setup.cfg as in the kit
  const char* picture;   // nullptr: setup.bmp as in the kit
  // This is the one text the message box must show.
  const char* message;
};

void PrintTo(const BadStart& c, std::ostream* os) { *os << c.name; }

class StartFails : public WizardTest, public ::testing::WithParamInterface<BadStart> {};

// Each case changes only the files it names. Start-up must then end the program after a single box
// with the asserted title and leave a nonzero exit status.
TEST_P(StartFails, WithOneMessageAndTheEndOfTheProgram) {
  const BadStart& c = GetParam();
  if (c.defaultCfg == nullptr) {
    std::filesystem::remove(KitPath("default.cfg"));
  } else {
    WriteKitFile("default.cfg", c.defaultCfg, c.lfOnly);
  }
  if (c.setupCfg != nullptr) WriteKitFile("setup.cfg", c.setupCfg);
  if (c.picture != nullptr) WriteKitFile("setup.bmp", c.picture, true);

  EXPECT_TRUE(StartAndRun());
  EXPECT_EQ(MessageBoxTexts(ui), std::vector<std::string>{c.message});
  EXPECT_EQ(ui.MessageBoxes().at(0).title, "VELMORA");
  EXPECT_NE(ui.ExitStatus(), 0);  // whoever started setup learns that it failed
}

// This text is shared by the three cases whose description file has no appearance section.
const char kNoAppearance[] =
    "Initialization Failure: APPEARANCE Not found\rin the DESCRIPTION FILE!  Aborting Setup!";

// A missing default.cfg, a descfile naming no file, and a picture file that is absent all give
// File not found. A folder named by descfile gives an access error, and a file starting BM that
// holds no picture gives Invalid picture.
INSTANTIATE_TEST_SUITE_P(
    BadKits, StartFails,
    ::testing::Values(BadStart{"NoDefaultCfg", nullptr, false, nullptr, nullptr, "File not found"},
                      BadStart{"EmptyDefaultCfg", "", false, nullptr, nullptr, kNoAppearance},
                      BadStart{"DefaultCfgWithoutAppearance", "[Batches]\nsetup.bat, 0\n", false,
                               nullptr, nullptr, kNoAppearance},
                      BadStart{"DescfileNamesAFolder", "[appearance]\ndescfile = Site\n", false,
                               nullptr, nullptr, "Path/File access error"},
                      BadStart{"DescfileNamesNoFile", "[appearance]\ndescfile = other.cfg\n", false,
                               nullptr, nullptr, "File not found"},
                      BadStart{"DescfileWithoutAppearance", "[appearance]\ndescfile = setup.cfg\n",
                               false, "[Virtual Aliases]\nREGBASE = x\n", nullptr, kNoAppearance},
                      BadStart{"PictureMissing", "[appearance]\ndescfile = setup.cfg\n", false,
                               "[appearance]\nBkgroundBitMap = none.bmp\n", nullptr,
                               "File not found"},
                      BadStart{"PictureBroken", "[appearance]\ndescfile = setup.cfg\n", false,
                               nullptr, "BM this is no picture", "Invalid picture"}),
    [](const ::testing::TestParamInfo<BadStart>& info) { return std::string(info.param.name); });

// A pipe is no file that can be read: naming one must not make the
// start-up wait for a writer before the window ever shows.
TEST_F(Start, APipeNamedByDescfileEndsTheProgramAsAFileThatCannotBeRead) {
  // descfile names a pipe that nobody writes to. Start-up must fail with the same message as for a
  // folder, and ReaderWaited stays false only if opening it did not block.
  WriteKitFile("default.cfg", "[appearance]\ndescfile = pipe.cfg\n");
  PipeWithoutWriter pipe(KitPath("pipe.cfg"));
  ASSERT_TRUE(pipe.Made());
  EXPECT_TRUE(StartAndRun());
  EXPECT_EQ(MessageBoxTexts(ui), std::vector<std::string>{"Path/File access error"});
  EXPECT_FALSE(pipe.ReaderWaited());
}

// The Change handling of the description-file box.
using DescriptionFileChange = WizardTest;

// Each prefix is typed as its own change, so the handler runs once per character and silently
// passes over every shorter name. The version is shown bare, without the Version prefix that
// start-up adds.
TEST_F(DescriptionFileChange, RereadsHeadingAndBareVersionFromEachReadableFile) {
  WriteKitFile("other.cfg", "[appearance]\nsetuptitle = Other Product\nversion = 4.1\n");
  StartAndRun();

  // Typed one character at a time: only the complete name is readable.
  const std::string target = "C:\\Kit\\other.cfg";
  for (size_t n = 1; n <= target.size(); ++n) {
    ui.QueueType(form->DescriptionFile, target.substr(0, n));
  }
  EXPECT_FALSE(Run());
  EXPECT_EQ(form->SetupTitle.Caption(), "Other Product");
  EXPECT_EQ(form->VersionText.Caption(), "4.1");
  EXPECT_TRUE(MessageBoxTexts(ui).empty());
  // The default destination is not read again.
  EXPECT_EQ(form->InstallFolder.Text(), "C:\\WebApp");
}

TEST_F(DescriptionFileChange, KeepsTheLastHeadingWhileTheBoxNamesNoReadableFile) {
  StartAndRun();
  // An empty box, a folder, a missing file, an unreachable drive and a name ending in a backslash
  // each leave the heading as it was, with no message.
  for (const char* text : {"", "C:\\Kit", "C:\\Kit\\missing.cfg", "Q:\\nodrive.cfg", "C:\\Kit\\"}) {
    ui.QueueType(form->DescriptionFile, text);
  }
  EXPECT_FALSE(Run());
  EXPECT_EQ(form->SetupTitle.Caption(), "Web Application Setup");
  EXPECT_EQ(form->VersionText.Caption(), "Version 3.00");
  EXPECT_TRUE(MessageBoxTexts(ui).empty());
}

// The pipe and the device are both passed over with no message, and reading never waits on the
// pipe.
TEST_F(DescriptionFileChange, APipeOrADeviceTypedIntoTheBoxIsPassedOver) {
  StartAndRun();
  PipeWithoutWriter pipe(KitPath("pipe.cfg"));
  ASSERT_TRUE(pipe.Made());
  for (const char* text : {"C:\\Kit\\pipe.cfg", "Z:\\dev\\zero"})
    ui.QueueType(form->DescriptionFile, text);
  EXPECT_FALSE(Run());
  EXPECT_EQ(form->SetupTitle.Caption(), "Web Application Setup");
  EXPECT_TRUE(MessageBoxTexts(ui).empty());
  EXPECT_FALSE(pipe.ReaderWaited());
}

// A readable file that cannot serve (empty, or without [appearance]) is
// passed over as an unreadable one is: the user may still be typing.
TEST_F(DescriptionFileChange, AReadableFileThatCannotServeIsPassedOver) {
  // These are a file with no section at all and an empty file.
  WriteKitFile("plain.txt", "nothing here\n");
  WriteKitFile("empty.cfg", "");
  StartAndRun();
  for (const char* text : {"C:\\Kit\\plain.txt", "C:\\Kit\\empty.cfg"})
    ui.QueueType(form->DescriptionFile, text);
  EXPECT_FALSE(Run());
  EXPECT_EQ(form->SetupTitle.Caption(), "Web Application Setup");
  EXPECT_EQ(form->VersionText.Caption(), "Version 3.00");
  EXPECT_TRUE(MessageBoxTexts(ui).empty());
}

// A keystroke reads no more than the head of the file named, however large:
// [appearance] behind a megabyte is not seen, [appearance] before it is.
TEST_F(DescriptionFileChange, AKeystrokeReadsOnlyTheHeadOfALargeFile) {
  // The padding grows in whole comment lines until it holds at least 1 << 20 bytes.
  std::string padding;
  while (padding.size() < (size_t{1} << 20)) padding += "; a long list of entries\n";
  WriteKitFile("late.cfg", padding + "[appearance]\nsetuptitle = Late\nversion = 9\n");
  WriteKitFile("early.cfg", "[appearance]\nsetuptitle = Early\nversion = 8\n[Batches]\n" + padding);
  StartAndRun();
  ui.QueueType(form->DescriptionFile, "C:\\Kit\\late.cfg");
  EXPECT_FALSE(Run());
  // The [appearance] section of late.cfg lies beyond the head that is read, so the heading stays.
  EXPECT_EQ(form->SetupTitle.Caption(), "Web Application Setup");
  ui.QueueType(form->DescriptionFile, "C:\\Kit\\early.cfg");
  EXPECT_FALSE(Run());
  EXPECT_EQ(form->SetupTitle.Caption(), "Early");
  EXPECT_EQ(form->VersionText.Caption(), "8");
  EXPECT_TRUE(MessageBoxTexts(ui).empty());
}

// The status line.
using StatusLine = WizardTest;

// UpdateStatus always sets the status text and runs pending events once, but changes the
// percentage only for values of 1 or more. Zero and -5 leave the last value shown, and 250 is
// shown as it is.
TEST_F(StatusLine, ShowsThePercentageOnlyWhenItIsOneOrMore) {
  struct Case {
    int16_t pct;
    const char* shown;
  };
  form->Percentage.SetCaption("42%");
  // The order matters: the second 0 follows 100, so 100% stays.
  for (Case c : {Case{0, "42%"}, Case{-5, "42%"}, Case{1, "1%"}, Case{100, "100%"}, Case{0, "100%"},
                 Case{250, "250%"}}) {
    int doEvents = ui.DoEventsCount();
    form->UpdateStatus("Working " + std::to_string(c.pct), c.pct);
    EXPECT_EQ(form->Label8.Caption(), "Working " + std::to_string(c.pct));
    EXPECT_EQ(form->Percentage.Caption(), c.shown) << c.pct;
    EXPECT_EQ(ui.DoEventsCount(), doEvents + 1) << "pending events run";
  }
  // The status line never touches the message area.
  EXPECT_EQ(form->Label1.Caption(),
            "Setup will install Velmora Sorn in the following destination folder.");
}

TEST_F(StatusLine, LetsAClickOnHelpRunInsideIt) {
  // The queued click runs while UpdateStatus runs pending events, so its help box appears before
  // UpdateStatus returns.
  ui.QueueDuringWork([this] { form->HelpBtn.RaiseClick(); });
  form->UpdateStatus("Copying x", 20);
  ASSERT_EQ(ui.MessageBoxes().size(), 1u);
  EXPECT_EQ(ui.MessageBoxes()[0].title, "Setup Help");
}

}  // namespace
