// The Qt backend under the offscreen platform: real windows, looked at
// through what a person sees (pixels, shown texts) and driven as a person
// would. Each test that draws a form saves a screenshot beside the tests.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/TestMachine.h"
#include "platform/runtime/Failure.h"
#include "platform/window/Window.h"
#include "platform/window/qt/QtBackend.h"
#include "platform/testprobe/QtProbe.h"
#include "support/QtWindowSystem.h"
#include <thread>

using namespace platform;
namespace fs = std::filesystem;

namespace {

// A 24-bit bitmap of one colour.
void WriteBitmap(const fs::path& file, int width, int height, Color color) {
  uint32_t rowBytes = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
  std::vector<uint8_t> b(54 + rowBytes * static_cast<uint32_t>(height), 0);
  auto put = [&](size_t at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b[at + i] = (v >> (8 * i)) & 0xFF;
  };
  b[0] = 'B';
  b[1] = 'M';
  put(2, static_cast<uint32_t>(b.size()), 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, static_cast<uint32_t>(width), 4);
  put(22, static_cast<uint32_t>(height), 4);
  put(26, 1, 2);
  put(28, 24, 2);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      size_t at = 54 + y * rowBytes + x * 3;
      b[at] = color & 0xFF;
      b[at + 1] = (color >> 8) & 0xFF;
      b[at + 2] = (color >> 16) & 0xFF;
    }
  }
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<char*>(b.data()),
                                               static_cast<std::streamsize>(b.size()));
}

class QtWindowTest : public ::testing::Test {
 protected:
  QtWindowTest() {
    StartQtForTest();
  }
  ~QtWindowTest() override { qt::AnswerMessageBoxesWith(nullptr); }

  void Screenshot(Form& form, const std::string& name) {
    EXPECT_TRUE(SaveScreenshot(form, name + ".png"));
  }

  TestMachine machine;
};

// A slice of the main window: picture, transparent and opaque labels, a
// framed group, a masked box, buttons and the status line.
struct InstallerLike : Form {
  InstallerLike() : Form("frmInstallerLike") {}
  TextBox& Password = Add<TextBox>("InstallFolder");
  Panel3D& StatusBar = AddCaption("StatusBar", ControlKind::Panel3D);
  Label& Label8 = AddCaption("Label8", ControlKind::Label);
  Panel3D& Percentage = AddCaption("Percentage", ControlKind::Panel3D);
  Command3D& HelpBtn = AddCaption("HelpBtn", ControlKind::Command3D);
  Label& Label7 = AddCaption("Label7", ControlKind::Label);
  Shape& Shape2 = Add<Shape>("Shape2");
  Label& SetupTitle = AddCaption("SetupTitle", ControlKind::Label);
};

TEST_F(QtWindowTest, MainWindowLayoutIsDrawnAsPlaced) {
  WriteBitmap(machine.DriveC() / "back.bmp", 200, 100, 0x204080);
  InstallerLike form;
  form.SetCaption("Velmora Sorn Installation");
  form.Resize(6600, 6330);
  form.SetBorderStyle(BorderStyle::FixedSingle);
  form.SetControlBox(false);
  form.SetMinMaxButtons(false, false);
  form.SetBackColor(0xC0C0C0);
  form.LoadPictureFile("C:\\back.bmp");

  form.Password.Move(1440, 2520, 3135, 360);
  form.Password.SetPasswordChar('*');
  form.Password.SetText("secret");
  form.StatusBar.Move(0, 6000, 5655, 315);
  form.Label8.SetContainer(&form.StatusBar);
  form.Label8.Move(45, 45, 5610, 210);
  form.Label8.SetTransparent(true);
  form.Label8.SetForeColor(0x0000FF);
  form.Label8.SetFont({"MS Sans Serif", 8.25, true, false});
  form.Label8.SetCaption("Initializing setup program");
  form.Percentage.Move(5760, 6000, 855, 315);
  form.Percentage.SetCaption("1%");
  form.HelpBtn.Move(240, 5520, 1215, 360);
  form.HelpBtn.SetCaption("&Help");
  form.Label7.Move(480, 3240, 2175, 255);
  form.Label7.SetBackColor(0xE0E0E0);
  form.Label7.SetFont({"Arial", 9.75, true, true});
  form.Label7.SetCaption("");
  form.Shape2.Move(240, 3360, 6135, 1815);
  form.Shape2.SetBorderColor(0x808080);
  form.Shape2.SetBorderWidth(2);
  form.SetupTitle.Move(1500, 30, 4000, 600);
  form.SetupTitle.SetTransparent(true);
  form.SetupTitle.SetFont({"Arial", 24, true, true});
  form.SetupTitle.SetAlignment(Alignment::Right);
  form.SetupTitle.SetCaption("X");
  form.Show();
  Screenshot(form, "window_qt_layout");

  int width = 0, height = 0;
  qt::WindowSize(form, width, height);
  EXPECT_EQ(width, 440);
  EXPECT_EQ(height, 422);
  EXPECT_FALSE(qt::WindowResizable(form));
  EXPECT_FALSE(qt::WindowHasTitleBarButtons(form));

  // The picture at its own size from the top-left corner, not tiled.
  EXPECT_EQ(qt::PixelOf(form, 0, 0), 0x204080u);
  EXPECT_EQ(qt::PixelOf(form, 199, 99), 0x204080u);
  EXPECT_EQ(qt::PixelOf(form, 250, 150), 0xC0C0C0u);
  // Over the picture a transparent label lets it show through.
  EXPECT_EQ(qt::PixelOf(form, 110, 5), 0x204080u);
  // The opaque caption label lies over the group frame's top line.
  EXPECT_EQ(qt::PixelOf(form, 40, 224), 0xE0E0E0u);
  EXPECT_EQ(qt::PixelOf(form, 200, 224), 0x808080u);

  int left = 0, top = 0, w = 0, h = 0;
  qt::ControlPlace(form.Label8, left, top, w, h);
  EXPECT_EQ(left, 3);
  EXPECT_EQ(top, 403);
  EXPECT_EQ(w, 374);
  EXPECT_TRUE(qt::ControlShown(form.Label8));

  EXPECT_EQ(qt::ShownText(form.Password), "******");
  EXPECT_EQ(qt::ShownText(form.Label8), "Initializing setup program");
  EXPECT_EQ(qt::AccessKey(form.HelpBtn), "Alt+H");
  EXPECT_EQ(qt::FontFace(form.Label7), "Liberation Sans");
  EXPECT_EQ(qt::FontPixels(form.Label7), 13);
  EXPECT_EQ(qt::FontPixels(form.SetupTitle), 32);
  EXPECT_EQ(qt::FontPixels(form.HelpBtn), 11);

  // Later changes reach the window at once.
  form.HelpBtn.SetVisible(false);
  form.Percentage.SetCaption("100%");
  EXPECT_FALSE(qt::ControlShown(form.HelpBtn));
  EXPECT_EQ(qt::ShownText(form.Percentage), "100%");
  form.Shape2.SetBorderStyle(ShapeBorderStyle::Transparent);
  EXPECT_EQ(qt::PixelOf(form, 200, 224), 0xC0C0C0u);
  form.Shape2.SetFillStyle(FillStyle::Solid);
  EXPECT_EQ(qt::PixelOf(form, 200, 260), 0x000000u);
}

// The frame: the outer two pixels all round, row by row.
std::vector<Color> FrameOf(Control& box) {
  int left = 0, top = 0, width = 0, height = 0;
  qt::ControlPlace(box, left, top, width, height);
  std::vector<Color> pixels = qt::ControlPixels(box);
  std::vector<Color> frame;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (x < 2 || y < 2 || x >= width - 2 || y >= height - 2) frame.push_back(pixels[y * width + x]);
    }
  }
  return frame;
}

TEST_F(QtWindowTest, MaskedBoxHasTheSunkenFrameOfThePlainOne) {
  Form form("frmTest");
  TextBox& plain = form.Add<TextBox>("Text1");
  TextBox& masked = form.Add<TextBox>("Text2");
  plain.Move(120, 120, 2535, 375);
  masked.Move(120, 600, 2535, 375);
  masked.SetPasswordChar('*');
  masked.SetText("secret");
  form.Show();
  Screenshot(form, "window_qt_masked_box");
  EXPECT_EQ(qt::ShownText(masked), "******");
  std::vector<Color> frame = FrameOf(plain);
  EXPECT_EQ(FrameOf(masked), frame);
  // Sunken: dark above and left, light below and right.
  EXPECT_NE(frame.front(), frame.back());
}

TEST_F(QtWindowTest, UserActionsRaiseTheControlsEvents) {
  Form form("frmTest");
  TextBox& box = form.Add<TextBox>("Text1");
  Command3D& ok = form.AddCaption("cmdOK", ControlKind::Command3D);
  Command3D& other = form.AddCaption("cmdOther", ControlKind::Command3D);
  box.Move(120, 120, 2400, 375);
  ok.Move(120, 600, 1215, 375);
  ok.SetCaption("&OK");
  ok.SetDefault(true);
  other.Move(1500, 600, 1215, 375);
  other.SetCaption("Other");
  std::vector<std::string> events;
  box.onChange = [&] { events.push_back("change " + box.Text()); };
  ok.onClick = [&] { events.push_back("ok"); };
  other.onClick = [&] { events.push_back("other"); };
  form.Show();

  qt::UserType(box, "ab");
  qt::UserType(box, "\xCE\xA9");  // a Greek omega: no letter of the code page, refused
  qt::UserType(box, "\xC3\xA9");  // e acute: held as the code page's 0xE9
  qt::UserClick(other);
  qt::UserPressEnter(form);
  other.SetEnabled(false);
  qt::UserClick(other);
  EXPECT_EQ(events, (std::vector<std::string>{"change a", "change ab", "change ab\xE9", "other", "ok"}));
  EXPECT_EQ(box.Text(), "ab\xE9");
}

TEST_F(QtWindowTest, TitleBarAndCloseButton) {
  Form sizable("frmBrowse");
  sizable.Resize(4620, 3705);
  sizable.Show();
  EXPECT_TRUE(qt::WindowResizable(sizable));
  EXPECT_TRUE(qt::WindowHasTitleBarButtons(sizable));
  qt::UserCloseWindow(sizable);
  EXPECT_FALSE(sizable.Visible());
  EXPECT_FALSE(qt::WindowShown(sizable));

  int iconWidth = -1, iconHeight = -1;
  qt::WindowIconSize(sizable, iconWidth, iconHeight);
  EXPECT_EQ(iconWidth, 0);
  sizable.SetIcon({32, 32, std::vector<Color>(32 * 32, 0x0000FF)});
  qt::WindowIconSize(sizable, iconWidth, iconHeight);
  EXPECT_EQ(iconWidth, 32);
  EXPECT_EQ(iconHeight, 32);

  Form asks("frmAsks");
  int asked = 0;
  asks.onClose = [&] { ++asked; };
  asks.Show();
  qt::UserCloseWindow(asks);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(qt::WindowShown(asks));
}

TEST_F(QtWindowTest, MessageBoxShowsExactTitleIconButtonsAndDefault) {
  std::vector<qt::ShownMessageBox> shown;
  qt::AnswerMessageBoxesWith([&](const qt::ShownMessageBox& box) {
    shown.push_back(box);
    return 0;  // the first button
  });
  App().title = "VELMORA";
  EXPECT_EQ(MsgBox("Do you want to exit setup?", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2,
                   "Exit Setup?"),
            IDYES);
  EXPECT_EQ(MsgBox("First line\rSecond line", MB_OK), IDOK);
  EXPECT_EQ(MsgBox("Bad line", MB_OKCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2), IDOK);
  ASSERT_EQ(shown.size(), 3u);

  EXPECT_EQ(shown[0].title, "Exit Setup?");
  EXPECT_EQ(shown[0].icon, "question");
  EXPECT_EQ(shown[0].buttons, (std::vector<std::string>{"&Yes", "&No"}));
  EXPECT_EQ(shown[0].defaultButton, 1);

  EXPECT_EQ(shown[1].title, "VELMORA");
  EXPECT_EQ(shown[1].text, "First line\nSecond line");
  EXPECT_EQ(shown[1].icon, "");
  EXPECT_EQ(shown[1].buttons, std::vector<std::string>{"OK"});

  EXPECT_EQ(shown[2].icon, "warning");
  EXPECT_EQ(shown[2].buttons, (std::vector<std::string>{"OK", "Cancel"}));
  EXPECT_EQ(shown[2].defaultButton, 1);
}

// Closing a box without a button never agrees to it: Escape and the close
// of its title bar (where Alt+F4 arrives too) answer No to a question, as
// Cancel or the lone OK of the others, whatever the default button.
TEST_F(QtWindowTest, ClosingAMessageBoxAnswersNoCancelOrItsLoneOK) {
  struct Closed {
    const char* text;
    int style;
    int answer;
  };
  const Closed boxes[] = {
      {"Do you want to exit setup?", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, IDNO},
      {"Replace the file?", MB_YESNO | MB_ICONQUESTION, IDNO},
      {"Save first?", MB_YESNOCANCEL, IDCANCEL},
      {"Go on?", MB_OKCANCEL, IDCANCEL},
      {"Done", MB_OK, IDOK},
  };
  const int refusedBefore = qt::ClosesRefused();
  for (int close : {qt::kPressEscape, qt::kCloseTitleBar}) {
    int shown = 0;
    qt::AnswerMessageBoxesWith([&](const qt::ShownMessageBox&) {
      ++shown;
      return close;
    });
    for (const Closed& box : boxes) {
      EXPECT_EQ(MsgBox(box.text, box.style, "Exit Setup?"), box.answer)
          << box.text << (close == qt::kPressEscape ? ", Escape" : ", the title bar's close");
    }
    EXPECT_EQ(shown, 5);
  }
  EXPECT_EQ(qt::ClosesRefused(), refusedBefore) << "boxes stayed up when closed";
}

// The title shows whole on the title bar, beside the window manager's icon
// and buttons, also over a short text; a title longer than the screen gets
// a box as wide as the screen, no wider.
TEST_F(QtWindowTest, AMessageBoxIsAsWideAsItsTitleNeedsWithinTheScreen) {
  std::vector<qt::ShownMessageBox> shown;
  qt::AnswerMessageBoxesWith([&](const qt::ShownMessageBox& box) {
    shown.push_back(box);
    return 0;
  });
  App().title = "Velmora Sorn Server Setup Program";
  MsgBox("C:\\Kit\\Locked is not accessible.\r\rAccess is denied.", MB_OK);
  MsgBox("Path not found", MB_OK);
  std::string endless;
  for (int i = 0; i < 40; ++i) endless += "Velmora Sorn Server Setup Program ";
  MsgBox("x", MB_OK, endless);
  ASSERT_EQ(shown.size(), 3u);
  for (const auto& box : shown) {
    SCOPED_TRACE(box.text);
    EXPECT_LE(box.width, box.screenWidth);
    EXPECT_TRUE(box.buttonsInside);
  }
  EXPECT_TRUE(shown[0].titleFits) << shown[0].width << " pixels wide";
  EXPECT_TRUE(shown[1].titleFits) << shown[1].width << " pixels wide";
  EXPECT_EQ(shown[2].width, shown[2].screenWidth);
}

TEST_F(QtWindowTest, ModalShowReturnsWhenTheFormIsHidden) {
  Form prompt("frmGetPassword");
  Command3D& ok = prompt.AddCaption("Command1", ControlKind::CommandButton);
  ok.Move(3240, 1200, 855, 495);
  ok.SetCaption("OK");
  bool clicked = false;
  ok.onClick = [&] {
    clicked = true;
    prompt.Hide();
  };
  qt::WhenIdle([&] { qt::UserClick(ok); });
  prompt.Show(true);
  EXPECT_TRUE(clicked);
  EXPECT_FALSE(qt::WindowShown(prompt));
}

TEST_F(QtWindowTest, FormDestroyedByItsOwnButtonGoesQuietly) {
  auto prompt = std::make_unique<Form>("frmGetPassword");
  Command3D& ok = prompt->AddCaption("Command1", ControlKind::CommandButton);
  ok.Move(3240, 1200, 855, 495);
  ok.SetCaption("OK");
  ok.onClick = [&] { prompt.reset(); };
  prompt->Show();
  qt::UserClick(ok);
  DoEvents();
  EXPECT_EQ(prompt, nullptr);
}

// A status text set for every file: a person sees at most a frame of each,
// so the label is painted once per pass of the event loop, not once per
// text, and the last text is the one that stays on the screen.
TEST_F(QtWindowTest, StatusTextsSetInARowArePaintedOncePerPass) {
  Form form("frmStatus");
  Label& status = form.AddCaption("Label8", ControlKind::Label);
  status.Move(45, 45, 5610, 210);
  form.Show();
  DoEvents();
  qt::PaintCount paints(status);

  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 3000; ++i) {
    status.SetCaption("Copying Folder\\file" + std::to_string(i) + ".htm");
    DoEvents();
  }
  // A pass at most every half frame, on a clock that steps by kernel ticks
  // of up to 4 ms.
  const auto passes = (std::chrono::steady_clock::now() - start) / std::chrono::milliseconds(4);
  EXPECT_LE(paints.Paints(), passes + 2);

  // Once a pass is due again, it paints the text the label holds then.
  std::this_thread::sleep_for(std::chrono::milliseconds(13));
  const int painted = paints.Paints();
  status.SetCaption("Copying Folder\\last.htm");
  DoEvents();
  EXPECT_EQ(painted + 1, paints.Paints());
  EXPECT_EQ("Copying Folder\\last.htm", qt::ShownText(status));
}

TEST_F(QtWindowTest, PictureSizeComesFromTheImageAndRefusesOtherFiles) {
  WriteBitmap(machine.DriveC() / "back.bmp", 44, 42, 0x000000);
  std::ofstream(machine.DriveC() / "text.bmp") << "no picture";
  Form form("frmTest");
  form.LoadPictureFile("C:\\back.bmp");
  EXPECT_EQ(form.PictureWidth(), 44);
  EXPECT_EQ(form.PictureHeight(), 42);
  try {
    form.LoadPictureFile("C:\\text.bmp");
    ADD_FAILURE() << "a text file loaded as a picture";
  } catch (const Failure& f) {
    EXPECT_EQ(f.Number(), 481);
  }
}

TEST_F(QtWindowTest, ListBoxesShowTheMachinesDrivesFoldersAndFiles) {
  fs::create_directories(machine.DriveC() / "Kit" / "Site");
  fs::create_directories(machine.DriveC() / "Kit" / "DBDats");
  std::ofstream(machine.DriveC() / "Kit" / "default.cfg") << "[appearance]";
  std::ofstream(machine.DriveC() / "Kit" / "back.bmp") << "x";

  Form form("frmBrowseFile");
  form.Resize(7455, 4305);
  DriveListBox& drive = form.Add<DriveListBox>("Drive2");
  DirListBox& dir = form.Add<DirListBox>("Dir2");
  FileListBox& file = form.Add<FileListBox>("File1");
  drive.Move(3360, 3720, 2295, 315);
  dir.Move(3360, 1200, 2295, 2055);
  file.Move(240, 1920, 2895, 2205);
  dir.SetPath("C:\\Kit");
  file.SetPath("C:\\Kit");
  file.SetPattern("*.cfg");
  std::vector<std::string> events;
  dir.onChange = [&] { events.push_back("dir " + dir.Path()); };
  drive.onChange = [&] { events.push_back("drive " + drive.Drive()); };
  file.onDblClick = [&] { events.push_back("file " + file.FileName()); };
  form.Show();
  Screenshot(form, "window_qt_lists");

  EXPECT_EQ(qt::ShownItems(drive), (std::vector<std::string>{"c:", "z: [/]"}));
  EXPECT_EQ(qt::ShownText(drive), "c:");
  EXPECT_EQ(qt::ShownItems(dir), (std::vector<std::string>{"C:\\", "  Kit", "    DBDats", "    Site"}));
  EXPECT_EQ(qt::ShownItems(file), std::vector<std::string>{"default.cfg"});

  qt::UserClickItem(dir, 3, false);  // highlighted only
  EXPECT_EQ(dir.Path(), "C:\\Kit");
  qt::UserClickItem(dir, 3, true);
  EXPECT_EQ(dir.Path(), "C:\\Kit\\Site");
  EXPECT_EQ(qt::ShownItems(dir), (std::vector<std::string>{"C:\\", "  Kit", "    Site"}));
  qt::UserClickItem(file, 0, true);
  qt::UserClickItem(drive, 1, false);
  EXPECT_EQ(events, (std::vector<std::string>{"dir C:\\Kit\\Site", "file default.cfg", "drive z: [/]"}));
}

}  // namespace
