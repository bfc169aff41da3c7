// frmInstaller: the window and its 23 controls, and the wiring of its events.
#include "wizard/frmInstaller.h"

#include <string>

#include "dialogs/frmBrowse.h"
#include "dialogs/frmBrowseFile.h"
#include "registration/RegistryFailures.h"
#include "wizard/ProgramIcon.h"

namespace {

using platform::Alignment;
using platform::Color;
using platform::ControlKind;
using platform::Font;

// The window's colours. kWhite draws the one-pixel border of Shape3 here, and HideEm sets the same
// white again when the later pages show that frame.
constexpr Color kBlue = 0x0000FF;
constexpr Color kWhite = 0xFFFFFF;
constexpr Color kGrey = 0xC0C0C0;
constexpr Color kLightGrey = 0xE0E0E0;
constexpr Color kDarkGrey = 0x808080;
constexpr Color kPaleCyan = 0xC0FFFF;

// Each font is given as face, point size, then the bold and italic flags, and the constants' names
// follow that order: kArialItalic825 is italic but not bold.
const Font kSansBold975{"MS Sans Serif", 9.75, true, false};
const Font kSans825{"MS Sans Serif", 8.25, false, false};
const Font kSansBold825{"MS Sans Serif", 8.25, true, false};
const Font kArialItalic825{"Arial", 8.25, false, true};
const Font kArialBoldItalic975{"Arial", 9.75, true, true};
const Font kArialBoldItalic24{"Arial", 24, true, true};
const Font kArialBold9{"Arial", 9, true, false};

// Sets position and size in twips (left and top, then width and height), then the font. Shapes
// have no font, so they are moved directly instead.
void Place(platform::Control& c, int left, int top, int width, int height, const Font& font) {
  c.Move(left, top, width, height);
  c.SetFont(font);
}

// The texts of the first page and the captions over the two frames: drawn
// straight onto the background picture.
void TransparentText(platform::CaptionControl& c, Color fore) {
  // Only the fore colour is set. With the control transparent no back colour shows, and the
  // background picture or the window's grey is seen through it.
  c.SetForeColor(fore);
  c.SetTransparent(true);
}

// The caption is opaque so that it covers the frame's top border where it lies on it. Label6 spans
// 840 to 1095 down, over Shape1's top at 960, and Label7 spans 3240 to 3495, over Shape2's top at
// 3360.
void FrameCaption(platform::CaptionControl& c) {
  c.SetForeColor(kBlue);
  c.SetBackColor(kLightGrey);
  c.SetTransparent(false);
  c.SetAlignment(Alignment::Center);
}

// Border width is in pixels: two for the first page's frames, one for Shape3.
void Frame(platform::Shape& s, Color border, int pixels) {
  s.SetBorderColor(border);
  s.SetBorderWidth(pixels);
}

}  // namespace

// Each control is added to the form under its own name. The kind given to AddCaption chooses a
// label, a 3D panel or a 3D command button.
frmInstaller::frmInstaller()
    : platform::Form("frmInstaller"),
      DescriptionFile(Add<platform::TextBox>("DescriptionFile")),
      InstallFolder(Add<platform::TextBox>("InstallFolder")),
      StatusBar(AddCaption("StatusBar", ControlKind::Panel3D)),
      Label8(AddCaption("Label8", ControlKind::Label)),
      Percentage(AddCaption("Percentage", ControlKind::Panel3D)),
      Shape3(Add<platform::Shape>("Shape3")),
      HelpBtn(AddCaption("HelpBtn", ControlKind::Command3D)),
      VersionText(AddCaption("VersionText", ControlKind::Label)),
      Label7(AddCaption("Label7", ControlKind::Label)),
      Shape2(Add<platform::Shape>("Shape2")),
      Label6(AddCaption("Label6", ControlKind::Label)),
      Shape1(Add<platform::Shape>("Shape1")),
      SetupTitle(AddCaption("SetupTitle", ControlKind::Label)),
      ExitBtn(AddCaption("ExitBtn", ControlKind::Command3D)),
      BrowseBtn2(AddCaption("BrowseBtn2", ControlKind::Command3D)),
      Label5(AddCaption("Label5", ControlKind::Label)),
      Label4(AddCaption("Label4", ControlKind::Label)),
      NextBtn(AddCaption("NextBtn", ControlKind::Command3D)),
      BackBtn(AddCaption("BackBtn", ControlKind::Command3D)),
      BrowseBtn1(AddCaption("BrowseBtn1", ControlKind::Command3D)),
      Label3(AddCaption("Label3", ControlKind::Label)),
      Label2(AddCaption("Label2", ControlKind::Label)),
      Label1(AddCaption("Label1", ControlKind::Label)) {
  platform::App().title = "VELMORA";

  SetCaption("Velmora Sorn Installation");
  // Width and height are in twips. The status bar, at top 6000 and 315 high, ends at 6315, inside
  // the 6330 height.
  Resize(6600, 6330);
  SetBorderStyle(platform::BorderStyle::FixedSingle);
  // With no control box the window offers no close button of its own; onClose below still handles
  // a close request that arrives anyway.
  SetControlBox(false);
  SetMinMaxButtons(false, false);
  SetBackColor(kGrey);
  SetForeColor(kBlue);
  SetIcon(ProgramIcon());

  // This is a default only until Form_Load. InitSetup replaces it with default.cfg in the
  // program's folder, and ApplyAppearance then replaces that with the file named by descfile.
  Place(DescriptionFile, 1440, 4560, 3135, 375, kSansBold975);
  DescriptionFile.SetForeColor(kBlue);
  DescriptionFile.SetText("C:\\VelmoraSite\\default.cfg");

  Place(InstallFolder, 1440, 2520, 3135, 360, kSansBold975);
  InstallFolder.SetForeColor(kBlue);
  InstallFolder.SetText("C:\\VelmoraSorn");

  Place(StatusBar, 0, 6000, 5655, 315, kSans825);
  StatusBar.SetBackColor(kGrey);

  // Inside the status panel, so 45, 45 are measured from its corner, and 45 plus 5610 fills its
  // 5655 width.
  Label8.SetContainer(&StatusBar);
  Place(Label8, 45, 45, 5610, 210, kSansBold825);
  TransparentText(Label8, kBlue);
  Label8.SetCaption("Preparing Setup");

  Place(Percentage, 5760, 6000, 855, 315, kSans825);
  Percentage.SetBackColor(kGrey);
  Percentage.SetCaption("0%");

  // Same left, top and width as Shape1 but 4455 high, reaching 5415, so it frames the whole area
  // of both first-page frames. Form_Load hides it until HideEm shows it.
  Shape3.Move(240, 960, 6135, 4455);
  Frame(Shape3, kWhite, 1);

  Place(HelpBtn, 240, 5520, 1215, 360, kSans825);
  HelpBtn.SetCaption("&Help");

  Place(VersionText, 5040, 705, 1455, 255, kArialItalic825);
  TransparentText(VersionText, kWhite);
  VersionText.SetAlignment(Alignment::Center);

  Place(Label7, 480, 3240, 2175, 255, kArialBoldItalic975);
  FrameCaption(Label7);
  Label7.SetCaption("Description File");

  Shape2.Move(240, 3360, 6135, 1815);
  Frame(Shape2, kDarkGrey, 2);

  Place(Label6, 480, 840, 2175, 255, kArialBoldItalic975);
  FrameCaption(Label6);
  Label6.SetCaption(" Destination Folder ");

  Shape1.Move(240, 960, 6135, 2175);
  Frame(Shape1, kDarkGrey, 2);

  Place(SetupTitle, 210, 120, 6255, 615, kArialBoldItalic24);
  TransparentText(SetupTitle, kWhite);
  SetupTitle.SetAlignment(Alignment::Center);
  SetupTitle.SetCaption("Initializing Setup...");

  // ExitBtn_Click tells the last page from the others by this caption. Step 15 changes it to
  // "&Finish", which ends the program at once without asking.
  Place(ExitBtn, 1575, 5520, 1215, 375, kSans825);
  ExitBtn.SetCaption("E&xit");

  Place(BrowseBtn2, 4680, 4560, 495, 375, kSans825);
  BrowseBtn2.SetCaption("...");

  Place(Label5, 480, 4080, 5775, 375, kArialBold9);
  TransparentText(Label5, kPaleCyan);
  Label5.SetCaption("To use a different description file click the browse button.");

  Place(Label4, 480, 3720, 5775, 495, kArialBold9);
  TransparentText(Label4, kPaleCyan);
  Label4.SetCaption("The following description file wil be used for this installation.");

  Place(NextBtn, 4680, 5520, 1695, 375, kSans825);
  NextBtn.SetCaption("&Next    >>");
  // Enter in a page's box goes on, as in any wizard; a hidden Next takes no
  // Enter, so nothing is started while the steps run by themselves.
  NextBtn.SetDefault(true);

  Place(BackBtn, 2880, 5520, 1695, 375, kSans825);
  BackBtn.SetCaption(" <<    &Back");

  Place(BrowseBtn1, 4680, 2505, 495, 375, kSans825);
  BrowseBtn1.SetCaption("...");

  Place(Label3, 465, 2040, 5775, 255, kArialBold9);
  TransparentText(Label3, kPaleCyan);
  Label3.SetCaption("To install to a different location click the browse button.");

  Place(Label2, 465, 1680, 5775, 255, kArialBold9);
  TransparentText(Label2, kPaleCyan);
  Label2.SetCaption("To install in this folder click the Next button.");

  // Runs from 1320 down 3855 twips, to 5175, which is Shape2's bottom. With word wrap it holds the
  // later pages' long messages, while on the first page it shows this one line.
  Place(Label1, 480, 1320, 5775, 3855, kArialBold9);
  TransparentText(Label1, kPaleCyan);
  Label1.SetWordWrap(true);
  Label1.SetCaption("Setup will install Velmora Sorn in the following destination folder.");

  // The handlers capture this, so each event runs the member of this window.
  onLoad = [this] { Form_Load(); };
  DescriptionFile.onChange = [this] { DescriptionFile_Change(); };
  BrowseBtn1.onClick = [this] { BrowseBtn1_Click(); };
  BrowseBtn2.onClick = [this] { BrowseBtn2_Click(); };
  NextBtn.onClick = [this] { NextBtn_Click(); };
  BackBtn.onClick = [this] { BackBtn_Click(); };
  HelpBtn.onClick = [this] { HelpBtn_Click(); };
  ExitBtn.onClick = [this] { ExitBtn_Click(); };
  // The window asks for no close button, but a window manager may give one
  // anyway, and Alt+F4 or a taskbar's close still ask: such a request is an
  // Exit click, so the program and its window end together or not at all.
  onClose = [this] { ExitBtn_Click(); };
  // Registry writes that failed are told before the last page (step 15) and
  // also before a failure ends the installation earlier.
  platform::SetFailureEndNotice([] { ReportRegistryFailures(); });
  // Leaving ends with status 0 until the last page says otherwise (step 15).
  platform::SetEndStatus(0);
}

// Takes back the failure notice and the end status that the constructor set on the platform.
frmInstaller::~frmInstaller() {
  platform::SetFailureEndNotice(nullptr);
  platform::SetEndStatus(0);
}
