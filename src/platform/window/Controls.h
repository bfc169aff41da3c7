// The controls of a form: plain objects that hold their properties (places
// and sizes in twips, colours as 0xRRGGBB), tell the backend when one
// changes and raise their events.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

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

}  // namespace platform
