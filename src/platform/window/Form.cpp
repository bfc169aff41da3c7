/*
 * Implements a form: it owns its controls in the order they were added, and its setters store a
 * value and report the form itself to the backend with PropertyChanged(nullptr). Show runs Load
 * once, picks a focus when none is usable, raises Activate and then hands the form to the backend.
 * The tab order is worked out afresh on each call from form-relative places grouped into rows.
 * activeControl_ is written by Control::SetFocus, FocusMovedTo, KeepFocusReachable and ClearFocus.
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

}  // namespace


Form::Form(std::string name) : name_(std::move(name)) {}

Form::~Form() {
  // Null is checked, so a form destroyed while no backend is installed does nothing here.
  if (WindowBackend* backend = InstalledBackend()) backend->FormDestroyed(*this);
}

// Label, Panel3D, Command3D and CommandButton share one class, which KindOf cannot tell apart, so
// the caller names the kind. It must not be TextBox, since GiveFocus casts on that kind.
CaptionControl& Form::AddCaption(std::string name, ControlKind kind) {
  auto control = std::make_unique<CaptionControl>(*this, std::move(name), kind);
  CaptionControl& ref = *control;
  controls_.push_back(std::move(control));
  return ref;
}

// A linear search in insertion order: with duplicate names the first one wins, and an unknown name
// gives null.
Control* Form::Find(std::string_view name) const {
  for (const auto& control : controls_) {
    if (control->Name() == name) return control.get();
  }
  return nullptr;
}

void Form::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  // Unlike a control's caption, the form sends both TextSet and a full property change.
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
  std::filesystem::path host = HostPath(windowsPath);
  std::error_code error;
  // The error_code overload does not throw. A folder, or a path that cannot be read, also fails as
  // file not found.
  if (!std::filesystem::is_regular_file(host, error)) RaiseRuntimeFailure(kFileNotFound);
  int width = 0, height = 0;
  if (!Backend().PictureSize(host.string(), width, height)) {
    throw Failure(kInvalidPicture, App().title, "Invalid picture");
  }
  // The picture's state changes only after both checks have passed, so a failed load keeps the
  // picture shown before.
  picturePath_ = host.string();
  pictureWidth_ = width;
  pictureHeight_ = height;
  PropertyChanged(nullptr);
}

void Form::LoadForm() {
  if (loaded_) return;
  // Set before the handler runs, so a Load handler that calls Show or LoadForm does not run Load
  // again, and Load is not retried after a failing handler.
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
    // GiveFocus rather than SetFocus, so a first text box starts with its text selected. When no
    // control can take the focus, activeControl_ is left as it was.
    if (Control* first = NextInTabOrder(nullptr)) GiveFocus(*first);
  }
  // Activate runs before the backend shows the form, so it also runs before a modal Show waits.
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
  // lround rounds halves away from zero: a 9600-twip screen and a form 4801 wide give 4800 -
  // 2400.5 = 2399.5, which becomes 2400.
  double top = ScreenHeight() / 2.0 - height_ / 2.0;
  Move(static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)));
}

void Form::Refresh() { Backend().Repaint(*this); }

void Form::RaiseClose() {
  RunGuarded([this] {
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
    // Only kinds that take the focus are placed; hidden and disabled ones are kept, and
    // NextInTabOrder passes them by.
    if (!control->TakesFocus()) continue;
    // Places inside a container are relative to it: compare form places.
    int left = control->Left(), top = control->Top();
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
  for (size_t rowStart = 0; rowStart < placed.size();) {
    const Placed& first = placed[rowStart];
    size_t rowEnd = rowStart + 1;
    while (rowEnd < placed.size() && placed[rowEnd].top < first.top + first.height / 2) ++rowEnd;
    // Within a row the order is by left edge alone, so a control slightly higher than its
    // neighbour does not jump ahead of it.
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
  // The last step reaches `from` itself, so a sole focusable control is returned again.
  for (size_t step = 1; step <= count; ++step) {
    Control* candidate = order[(start + step) % count];
    if (candidate->CanTakeFocus()) return candidate;
  }
  return nullptr;
}

void Form::GiveFocus(Control& control) {
  control.SetFocus();
  // Selects only when SetFocus actually took the focus. The static_cast relies on the TextBox kind
  // being given only to TextBox objects.
  if (activeControl_ != &control || control.Kind() != ControlKind::TextBox) return;
  auto& box = static_cast<TextBox&>(control);
  // SetSelStart comes first because it clears the length; the length is then cut to the text.
  box.SetSelStart(0);
  box.SetSelLength(static_cast<int>(box.Text().size()));
}

void Form::ClearFocus() {
  activeControl_ = nullptr;
  Backend().FocusSet(*this, nullptr);
}

// No CanTakeFocus check is made here.
void Form::FocusMovedTo(Control* control) { activeControl_ = control; }

void Form::KeepFocusReachable() {
  if (activeControl_ == nullptr || activeControl_->CanTakeFocus()) return;
  // This becomes null when no control can take the focus, and the backend is told in either case.
  activeControl_ = NextInTabOrder(activeControl_);
  Backend().FocusSet(*this, activeControl_);
}

}  // namespace platform
