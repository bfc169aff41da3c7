#include "platform/window/qt/FormWindow.h"

#include <QCloseEvent>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QKeyEvent>

#include "platform/window/qt/QtLook.h"

namespace platform::qt {

FormWindow::FormWindow(Form& form) : QWidget(nullptr), form_(form) {
  setObjectName(ToQString(form.Name()));
  SyncAll();
}

void FormWindow::SyncAll() {
  const auto& controls = form_.Controls();
  // The first control of the form lies on top, the last at the bottom.
  for (auto it = controls.rbegin(); it != controls.rend(); ++it) EnsureView(**it);
  for (auto it = controls.rbegin(); it != controls.rend(); ++it) ViewOf(**it)->Widget()->raise();
  for (const auto& control : controls) SyncControl(*control);
  SyncForm();
}

void FormWindow::ApplyFocus() {
  Control* active = form_.ActiveControl();
  ControlView* view = active != nullptr ? ViewOf(*active) : nullptr;
  if (view == nullptr) {
    if (QWidget* focused = focusWidget()) focused->clearFocus();
    return;
  }
  // Also in a window that is not active yet: it takes the focus there when
  // it becomes active.
  view->Widget()->setFocus(Qt::OtherFocusReason);
}

void FormWindow::SyncTabOrder() {
  std::vector<Control*> order = form_.TabOrder();
  if (order == tabOrderShown_) return;
  tabOrderShown_ = order;
  // Every control that takes the focus, hidden ones too: Qt's Tab passes
  // hidden and disabled widgets by, as the form's own order does.
  QWidget* previous = nullptr;
  for (Control* control : order) {
    QWidget* widget = EnsureView(*control)->Widget();
    if (previous != nullptr) QWidget::setTabOrder(previous, widget);
    previous = widget;
  }
}

void FormWindow::SyncForm() {
  setWindowTitle(ToQString(form_.Caption()));

  // Taskbars leave tool windows out: what a small prompt wants.
  Qt::WindowFlags type = form_.ShowInTaskbar() ? Qt::Window : Qt::Tool;
  // Without the close and min/max hints Qt asks the window manager for a title
  // bar with no buttons and no close command. Some window managers draw the
  // buttons anyway, and Alt+F4 still asks to close: closeEvent takes that.
  Qt::WindowFlags flags = type | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (form_.GetBorderStyle() == BorderStyle::None) flags = type | Qt::FramelessWindowHint;
  if (form_.ControlBox() && form_.GetBorderStyle() != BorderStyle::None) {
    flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (form_.MinButton()) flags |= Qt::WindowMinimizeButtonHint;
    if (form_.MaxButton() && form_.GetBorderStyle() == BorderStyle::Sizable) {
      flags |= Qt::WindowMaximizeButtonHint;
    }
  }
  if (flags != windowFlags()) {
    bool shown = isVisible();
    setWindowFlags(flags);
    if (shown) show();
  }

  // The layout places controls down to the bottom of the given height (the
  // status line of the main window ends 15 twips above it), so the given
  // size is the area the form draws in; a window manager adds its frame.
  QSize size(Px(form_.Width()), Px(form_.Height()));
  if (form_.GetBorderStyle() == BorderStyle::Sizable) {
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(size);
  } else {
    setFixedSize(size);
  }
  move(Px(form_.Left()), Px(form_.Top()));

  SyncIcon();
  if (form_.PicturePath() != picturePath_) {
    picturePath_ = form_.PicturePath();
    picture_ = picturePath_.empty() ? QPixmap() : QPixmap(QString::fromStdString(picturePath_));
  }
  update();
}

void FormWindow::SyncIcon() {
  const Form::Icon& icon = form_.GetIcon();
  if (icon.pixels == iconShown_) return;
  iconShown_ = icon.pixels;
  bool complete = icon.width > 0 && icon.height > 0 &&
                  icon.pixels.size() == static_cast<size_t>(icon.width) * icon.height;
  if (!complete) {
    setWindowIcon(QIcon());
    return;
  }
  QImage image(icon.width, icon.height, QImage::Format_RGB32);
  for (int y = 0; y < icon.height; ++y) {
    for (int x = 0; x < icon.width; ++x) {
      image.setPixelColor(x, y, ToQColor(icon.pixels[static_cast<size_t>(y) * icon.width + x]));
    }
  }
  setWindowIcon(QIcon(QPixmap::fromImage(image)));
}

ControlView* FormWindow::ViewOf(const Control& control) const {
  auto found = views_.find(&control);
  return found == views_.end() ? nullptr : found->second;
}

QWidget* FormWindow::ParentFor(Control& control) {
  Control* container = control.Container();
  if (container == nullptr || container == &control) return this;
  return EnsureView(*container)->Widget();
}

ControlView* FormWindow::EnsureView(Control& control) {
  if (ControlView* view = ViewOf(control)) return view;
  ControlView* view = CreateView(control, ParentFor(control));
  view->Widget()->setObjectName(ToQString(control.Name()));
  view->Widget()->installEventFilter(this);  // to follow the focus
  views_[&control] = view;
  return view;
}

void FormWindow::SyncControl(Control& control) {
  ControlView* view = EnsureView(control);
  QWidget* parent = ParentFor(control);
  if (view->Widget()->parentWidget() != parent) view->Widget()->setParent(parent);
  view->Sync();
  SyncTabOrder();
}

void FormWindow::SyncText(Control& control) {
  if (ControlView* view = ViewOf(control)) {
    view->SyncText();
  } else {
    SyncControl(control);
  }
}

void FormWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), ToQColor(form_.BackColor()));
  // At its own size from the top-left corner: neither scaled nor tiled.
  if (!picture_.isNull()) painter.drawPixmap(0, 0, picture_);
}

void FormWindow::closeEvent(QCloseEvent* event) {
  // The form decides: the default hides it, a handler may ask first. The
  // window itself never closes here, so it cannot vanish behind the
  // program's back while the program runs on.
  event->ignore();
  form_.RaiseClose();
}

bool FormWindow::eventFilter(QObject* watched, QEvent* event) {
  // The person moved the focus (a click, Tab, or Qt moving it off a widget
  // being hidden): the form learns where it is now.
  if (event->type() == QEvent::FocusIn) {
    // A window made active again, with the form's focus on no control, gets
    // none: Qt would put it on the first control of the tab chain.
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason == Qt::ActiveWindowFocusReason && form_.ActiveControl() == nullptr) {
      if (auto* widget = qobject_cast<QWidget*>(watched)) widget->clearFocus();
      return false;
    }
    if (Control* control = ControlOf(watched)) form_.FocusMovedTo(control);
  }
  return QWidget::eventFilter(watched, event);
}

Control* FormWindow::ControlOf(const QObject* widget) const {
  for (const auto& [control, view] : views_) {
    if (view->Widget() == widget) return const_cast<Control*>(control);
  }
  return nullptr;
}

void FormWindow::keyPressEvent(QKeyEvent* event) {
  // Enter or Escape that no control took (boxes and lists pass them on; a
  // button takes Enter itself) clicks the form's Default or Cancel button.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    ClickButton(false);
    return;
  }
  if (event->key() == Qt::Key_Escape) {
    // A modal form without a Cancel button is a dialog box that Escape
    // closes, as its close box would.
    if (!ClickButton(true) && windowModality() != Qt::NonModal) form_.RaiseClose();
    return;
  }
  QWidget::keyPressEvent(event);
}

bool FormWindow::ClickButton(bool cancel) {
  for (const auto& control : form_.Controls()) {
    bool button = control->Kind() == ControlKind::Command3D ||
                  control->Kind() == ControlKind::CommandButton;
    if (!button || !control->CanTakeFocus()) continue;
    auto& caption = static_cast<CaptionControl&>(*control);
    if (cancel ? caption.Cancel() : caption.Default()) {
      caption.RaiseClick();
      return true;
    }
  }
  return false;
}

}  // namespace platform::qt
