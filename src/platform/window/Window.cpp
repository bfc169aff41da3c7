/*
 * Keeps the one window backend and builds forms, controls, message-box buttons and the program's
 * end on top of it. Every property setter stores its field and then reports through
 * Control::Changed and Form::PropertyChanged to Backend().PropertyChanged. Text, selection, focus
 * and caption changes go through narrower backend calls. Event raisers run the program's handlers
 * inside RunGuarded, so a Failure nothing handled shows a message box and ends the program. A
 * backend must be set before any form or control reaches it, or Backend() throws.
 */
#include "platform/window/Window.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include "platform/files/Paths.h"
#include "platform/runtime/Failure.h"

namespace platform {

namespace {

constexpr int32_t kInvalidPicture = 481;

// Deliberately never freed: forms that outlive main() (statics of a test
// program) still find a backend to tell when they are destroyed.
WindowBackend* currentBackend = nullptr;

// With no mask the text is shown as it is. Otherwise there is one mask character per byte, so
// "abc" masked with '*' becomes "***".
std::string Masked(const std::string& text, char mask) {
  return mask == '\0' ? text : std::string(text.size(), mask);
}

}  // namespace

// ---------------------------------------------------------------- backend

// The program chooses its window system when it starts (main.cpp Qt's, the
// tests the scripted one); a window used before that is a fault of the start.
WindowBackend& Backend() {
  if (currentBackend == nullptr)
    throw std::logic_error("no window system: the program chooses one when it starts");
  return *currentBackend;
}

// The new backend is installed before the old one is deleted; passing null leaves none, and
// Backend() then throws.
void SetBackend(std::unique_ptr<WindowBackend> backend) {
  WindowBackend* old = currentBackend;
  currentBackend = backend.release();
  delete old;
}

AppInfo& App() {
  static AppInfo app;
  return app;
}

int ScreenWidth() { return Backend().ScreenWidthTwips(); }
int ScreenHeight() { return Backend().ScreenHeightTwips(); }

void DoEvents() { Backend().DoEvents(); }

namespace {

std::function<void()>& FailureEndNotice() {
  static std::function<void()> notice;
  return notice;
}

[[noreturn]] void EndWith(int exitStatus) {
  Backend().End(exitStatus);
  // A backend's End never returns; should one ever do, end all the same.
  throw ProgramEnd{exitStatus};
}

}  // namespace

void EndProgram() { EndWith(0); }

void SetFailureEndNotice(std::function<void()> notice) {
  FailureEndNotice() = std::move(notice);
}

void EndProgramOnFailure() {
  // Taken out before it runs: a failure inside the notice ends the program
  // without showing it a second time.
  std::function<void()> notice = std::move(FailureEndNotice());
  // A moved-from std::function is left in an unspecified state, so it is emptied explicitly.
  FailureEndNotice() = nullptr;
  if (notice) {
    try {
      notice();
    } catch (const Failure&) {
      // The program ends on the first failure all the same.
    }
  }
  EndWith(kFailureExitStatus);
}

void RunGuarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const Failure& failure) {
    // Nothing below handled it: the program cannot go on safely, so it tells
    // the user why and ends. ProgramEnd is no Failure and passes untouched.
    MsgBox(failure.Description(), MB_OK, App().title);
    EndProgramOnFailure();
  }
}

std::vector<int> MsgBoxButtons(int style) {
  // Only the low four bits pick the buttons. MB_YESNO | MB_ICONQUESTION is 36, which gives 4 and
  // so Yes and No; values 6 to 15 give OK alone.
  switch (style & 0xF) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
  }
}

int MsgBoxDefaultButton(int style) {
  std::vector<int> buttons = MsgBoxButtons(style);
  size_t index = 0;
  // DEFBUTTON3 is tested first. For MB_YESNO | MB_DEFBUTTON3 (516) the index is 2, but there are
  // only two buttons, so IDYES is returned.
  if (style & MB_DEFBUTTON3) index = 2;
  else if (style & MB_DEFBUTTON2) index = 1;
  // A default beyond the last button falls back to the first, as Windows does.
  return index < buttons.size() ? buttons[index] : buttons.front();
}

int MsgBox(std::string_view prompt, int buttons, std::optional<std::string_view> title) {
  std::string shownTitle = title ? std::string(*title) : App().title;
  return Backend().MessageBox(prompt, buttons, shownTitle);
}

// ---------------------------------------------------------------- controls

Control::Control(Form& owner, std::string name, ControlKind kind)
    : owner_(owner), name_(std::move(name)), kind_(kind) {
  // Boxes the user types into or picks from have the window colour.
  switch (kind) {
    case ControlKind::TextBox:
    case ControlKind::DriveListBox:
    case ControlKind::DirListBox:
    case ControlKind::FileListBox:
      backColor_ = 0xFFFFFF;
      break;
    default:
      break;
  }
}

// Every property setter ends here, so the backend redraws from the fields already stored.
void Control::Changed() { owner_.PropertyChanged(this); }

void Control::Move(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  Changed();
}

// Changed comes first, so the backend sees the control hidden before the focus is moved off it.
void Control::SetVisible(bool visible) {
  visible_ = visible;
  Changed();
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
  // A hidden or disabled container takes focus away from every control inside it.
  for (const Control* c = this; c != nullptr; c = c->Container()) {
    if (!c->Visible() || !c->Enabled()) return false;
  }
  return true;
}

void Control::SetFocus() {
  // A control that cannot take focus is ignored without a failure, and the active control stays as
  // it was.
  if (!CanTakeFocus()) return;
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

// A missing handler does nothing. A handler's Failure is caught by RunGuarded, and the program
// ends.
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

// Setting the same text returns early: no Change is raised and the selection is kept. Otherwise
// the new text is stored before Change is raised, so the handler reads it.
void TextBox::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  selStart_ = 0;
  selLength_ = 0;
  Backend().TextSet(Owner(), this, Masked(text_, passwordChar_));
  Changed();
  RaiseChange();
}

// The caret is kept even when the text is the same. A caret of 10 in "abc" is clamped to 3.
void TextBox::TypedByUser(std::string text, int caret) {
  const bool changed = text != text_;
  text_ = std::move(text);
  selStart_ = std::clamp(caret, 0, static_cast<int>(text_.size()));
  selLength_ = 0;
  if (!changed) return;
  Backend().TextSet(Owner(), this, Masked(text_, passwordChar_));
  Changed();
  RaiseChange();
}

// Moving the start clears the length, so a caller sets the start before the length.
void TextBox::SetSelStart(int start) {
  selStart_ = std::clamp(start, 0, static_cast<int>(text_.size()));
  selLength_ = 0;
  Backend().SelectionSet(Owner(), *this);
}

void TextBox::SetSelLength(int length) {
  // The length is clamped to what follows the start: start 3 in a 5-byte text with length 10 gives
  // 2.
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
  boxes_.clear();
  Changed();
}

// Boxes pile up in order until Cls empties the list.
void PictureBox::FillBox(int left, int top, int width, int height, Color color) {
  boxes_.push_back({left, top, width, height, color});
  Changed();
}

// ---------------------------------------------------------------- forms

Form::Form(std::string name) : name_(std::move(name)) {}

Form::~Form() {
  // currentBackend is read directly rather than through Backend(), so a form destroyed with no
  // backend set does not throw.
  if (currentBackend != nullptr) currentBackend->FormDestroyed(*this);
}

CaptionControl& Form::AddCaption(std::string name, ControlKind kind) {
  // The form owns each control through a unique_ptr, so the returned reference stays valid while
  // the form lives, even as the vector grows.
  auto control = std::make_unique<CaptionControl>(*this, std::move(name), kind);
  CaptionControl& ref = *control;
  controls_.push_back(std::move(control));
  return ref;
}

// Names are compared exactly, and the first control added with that name wins.
Control* Form::Find(std::string_view name) const {
  for (const auto& control : controls_) {
    if (control->Name() == name) return control.get();
  }
  return nullptr;
}

void Form::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  Backend().TextSet(*this, nullptr, caption_);
  PropertyChanged(nullptr);
}

void Form::Move(int left, int top) {
  left_ = left;
  top_ = top;
  PropertyChanged(nullptr);
}

void Form::Resize(int width, int height) {
  width_ = width;
  height_ = height;
  PropertyChanged(nullptr);
}

void Form::SetBackColor(Color c) {
  backColor_ = c;
  PropertyChanged(nullptr);
}

void Form::SetForeColor(Color c) {
  foreColor_ = c;
  PropertyChanged(nullptr);
}

void Form::SetBorderStyle(BorderStyle s) {
  borderStyle_ = s;
  PropertyChanged(nullptr);
}

void Form::SetControlBox(bool b) {
  controlBox_ = b;
  PropertyChanged(nullptr);
}

void Form::SetMinMaxButtons(bool min, bool max) {
  minButton_ = min;
  maxButton_ = max;
  PropertyChanged(nullptr);
}

void Form::SetShowInTaskbar(bool shown) {
  showInTaskbar_ = shown;
  PropertyChanged(nullptr);
}

void Form::LoadPictureFile(std::string_view windowsPath) {
  if (windowsPath.empty()) {  // an empty path clears the picture
    picturePath_.clear();
    pictureWidth_ = pictureHeight_ = 0;
    PropertyChanged(nullptr);
    return;
  }
  // A missing path, a folder or a path that cannot be checked all fail as file not found.
  std::filesystem::path host = HostPath(windowsPath);
  std::error_code error;
  if (!std::filesystem::is_regular_file(host, error)) RaiseRuntimeFailure(kFileNotFound);
  int width = 0, height = 0;
  if (!Backend().PictureSize(host.string(), width, height)) {
    throw Failure(kInvalidPicture, App().title, "Invalid picture");
  }
  // The fields change only after both checks pass, so a failed load keeps the previous picture.
  picturePath_ = host.string();
  pictureWidth_ = width;
  pictureHeight_ = height;
  PropertyChanged(nullptr);
}

void Form::LoadForm() {
  if (loaded_) return;
  // The flag is set before onLoad runs, so a Show called from inside onLoad does not run onLoad
  // again.
  loaded_ = true;
  RunGuarded([this] {
    if (onLoad) onLoad();
  });
}

void Form::Show(bool modal) {
  LoadForm();
  visible_ = true;
  // Shown for the first time, or with its focused control gone: the focus
  // goes where Tab would put it first.
  if (activeControl_ == nullptr || !activeControl_->CanTakeFocus()) {
    if (Control* first = NextInTabOrder(nullptr)) GiveFocus(*first);
  }
  // onActivate runs on every Show, before the backend shows the form.
  RunGuarded([this] {
    if (onActivate) onActivate();
  });
  Backend().FormShown(*this, modal);
}

void Form::Hide() {
  visible_ = false;
  Backend().FormHidden(*this);
}

void Form::Centre() {
  // Computed with fractions; the place is whole twips.
  double left = ScreenWidth() / 2.0 - width_ / 2.0;
  double top = ScreenHeight() / 2.0 - height_ / 2.0;
  // std::lround rounds halves away from zero: a 9600-twip screen and a 4815-twip form give 2392.5,
  // which becomes 2393.
  Move(static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)));
}

void Form::Refresh() { Backend().Repaint(*this); }

void Form::RaiseClose() {
  RunGuarded([this] {
    // With no close handler, closing only hides the form.
    if (onClose) onClose();
    else Hide();
  });
}

void Form::PropertyChanged(Control* control) { Backend().PropertyChanged(*this, control); }

// ---------------------------------------------------------------- focus

std::vector<Control*> Form::TabOrder() const {
  struct Placed {
    Control* control;
    int left, top, height;
  };
  std::vector<Placed> placed;
  for (const auto& control : controls_) {
    if (!control->TakesFocus()) continue;
    // Places inside a container are relative to it: compare form places.
    int left = control->Left(), top = control->Top();
    // Adding each container's place gives form places. A box at 100 inside a frame at 500 compares
    // as 600.
    for (const Control* c = control->Container(); c != nullptr; c = c->Container()) {
      left += c->Left();
      top += c->Top();
    }
    placed.push_back({control.get(), left, top, control->Height()});
  }
  std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
    return a.top != b.top ? a.top < b.top : a.left < b.left;
  });
  std::vector<Control*> order;
  // A row is the first control and every later one whose top lies within half the first's height
  // below it. With a first control at top 100 and height 300, a control at top 240 and left 50
  // goes before one at top 100 and left 200.
  for (size_t rowStart = 0; rowStart < placed.size();) {
    const Placed& first = placed[rowStart];
    size_t rowEnd = rowStart + 1;
    while (rowEnd < placed.size() && placed[rowEnd].top < first.top + first.height / 2) ++rowEnd;
    std::stable_sort(placed.begin() + static_cast<std::ptrdiff_t>(rowStart),
                     placed.begin() + static_cast<std::ptrdiff_t>(rowEnd),
                     [](const Placed& a, const Placed& b) { return a.left < b.left; });
    for (size_t i = rowStart; i < rowEnd; ++i) order.push_back(placed[i].control);
    rowStart = rowEnd;
  }
  return order;
}

Control* Form::NextInTabOrder(const Control* from) const {
  std::vector<Control*> order = TabOrder();
  const size_t count = order.size();
  auto at = std::find(order.begin(), order.end(), from);
  // From no control (or one that takes no focus) the search starts at the
  // first control of the order.
  size_t start = at == order.end() ? count - 1 : static_cast<size_t>(at - order.begin());
  for (size_t step = 1; step <= count; ++step) {
    // The last step reaches `from` itself, so a control that is the only one able to take focus
    // keeps it.
    Control* candidate = order[(start + step) % count];
    if (candidate->CanTakeFocus()) return candidate;
  }
  return nullptr;
}

void Form::GiveFocus(Control& control) {
  control.SetFocus();
  // The text is selected only when SetFocus actually made the box active.
  if (activeControl_ != &control || control.Kind() != ControlKind::TextBox) return;
  auto& box = static_cast<TextBox&>(control);
  box.SetSelStart(0);
  box.SetSelLength(static_cast<int>(box.Text().size()));
}

void Form::ClearFocus() {
  activeControl_ = nullptr;
  Backend().FocusSet(*this, nullptr);
}

// Only records where the backend says the focus went, without telling the backend back.
void Form::FocusMovedTo(Control* control) { activeControl_ = control; }

void Form::KeepFocusReachable() {
  if (activeControl_ == nullptr || activeControl_->CanTakeFocus()) return;
  // When nothing can take focus, the active control becomes null, and the backend is told null.
  activeControl_ = NextInTabOrder(activeControl_);
  Backend().FocusSet(*this, activeControl_);
}

}  // namespace platform
