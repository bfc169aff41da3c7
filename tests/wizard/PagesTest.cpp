// The input and notice pages, the layout switching and the Exit and Help
// buttons, each driven directly on a loaded main window.
#include <string>
#include <vector>

#include "WizardTest.h"
#include "lister/SetupState.h"
#include "platform/runtime/Text.h"
#include "platform/win32/Types.h"

namespace {

// Each test starts from a window whose start-up has already run on the kit, with the first page
// up.
class Pages : public WizardTest {
 protected:
  // StartAndRun returns true once the program has ended, so false here means start-up left the
  // window open for the test to drive.
  void SetUp() override { ASSERT_FALSE(StartAndRun()); }

  // The names of the visible controls that belong to the first page.
  std::vector<std::string> VisibleFirstPageControls() const {
    std::vector<std::string> names;
    // The names are listed in the order of kWholeFirstPage, so the result can be compared with it
    // whole. Shape3 is left out, since it shows only while the first page is hidden.
    for (const char* name :
         {"Label1", "Label2", "Label3", "Label4", "Label5", "Label6", "Label7", "InstallFolder",
          "BrowseBtn1", "DescriptionFile", "BrowseBtn2", "Shape1", "Shape2"}) {
      if (form->Find(name)->Visible()) names.push_back(name);
    }
    return names;
  }

  // True when `text` appears in any caption, text or message box so far.
  bool ShownAnywhere(const std::string& text) const {
    // Captions are searched first, then the text of every message box shown since the test began;
    // the first hit ends the search.
    for (const auto& c : ui.Captions())
      if (c.text.find(text) != std::string::npos) return true;
    for (const auto& box : ui.MessageBoxes())
      if (box.text.find(text) != std::string::npos) return true;
    return false;
  }
};

// This is what VisibleFirstPageControls gives when the whole first page is up, in the same order.
const std::vector<std::string> kWholeFirstPage = {
    "Label1",        "Label2",     "Label3",          "Label4",     "Label5", "Label6", "Label7",
    "InstallFolder", "BrowseBtn1", "DescriptionFile", "BrowseBtn2", "Shape1", "Shape2"};

TEST_F(Pages, HideEmLeavesTheFirstPageAndKeepsTheBoxesTexts) {
  form->InstallFolder.SetText("D:\\Typed");
  // Starting from Transparent shows that HideEm itself makes the frame's border Solid.
  form->Shape3.SetBorderStyle(platform::ShapeBorderStyle::Transparent);
  // A second HideEm, on a page that is already hidden, must leave the same state as the first.
  for (int run = 0; run < 2; ++run) {
    // The window is made with a white frame: start from another colour, so
    // that only HideEm can make it white.
    form->Shape3.SetBorderColor(0x000080);
    form->HideEm();
    EXPECT_TRUE(VisibleFirstPageControls().empty()) << "run " << run;
    EXPECT_TRUE(form->Shape3.Visible());
    EXPECT_EQ(form->Shape3.BorderColor(), 0xFFFFFFu);
    EXPECT_EQ(form->Shape3.GetBorderStyle(), platform::ShapeBorderStyle::Solid);
  }
  // Hiding only hides: neither box loses its text, and the description file is still the one
  // start-up found.
  EXPECT_EQ(form->InstallFolder.Text(), "D:\\Typed");
  EXPECT_EQ(form->DescriptionFile.Text(), "C:\\Kit\\setup.cfg");
}

// RestoreEm reads DESTPATH from the description file at the time of the call. The file is
// rewritten after HideEm with upper-case section and key names, and it still gives \Other rather
// than the start-up value.
TEST_F(Pages, RestoreEmBringsBackTheFirstPageWithTheDefaultDestination) {
  // The password page masks the box, so this shows that RestoreEm clears the mask.
  form->StepInputPass1();  // leaves the box masked
  form->InstallFolder.SetText("D:\\Typed");
  form->HideEm();
  WriteKitFile("setup.cfg", "[APPEARANCE]\nDESTPATH = \\Other\nBkgroundBitMap = setup.bmp\n");

  form->RestoreEm();
  EXPECT_EQ(VisibleFirstPageControls(), kWholeFirstPage);
  EXPECT_FALSE(form->Shape3.Visible());
  // The value goes into the box as written, with no drive added.
  EXPECT_EQ(form->InstallFolder.Text(), "\\Other");
  EXPECT_EQ(form->InstallFolder.PasswordChar(), '\0');
  EXPECT_EQ(form->Label1.Caption(),
            "Setup will install Velmora Sorn in the following destination folder.");
}

// An empty name, a missing file and a folder each leave the destination empty. The description box
// keeps what it held, and no message is shown.
TEST_F(Pages, RestoreEmWithAnUnreadableDescriptionFileEmptiesTheDestination) {
  for (const char* box : {"", "C:\\Kit\\missing.cfg", "C:\\Kit"}) {
    form->DescriptionFile.SetText(box);
    form->HideEm();
    form->RestoreEm();
    EXPECT_EQ(VisibleFirstPageControls(), kWholeFirstPage) << box;
    EXPECT_EQ(form->InstallFolder.Text(), "") << box;
    EXPECT_EQ(form->DescriptionFile.Text(), box);
  }
  EXPECT_TRUE(MessageBoxTexts(ui).empty());
}

// ResetSetupFrm keeps only Label1, emptied, and Shape1. Shape1 keeps its start-up left, top and
// width, but grows from 2175 to 4445 high. Setting it Solid first shows that the reset makes its
// fill Transparent.
TEST_F(Pages, ResetSetupFrmSpreadsShape1OverThePagesArea) {
  form->Shape1.SetFillStyle(platform::FillStyle::Solid);
  form->ResetSetupFrm();
  EXPECT_EQ(VisibleFirstPageControls(), (std::vector<std::string>{"Label1", "Shape1"}));
  EXPECT_EQ(form->Label1.Caption(), "");
  EXPECT_EQ(form->Shape1.Left(), 240);
  EXPECT_EQ(form->Shape1.Top(), 960);
  EXPECT_EQ(form->Shape1.Width(), 6135);
  EXPECT_EQ(form->Shape1.Height(), 4445);
  EXPECT_EQ(form->Shape1.GetFillStyle(), platform::FillStyle::Transparent);
  EXPECT_FALSE(form->Shape3.Visible());
}

// StepCheckMachine takes the name from the machine's computer_name setting. Both the login page
// and the password page then end their prompt with it.
TEST_F(Pages, MachineNameComesFromTheComputerName) {
  SetMachineSetting("machine", "computer_name", "WEB01");
  form->StepCheckMachine();
  EXPECT_EQ(SetupState.sMachineName, "WEB01");
  form->StepInputLogin1();
  EXPECT_EQ(form->Label1.Caption(),
            "SQL Login Name\r\rPlease enter your SQL system administrator (SA) login name for "
            "machine WEB01:");
  form->StepInputPass1();
  EXPECT_EQ(form->Label1.Caption(),
            "SQL Password\r\rPlease enter your SQL system administrator (SA) password for machine "
            "WEB01:");
}

// The destination must be a folder that files can be installed in: an
// absolute path, or a bare drive for its root, on a drive that can be
// reached, whose own search stays within the machine's path limit. Anything
// else is refused, and the first page comes back holding what was typed,
// the cursor in its box, for it to be corrected there.
TEST_F(Pages, DestinationIsRecordedInUpperCaseOnlyWhenItIsAFolderOnADrive) {
  // This is the only message a refused case may add.
  const std::vector<std::string> invalid = {
      "The Installation Folder path is invalid - please enter a correct path."};
  // sDestFolder is set to this before each case. A case whose recorded value equals it expects the
  // folder left untouched, which marks it as refused.
  const std::string kept = "C:\\BEFORE";
  // Its search "c:\\aaa...\\*.*" is MAX_PATH - 1 characters long, the longest there is.
  const std::string searchable = "c:\\" + std::string(MAX_PATH - 8, 'a');
  struct Case {
    std::string typed;
    std::string recorded;  // kept: refused
  };
  // Lower case is upper-cased, and forward slashes and a trailing backslash are kept. Refused are
  // a bare name, a drive-relative path, a leading space, a share, a path rooted without a drive, a
  // digit as drive letter, and Q:, which this machine cannot reach while it can reach z:.
  const Case cases[] = {
      {"c:\\webapp\\site", "C:\\WEBAPP\\SITE"},
      {"c:\\x y\\", "C:\\X Y\\"},
      {"C:\\", "C:\\"},
      {"c:", "C:"},
      {"z:/srv/sorn", "Z:/SRV/SORN"},
      {searchable, platform::UCase(searchable)},
      {searchable + "a", kept},
      {"WebApp", kept},
      {"VelmoraSorn", kept},
      {"Q:\\Velmora", kept},
      {"Q:", kept},
      {"C:Velmora", kept},
      {" c:\\webapp", kept},
      {" ", kept},
      {"\\\\server\\share", kept},
      {"\\Velmora", kept},
      {"1:\\Velmora", kept},
      {"1:", kept},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const bool refused = c.recorded == kept;
    SetupState.sDestFolder = kept;
    // Only the boxes this case adds are compared; the slice starts at the count taken here.
    const size_t before = ui.MessageBoxes().size();
    // Each case replays the move from the prerequisites notice to step 1, so a refusal in the case
    // before cannot leave the page at step 0.
    form->StepUserInfo1();  // the prerequisites notice, from which step 1 runs
    form->iAtStart = false;
    form->iStep = 1;
    form->InstallFolder.SetText(c.typed);
    form->StepInputDrive2();
    const std::vector<std::string> texts = MessageBoxTexts(ui);
    EXPECT_EQ(std::vector<std::string>(texts.begin() + static_cast<long>(before), texts.end()),
              refused ? invalid : std::vector<std::string>{});
    EXPECT_EQ(SetupState.sDestFolder, c.recorded);
    // The box keeps the text as typed in every case; only the recorded folder is upper-cased.
    EXPECT_EQ(form->InstallFolder.Text(), c.typed);
    // A refusal returns to step 0 at the start, with the whole first page, no Back button and the
    // focus in the destination box.
    if (refused) {
      EXPECT_EQ(form->iStep, 0);
      EXPECT_TRUE(form->iAtStart);
      EXPECT_EQ(VisibleFirstPageControls(), kWholeFirstPage);
      EXPECT_FALSE(form->BackBtn.Visible());
      EXPECT_EQ(form->ActiveControl(), &form->InstallFolder);
    } else {
      EXPECT_EQ(form->iStep, 1);
      EXPECT_FALSE(form->iAtStart);
      EXPECT_TRUE(form->BackBtn.Visible());
    }
  }
}

// The drives setting maps Z to a folder that does not exist. A path on Z is then refused like one
// on an unreachable drive, and the step goes back to 0.
TEST_F(Pages, DestinationOnADriveWhoseFolderIsGoneIsRefused) {
  SetMachineSetting("drives", "Z", (machine.Folder() / "gone").string());
  SetupState.sDestFolder = "C:\\BEFORE";
  form->iStep = 1;
  form->InstallFolder.SetText("z:\\Sorn");
  form->StepInputDrive2();
  EXPECT_EQ(MessageBoxTexts(ui),
            std::vector<std::string>{
                "The Installation Folder path is invalid - please enter a correct path."});
  EXPECT_EQ(SetupState.sDestFolder, "C:\\BEFORE");
  EXPECT_EQ(form->iStep, 0);
  EXPECT_EQ(form->InstallFolder.Text(), "z:\\Sorn");
}

// StepInputLogin1 offers SA. StepInputLogin2 records the box unchanged, so lower case and a lone
// space pass; the page then shows the login and hides the box.
TEST_F(Pages, LoginIsConfirmedAsTyped) {
  form->StepInputLogin1();
  EXPECT_EQ(form->InstallFolder.Text(), "SA");
  EXPECT_TRUE(form->InstallFolder.Visible());
  EXPECT_TRUE(form->BackBtn.Visible());
  for (const char* login : {"sa", " "}) {
    form->InstallFolder.SetText(login);
    form->StepInputLogin2();
    EXPECT_EQ(SetupState.sSQLLogin, login);
    EXPECT_FALSE(form->InstallFolder.Visible());
    EXPECT_EQ(form->Label1.Caption(), std::string("The login name is :\r\r") + login +
                                          "\r\r  If this is not correct, please select 'Back' "
                                          "button.");
  }
}

// The password is typed through the queue and Run, as a user would type it. The confirmation shows
// one star for each of its six characters, and no caption or message box holds the password
// itself.
TEST_F(Pages, ThePasswordIsMaskedAndShownNowhere) {
  form->StepInputLogin1();
  form->StepInputPass1();
  EXPECT_EQ(form->InstallFolder.PasswordChar(), '*');
  EXPECT_EQ(form->InstallFolder.Text(), "");
  ui.QueueType(form->InstallFolder, "Se3r#t");
  Run();
  form->StepInputPass2();
  EXPECT_EQ(SetupState.sSQLPassword, "Se3r#t");
  EXPECT_FALSE(form->InstallFolder.Visible());
  EXPECT_EQ(form->Label1.Caption(),
            "The password is :\r\r******\r\r  If this is not correct, please select the 'Back' "
            "button.");
  EXPECT_FALSE(ShownAnywhere("Se3r#t"));

  // Back on the login page the box is plain again.
  form->StepInputLogin1();
  // Going from the password page to the login page drops the mask and puts SA back.
  EXPECT_EQ(form->InstallFolder.PasswordChar(), '\0');
  EXPECT_EQ(form->InstallFolder.Text(), "SA");
}

// An empty box overwrites the earlier password with an empty one. The confirmation then says blank
// instead of showing stars.
TEST_F(Pages, AnEmptyPasswordIsAccepted) {
  SetupState.sSQLPassword = "old";
  form->StepInputPass1();
  form->StepInputPass2();
  EXPECT_EQ(SetupState.sSQLPassword, "");
  EXPECT_EQ(form->Label1.Caption(),
            "The password is blank.  If this is correct, please select the 'Next' button.");
}

// Of the first page only Label1 stays, carrying the notice; Back is offered and the input box is
// hidden.
TEST_F(Pages, NoticesReplaceTheMessageArea) {
  form->StepUserInfo1();
  EXPECT_EQ(VisibleFirstPageControls(), std::vector<std::string>{"Label1"});
  EXPECT_TRUE(form->BackBtn.Visible());
  EXPECT_EQ(form->Label1.Caption(),
            "Please ensure that you've installed SQL Server, and IIS in accordance with the "
            "printed installation instructions.\r\rClick on the'Next' button if this has been "
            "done, otherwise you should 'Exit' setup.");
  form->StepStopIIS();
  EXPECT_FALSE(form->InstallFolder.Visible());
  EXPECT_EQ(form->Label1.Caption(),
            "Stop IIS\r\rPlease stop the WWW service now using the Microsoft Internet Service "
            "Manager, if it is running.\r\rClick on 'Next' once service has been stopped.");
}

// Exit and Help.
TEST_F(Pages, HelpShowsTheInstructionsOnlyAtTheStart) {
  // iAtStart picks the help text: the instructions at the start, and a note on the buttons
  // afterwards. Both clicks give a box with the same title and buttons.
  form->iAtStart = true;
  form->HelpBtn.RaiseClick();
  form->iAtStart = false;
  form->HelpBtn.RaiseClick();
  ASSERT_EQ(ui.MessageBoxes().size(), 2u);
  for (const auto& box : ui.MessageBoxes()) {
    EXPECT_EQ(box.title, "Setup Help");
    EXPECT_EQ(box.buttons, platform::MB_OK | platform::MB_ICONINFORMATION);
  }
  EXPECT_EQ(ui.MessageBoxes()[0].text,
            "This setup program will install Velmora Sorn on your server using the drive, path, "
            "and desription file you choose.\r\rINSTRUCTIONS:\r\r1:   Select a Description File "
            "(.cfg) to use for this installation or use the default shown.\r\r2:   Select a "
            "Destination Drive and Folder to install this application in.\r\rClick on the 'Next' "
            "button to contiune with setup when ready.");
  EXPECT_EQ(ui.MessageBoxes()[1].text,
            "Setup is gathering information and performing setup operations. You may use the "
            "'Back' Button, 'Exit' Button, \r'Next' button, or let the installation continue.");
}

TEST_F(Pages, ExitAsksAndEndsOnlyOnYes) {
  ui.QueueClick(form->ExitBtn);
  // Run returns true only once the program has ended, so the first two questions leave it running.
  ui.QueueAnswer(platform::IDNO);
  EXPECT_FALSE(Run());
  // With no answer queued, the question's default button answers; MB_DEFBUTTON2 makes that No.
  ui.QueueClick(form->ExitBtn);  // no answer queued: the default button, No
  EXPECT_FALSE(Run());
  ui.QueueClick(form->ExitBtn);
  ui.QueueAnswer(platform::IDYES);
  EXPECT_TRUE(Run());

  ASSERT_EQ(ui.MessageBoxes().size(), 3u);
  for (const auto& box : ui.MessageBoxes()) {
    EXPECT_EQ(box.text, "Do you want to exit setup?");
    EXPECT_EQ(box.title, "Exit Setup?");
    EXPECT_EQ(box.buttons, platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2);
  }
}

// With its caption set to &Finish, the same button ends the program at once without asking.
TEST_F(Pages, FinishEndsWithoutAQuestion) {
  form->ExitBtn.SetCaption("&Finish");
  ui.QueueClick(form->ExitBtn);
  EXPECT_TRUE(Run());
  EXPECT_TRUE(MessageBoxTexts(ui).empty());
}

}  // namespace
