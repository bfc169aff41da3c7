// A form: its controls, their tab order and the form's own properties.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window/Controls.h"
#include "platform/window/ListBoxes.h"

namespace platform {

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

}  // namespace platform
