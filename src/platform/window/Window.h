// The machine's window system: forms and controls as plain C++ objects that
// hold their properties (places and sizes in twips, colours as 0xRRGGBB) and
// raise their events. A backend draws and drives them: Qt 6 Widgets for the
// program (window/qt), a scripted one for tests (window/scripted).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Failure.h"

namespace platform {

using Color = uint32_t;  // 0xRRGGBB

struct Font {
  std::string name = "MS Sans Serif";
  double size = 8.25;
  bool bold = false;
  bool italic = false;
};

enum class ControlKind {
  Label, TextBox, Command3D, Panel3D, Shape, Line, PictureBox,
  DriveListBox, DirListBox, FileListBox, CommandButton
};

enum class Alignment { Left, Right, Center };

class Form;
class WindowBackend;

// Shared by every control. Setters tell the backend, which redraws.
class Control {
 public:
  Control(Form& owner, std::string name, ControlKind kind);
  virtual ~Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  Form& Owner() const { return owner_; }
  const std::string& Name() const { return name_; }
  ControlKind Kind() const { return kind_; }

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void Move(int left, int top, int width, int height);

  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  Color ForeColor() const { return foreColor_; }
  void SetForeColor(Color c);
  Color BackColor() const { return backColor_; }
  void SetBackColor(Color c);
  bool Transparent() const { return transparent_; }  // BackStyle 0
  void SetTransparent(bool transparent);
  const Font& GetFont() const { return font_; }
  void SetFont(const Font& font);

  // A control placed inside another (Label8 inside StatusBar): its place is
  // relative to that container.
  Control* Container() const { return container_; }
  void SetContainer(Control* container);

  // The keyboard. Boxes, buttons and lists take the focus; labels, frames,
  // panels and pictures never do.
  bool TakesFocus() const;
  // True while a person could give it the focus: it takes the focus, and it
  // and every control that holds it are shown and enabled.
  bool CanTakeFocus() const;
  // Makes the control its form's ActiveControl. A control that cannot take
  // the focus now is left as it is: a page that focuses a button another
  // part of the program has hidden must not end the program for it.
  void SetFocus();

  // Event handlers; raised by the backend inside the event guard.
  std::function<void()> onClick;
  std::function<void()> onDblClick;
  std::function<void()> onChange;

  // What the user does: raise the event inside the event guard.
  void RaiseClick();
  void RaiseDblClick();
  void RaiseChange();

 protected:
  void Changed();  // tells the backend a property changed

 private:
  Form& owner_;
  std::string name_;
  ControlKind kind_;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool visible_ = true;
  bool enabled_ = true;
  Color foreColor_ = 0x000000;
  Color backColor_ = 0xC0C0C0;
  bool transparent_ = false;
  Font font_;
  Control* container_ = nullptr;
};

// Label, 3-D panel (Threed.SSPanel), 3-D command button (Threed.SSCommand)
// and plain command button: a caption. "&" marks the access key.
class CaptionControl : public Control {
 public:
  using Control::Control;
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);
  Alignment GetAlignment() const { return alignment_; }
  void SetAlignment(Alignment a);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool wrap);
  // The button Enter clicks when the focus is on no other button.
  bool Default() const { return default_; }
  void SetDefault(bool isDefault);
  bool Cancel() const { return cancel_; }  // the button Escape clicks
  void SetCancel(bool isCancel);

 private:
  std::string caption_;
  Alignment alignment_ = Alignment::Left;
  bool wordWrap_ = false;
  bool default_ = false;
  bool cancel_ = false;
};
using Label = CaptionControl;
using Panel3D = CaptionControl;
using Command3D = CaptionControl;
using CommandButton = CaptionControl;

class TextBox : public Control {
 public:
  using Control::Control;
  const std::string& Text() const { return text_; }
  // Raises Change when the text differs from the text held; a new text
  // leaves the caret at its start with nothing selected.
  void SetText(std::string text);
  // Masked display: one such character per character typed ('\0': plain).
  char PasswordChar() const { return passwordChar_; }
  void SetPasswordChar(char c);

  // The selection: SelLength characters from SelStart (0: the caret alone).
  // Setting SelStart leaves nothing selected; SelLength is cut at the end of
  // the text. What a person types replaces the selection.
  int SelStart() const { return selStart_; }
  void SetSelStart(int start);
  int SelLength() const { return selLength_; }
  void SetSelLength(int length);
  std::string SelText() const { return text_.substr(selStart_, selLength_); }

  // A keystroke of the person: the text it leaves and the caret after it.
  // Raises Change when the text differs.
  void TypedByUser(std::string text, int caret);

 private:
  std::string text_;
  char passwordChar_ = '\0';
  int selStart_ = 0;
  int selLength_ = 0;
};

// How a shape draws its border, and its inside.
enum class ShapeBorderStyle { Transparent = 0, Solid = 1 };
enum class FillStyle { Solid = 0, Transparent = 1 };

class Shape : public Control {  // rectangle: a solid border, transparent inside
 public:
  using Control::Control;
  Color BorderColor() const { return borderColor_; }
  void SetBorderColor(Color c);
  int BorderWidth() const { return borderWidth_; }  // pixels
  void SetBorderWidth(int pixels);
  ShapeBorderStyle GetBorderStyle() const { return borderStyle_; }
  void SetBorderStyle(ShapeBorderStyle style);
  // A solid inside is black, the fill colour of every shape of this system.
  FillStyle GetFillStyle() const { return fillStyle_; }
  void SetFillStyle(FillStyle style);

 private:
  Color borderColor_ = 0x000000;
  int borderWidth_ = 1;
  ShapeBorderStyle borderStyle_ = ShapeBorderStyle::Solid;
  FillStyle fillStyle_ = FillStyle::Transparent;
};

class Line : public Control {
 public:
  using Control::Control;
  int X1() const { return x1_; }
  int Y1() const { return y1_; }
  int X2() const { return x2_; }
  int Y2() const { return y2_; }
  void SetPoints(int x1, int y1, int x2, int y2);
  Color BorderColor() const { return borderColor_; }
  void SetBorderColor(Color c);
  int BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int pixels);

 private:
  int x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
  Color borderColor_ = 0x000000;
  int borderWidth_ = 1;
};

// A picture box that is drawn on: filled rectangles in twips (the gradient of
// the browse dialogs), kept so that a backend can paint them again.
class PictureBox : public Control {
 public:
  using Control::Control;
  struct FilledBox { int left, top, width, height; Color color; };
  void Cls();
  void FillBox(int left, int top, int width, int height, Color color);
  const std::vector<FilledBox>& Boxes() const { return boxes_; }
  int ScaleWidth() const { return Width(); }
  int ScaleHeight() const { return Height(); }

 private:
  std::vector<FilledBox> boxes_;
};

// Drive list: the machine's drives as "c:" etc. Setting the drive raises
// Change; a drive that cannot be reached fails with 68 "Device unavailable".
class DriveListBox : public Control {
 public:
  using Control::Control;
  // "c:" for drive C:, "z: [/]" for a drive mapped elsewhere (its host folder).
  std::vector<std::string> List() const;
  const std::string& Drive() const { return drive_; }
  // Selects the drive whose letter `drive` begins with ("z", "z:", "z: [/]"),
  // as the user's choice in the list does: Change is raised even when the
  // drive's folder cannot be reached (the directory list that follows it
  // fails then). A letter that is no drive of the machine fails with 68.
  void SetDrive(std::string drive);

 private:
  std::string drive_ = "c:";
};

// Directory list: the folders from the root to the open folder, then its
// subfolders. Path is the open folder (Windows form, "C:\" at a root, the
// case of the names on disk); setting it raises Change. "x:" or "x: [..]"
// opens the root of drive x. A drive that cannot be reached fails with
// 68 "Device unavailable", a folder that cannot be read with 76.
class DirListBox : public Control {
 public:
  using Control::Control;
  const std::string& Path() const { return path_; }
  void SetPath(std::string path);
  std::vector<std::string> Subfolders() const;
  // A person opens a folder of the list (a double click on it, or Enter on
  // it highlighted). One that cannot be listed (no permission, a name shown
  // with "?" for characters the code page cannot hold, a host name holding
  // a backslash, a folder gone since it was listed) stays closed: a message box
  // gives the failure, and the list stays on the folder it had open.
  void OpenedByUser(std::string path);

 private:
  std::string path_ = "C:\\";
};

// File list: the files of Path that match Pattern ("*.cfg"; several patterns
// separated by ';'), hidden and system files left out, sorted without regard
// to case. FileName is the chosen file ("" for none); a new path or pattern
// clears the choice. Change is raised whenever the choice changes. A folder
// that cannot be read fails with 76.
class FileListBox : public Control {
 public:
  using Control::Control;
  const std::string& Path() const { return path_; }
  void SetPath(std::string path);
  const std::string& Pattern() const { return pattern_; }
  void SetPattern(std::string pattern);
  std::vector<std::string> List() const;
  const std::string& FileName() const { return fileName_; }
  void SetFileName(std::string name);

 private:
  void ClearChoice();
  std::string path_ = "C:\\";
  std::string pattern_ = "*.*";
  std::string fileName_;
};

enum class BorderStyle { None = 0, FixedSingle = 1, Sizable = 2, FixedDialog = 3 };

class Form {
 public:
  explicit Form(std::string name);
  virtual ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  const std::string& Name() const { return name_; }

  template <class T>
  T& Add(std::string name) {
    auto control = std::make_unique<T>(*this, std::move(name), KindOf<T>());
    T& ref = *control;
    controls_.push_back(std::move(control));
    return ref;
  }
  // Add with an explicit kind, for the caption controls that share a class.
  CaptionControl& AddCaption(std::string name, ControlKind kind);
  const std::vector<std::unique_ptr<Control>>& Controls() const { return controls_; }
  Control* Find(std::string_view name) const;

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }    // outer size, frame and title included
  int Height() const { return height_; }
  void Move(int left, int top);
  void Resize(int width, int height);
  Color BackColor() const { return backColor_; }
  void SetBackColor(Color c);
  Color ForeColor() const { return foreColor_; }
  void SetForeColor(Color c);
  BorderStyle GetBorderStyle() const { return borderStyle_; }
  void SetBorderStyle(BorderStyle s);
  bool ControlBox() const { return controlBox_; }  // system menu and close button
  void SetControlBox(bool b);
  bool MinButton() const { return minButton_; }
  bool MaxButton() const { return maxButton_; }
  void SetMinMaxButtons(bool min, bool max);
  // Whether the taskbar lists the window; a small prompt stays out of it.
  bool ShowInTaskbar() const { return showInTaskbar_; }
  void SetShowInTaskbar(bool shown);

  // Shows the picture file; an empty path clears it. Fails with 53 "File not found" for a missing
  // file and 481 "Invalid picture" for a file that is no picture; drawn at
  // its own size from the top-left corner of the client area.
  void LoadPictureFile(std::string_view windowsPath);
  const std::string& PicturePath() const { return picturePath_; }  // host path
  int PictureWidth() const { return pictureWidth_; }                // pixels
  int PictureHeight() const { return pictureHeight_; }

  // Runs Load once, the first time the form is shown or LoadForm is called.
  void LoadForm();
  bool Loaded() const { return loaded_; }
  // Shows the form; a modal show returns when the form is hidden again.
  void Show(bool modal = false);
  void Hide();
  bool Visible() const { return visible_; }
  // Centres on the screen: half the screen minus half the form, in twips.
  void Centre();
  // Repaints the window at once: what its controls hold now is on the screen
  // when this returns, also when no events run before the work that follows.
  void Refresh();

  // The icon of the title bar and the task bar: width x height colours, row
  // by row from the top; none (0 x 0) leaves the window system's own.
  struct Icon {
    int width = 0;
    int height = 0;
    std::vector<Color> pixels;
  };
  void SetIcon(Icon icon) {
    icon_ = std::move(icon);
    PropertyChanged(nullptr);
  }
  const Icon& GetIcon() const { return icon_; }

  // The keyboard focus: the control that has it (null: none), and the
  // controls that take it in the order the Tab key visits them, the order a
  // person reads the form in: rows from top to bottom, each row from left
  // to right. Hidden and disabled controls keep their place; Tab passes
  // them by. A row is led by its topmost control and holds every control
  // whose top edge lies above the leader's middle, so a button a few twips
  // higher than the box beside it still follows the box.
  Control* ActiveControl() const { return activeControl_; }
  std::vector<Control*> TabOrder() const;
  // The first control after `from` (null: from the start) in the tab order
  // that can take the focus, round the end and back; null when none can.
  Control* NextInTabOrder(const Control* from) const;
  // Gives `control` the focus as the Tab key does: a text box gets its whole
  // text selected, so that what the person types replaces it.
  void GiveFocus(Control& control);
  // Takes the focus off every control, for work under way that no key may
  // start or stop: Enter and Escape then reach only the Default and Cancel
  // buttons, and Tab starts again at the first control. The window keeps
  // it so when it is made active again.
  void ClearFocus();
  // The window system moved the focus itself (a click, the Tab key): only
  // recorded, no backend is told.
  void FocusMovedTo(Control* control);
  // Called when a control was hidden or disabled: a focus that can no
  // longer stay where it was moves on in the tab order, as it does on the
  // screen.
  void KeepFocusReachable();

  std::function<void()> onLoad;
  // Raised each time Show brings the form up, after Load.
  std::function<void()> onActivate;
  // A close request: the close button of the title bar, or the window
  // manager's close command (Alt+F4, a taskbar's close), which arrive also
  // where the form asked for no close button. The handler decides; the
  // window stays unless it hides the form or ends the program. Without a
  // handler the form is hidden.
  std::function<void()> onClose;
  void RaiseClose();

  void PropertyChanged(Control* control);  // null: the form itself

 private:
  friend class Control;  // SetFocus records itself as the active control
  template <class T> static ControlKind KindOf();
  std::string name_;
  std::vector<std::unique_ptr<Control>> controls_;
  std::string caption_;
  int left_ = 0, top_ = 0, width_ = 4800, height_ = 3600;
  Color backColor_ = 0xC0C0C0;
  Color foreColor_ = 0x000000;
  BorderStyle borderStyle_ = BorderStyle::Sizable;
  bool controlBox_ = true, minButton_ = true, maxButton_ = true;
  bool showInTaskbar_ = true;
  std::string picturePath_;
  int pictureWidth_ = 0, pictureHeight_ = 0;
  bool loaded_ = false;
  bool visible_ = false;
  Icon icon_;
  Control* activeControl_ = nullptr;
};

template <> inline ControlKind Form::KindOf<TextBox>() { return ControlKind::TextBox; }
template <> inline ControlKind Form::KindOf<Shape>() { return ControlKind::Shape; }
template <> inline ControlKind Form::KindOf<Line>() { return ControlKind::Line; }
template <> inline ControlKind Form::KindOf<PictureBox>() { return ControlKind::PictureBox; }
template <> inline ControlKind Form::KindOf<DriveListBox>() { return ControlKind::DriveListBox; }
template <> inline ControlKind Form::KindOf<DirListBox>() { return ControlKind::DirListBox; }
template <> inline ControlKind Form::KindOf<FileListBox>() { return ControlKind::FileListBox; }

// Message boxes. The style is one button set, one icon and one default
// button added together, with the values of the Windows message-box call;
// the answer is the ID of the button clicked.
enum MsgBoxStyle : int {
  MB_OK = 0, MB_OKCANCEL = 1, MB_ABORTRETRYIGNORE = 2, MB_YESNOCANCEL = 3, MB_YESNO = 4,
  MB_RETRYCANCEL = 5,
  MB_ICONERROR = 16, MB_ICONQUESTION = 32, MB_ICONEXCLAMATION = 48, MB_ICONINFORMATION = 64,
  MB_DEFBUTTON1 = 0, MB_DEFBUTTON2 = 256, MB_DEFBUTTON3 = 512,
};
enum MsgBoxResult : int {
  IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7
};

// The buttons of a message box style, left to right, and the one that the
// style makes the default.
std::vector<int> MsgBoxButtons(int style);
int MsgBoxDefaultButton(int style);

// Shows a modal message box; a CR in the text is a line break. The title
// defaults to App().title.
int MsgBox(std::string_view prompt, int buttons = MB_OK,
           std::optional<std::string_view> title = std::nullopt);

// Lets pending events run. The Qt backend runs a pass of its event loop at
// most every half frame: a click waits less than a frame for it, and the
// long actions, which ask for one per file, do not pay a pass for each.
void DoEvents();

// Ends the program at once, with exit status 0: the user left (Exit, Finish,
// the window gone). Qt: the process exits. Scripted: ProgramEnd is thrown;
// it passes every catch of the program.
[[noreturn]] void EndProgram();

// Ends the program at once because of a failure, with exit status 1, so that
// whoever started it learns that the installation did not complete. The
// notice set below runs first.
[[noreturn]] void EndProgramOnFailure();
inline constexpr int kFailureExitStatus = 1;

// What the program has to tell before a failure ends it (null: nothing).
// It runs once; a failure that ends the program inside it ends it without
// running it again.
void SetFailureEndNotice(std::function<void()> notice);

// The one guard around every event handler: a Failure that nothing handled
// shows a message box with its description and the application title, and
// ends the program on that failure.
void RunGuarded(const std::function<void()>& handler);

struct AppInfo {
  // The application title, on message boxes; set by the program.
  std::string& title = ApplicationTitle();
};
AppInfo& App();

// The screen's size in twips.
int ScreenWidth();
int ScreenHeight();
inline constexpr int kTwipsPerPixel = 15;

// The backend in use. Qt's is installed by main.cpp, the scripted one by
// the tests; there is none until one is installed.
class WindowBackend {
 public:
  virtual ~WindowBackend() = default;
  virtual void FormShown(Form& form, bool modal) = 0;  // modal: returns when hidden
  virtual void FormHidden(Form& form) = 0;
  virtual void FormDestroyed(Form& form) = 0;
  virtual void PropertyChanged(Form& form, Control* control) = 0;
  // Paints the form's window now, not when events next run.
  virtual void Repaint(Form& /*form*/) {}
  // A caption or text was set (control null: the form's caption). `shown` is
  // what the screen shows: a masked box gives one mask character per letter.
  // A control's caption is told by this call alone, not by PropertyChanged.
  virtual void TextSet(Form& /*form*/, Control* /*control*/, std::string_view /*shown*/) {}
  // The program moved the focus (null: to no control) or set a text box's
  // selection.
  virtual void FocusSet(Form& /*form*/, Control* /*control*/) {}
  virtual void SelectionSet(Form& /*form*/, TextBox& /*box*/) {}
  virtual int MessageBox(std::string_view text, int buttons, std::string_view title) = 0;
  virtual void DoEvents() = 0;
  [[noreturn]] virtual void End(int exitStatus) = 0;
  virtual int ScreenWidthTwips() const = 0;
  virtual int ScreenHeightTwips() const = 0;
  // Size in pixels of a picture file; false when it is no picture.
  virtual bool PictureSize(const std::string& hostPath, int& width, int& height) = 0;
};
WindowBackend& Backend();
void SetBackend(std::unique_ptr<WindowBackend> backend);

}  // namespace platform
