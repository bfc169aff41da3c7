/*
 * Implements the control setters and events. Each setter stores its value and calls Changed, which
 * hands the control to its form's PropertyChanged and so to the backend. Text changes also go to
 * the backend through TextSet. Hiding or disabling a control asks the form to move a focus that
 * can no longer stay where it is. Each event runs its handler, when one is set, inside RunGuarded.
 */
#include "platform/window/Window.h"

#include <algorithm>
#include <utility>

namespace platform {

namespace {

// A '\0' mask returns the text unchanged; any other mask gives one mask character per byte, so
// "abc" with '*' shows "***", and a character stored as several bytes shows as several masks.
std::string Masked(const std::string& text, char mask) {
  return mask == '\0' ? text : std::string(text.size(), mask);
}

}  // namespace


Control::Control(Form& owner, std::string name, ControlKind kind)
    : owner_(owner), name_(std::move(name)), kind_(kind) {
  // Boxes the user types into or picks from have the window colour.
  switch (kind) {
    case ControlKind::TextBox:
    case ControlKind::DriveListBox:
    case ControlKind::DirListBox:
    case ControlKind::FileListBox:
      // Every other kind keeps the 0xC0C0C0 grey of Control's field initializer.
      backColor_ = 0xFFFFFF;
      break;
    default:
      break;
  }
}

// Every property setter ends here, so the backend hears of each change through the form.
void Control::Changed() { owner_.PropertyChanged(this); }

void Control::Move(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  Changed();
}

void Control::SetVisible(bool visible) {
  visible_ = visible;
  Changed();
  // Changed runs first, and visible_ is already false, so the form's check sees this control as
  // unable to take the focus and moves the focus on if it was here.
  if (!visible) owner_.KeepFocusReachable();
}

void Control::SetEnabled(bool enabled) {
  enabled_ = enabled;
  Changed();
  if (!enabled) owner_.KeepFocusReachable();
}

bool Control::TakesFocus() const {
  switch (kind_) {
    case ControlKind::TextBox:
    case ControlKind::Command3D:
    case ControlKind::CommandButton:
    case ControlKind::DriveListBox:
    case ControlKind::DirListBox:
    case ControlKind::FileListBox:
      return true;
    default:
      return false;
  }
}

bool Control::CanTakeFocus() const {
  if (!TakesFocus()) return false;
  // Walks the container chain up to null: a shown button inside a hidden panel cannot take the
  // focus. The chain must end in null, since nothing here stops a loop.
  for (const Control* c = this; c != nullptr; c = c->Container()) {
    if (!c->Visible() || !c->Enabled()) return false;
  }
  return true;
}

void Control::SetFocus() {
  if (!CanTakeFocus()) return;
  // Written through Form's friendship before the backend is told, so ActiveControl is already this
  // control while FocusSet runs.
  owner_.activeControl_ = this;
  Backend().FocusSet(owner_, this);
}

void Control::SetForeColor(Color c) {
  foreColor_ = c;
  Changed();
}

void Control::SetBackColor(Color c) {
  backColor_ = c;
  Changed();
}

void Control::SetTransparent(bool transparent) {
  transparent_ = transparent;
  Changed();
}

void Control::SetFont(const Font& font) {
  font_ = font;
  Changed();
}

void Control::SetContainer(Control* container) {
  container_ = container;
  Changed();
}

void Control::RaiseClick() {
  RunGuarded([this] {
    if (onClick) onClick();
  });
}

void Control::RaiseDblClick() {
  RunGuarded([this] {
    if (onDblClick) onDblClick();
  });
}

void Control::RaiseChange() {
  RunGuarded([this] {
    if (onChange) onChange();
  });
}

void CaptionControl::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  // Only the caption changed, and TextSet tells the backend so: a status
  // line sets one per file, and copying every other property again for
  // each would cost more than the file.
  Backend().TextSet(Owner(), this, caption_);
}

void CaptionControl::SetAlignment(Alignment a) {
  alignment_ = a;
  Changed();
}

void CaptionControl::SetWordWrap(bool wrap) {
  wordWrap_ = wrap;
  Changed();
}

void CaptionControl::SetDefault(bool isDefault) {
  default_ = isDefault;
  Changed();
}

void CaptionControl::SetCancel(bool isCancel) {
  cancel_ = isCancel;
  Changed();
}

void TextBox::SetText(std::string text) {
  // Equal text returns at once: no TextSet, no Change, and the selection stays as it was.
  if (text == text_) return;
  text_ = std::move(text);
  selStart_ = 0;
  selLength_ = 0;
  // The backend gets the masked text, while text_ keeps what was actually typed.
  Backend().TextSet(Owner(), this, Masked(text_, passwordChar_));
  Changed();
  RaiseChange();
}

void TextBox::TypedByUser(std::string text, int caret) {
  const bool changed = text != text_;
  text_ = std::move(text);
  // The caret is stored even when the text is the same, as after an arrow key; a caret of 10 in a
  // four-character text becomes 4. The backend is not told of the caret alone.
  selStart_ = std::clamp(caret, 0, static_cast<int>(text_.size()));
  selLength_ = 0;
  if (!changed) return;
  Backend().TextSet(Owner(), this, Masked(text_, passwordChar_));
  Changed();
  RaiseChange();
}

void TextBox::SetSelStart(int start) {
  selStart_ = std::clamp(start, 0, static_cast<int>(text_.size()));
  selLength_ = 0;
  Backend().SelectionSet(Owner(), *this);
}

void TextBox::SetSelLength(int length) {
  // The upper bound is never negative, because every path that sets selStart_ keeps it within the
  // text. With "hello" and SelStart 2, a length of 10 becomes 3.
  selLength_ = std::clamp(length, 0, static_cast<int>(text_.size()) - selStart_);
  Backend().SelectionSet(Owner(), *this);
}

void TextBox::SetPasswordChar(char c) {
  passwordChar_ = c;
  Changed();
}

void Shape::SetBorderColor(Color c) {
  borderColor_ = c;
  Changed();
}

void Shape::SetBorderWidth(int pixels) {
  borderWidth_ = pixels;
  Changed();
}

void Shape::SetBorderStyle(ShapeBorderStyle style) {
  borderStyle_ = style;
  Changed();
}

void Shape::SetFillStyle(FillStyle style) {
  fillStyle_ = style;
  Changed();
}

void Line::SetPoints(int x1, int y1, int x2, int y2) {
  x1_ = x1;
  y1_ = y1;
  x2_ = x2;
  y2_ = y2;
  Changed();
}

void Line::SetBorderColor(Color c) {
  borderColor_ = c;
  Changed();
}

void Line::SetBorderWidth(int pixels) {
  borderWidth_ = pixels;
  Changed();
}

void PictureBox::Cls() {
  // Cls empties the list. FillBox appends to it, so the boxes stay in the order they were drawn.
  boxes_.clear();
  Changed();
}

void PictureBox::FillBox(int left, int top, int width, int height, Color color) {
  boxes_.push_back({left, top, width, height, color});
  Changed();
}

}  // namespace platform
