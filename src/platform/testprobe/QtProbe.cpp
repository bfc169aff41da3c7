#include "platform/testprobe/QtProbe.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QTextLayout>
#include <QTextOption>
#include <QMessageBox>
#include <QPushButton>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <cmath>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "platform/window/qt/QtLook.h"
#include "platform/window/qt/QtWindowBackend.h"

namespace platform::qt {

namespace {

QtWindowBackend& Qt() {
  QtWindowBackend* backend = CurrentQtBackend();
  if (backend == nullptr) throw std::logic_error("the Qt window backend is not installed");
  return *backend;
}

FormWindow& WindowOf(Form& form) { return Qt().WindowOf(form); }

ControlView& ViewOf(Control& control) {
  FormWindow& window = WindowOf(control.Owner());
  window.SyncControl(control);
  return *window.ViewOf(control);
}

// The widget a key pressed on the window reaches: its focus, or the window.
QWidget* KeyTarget(Form& form) {
  FormWindow& window = WindowOf(form);
  // Lets the window become active first, as it does before a person types.
  QCoreApplication::processEvents();
  return window.focusWidget() != nullptr ? window.focusWidget() : &window;
}

// The press alone: what it does may close the form, whose window is gone
// before a release could reach it.
void PressKey(Form& form, int key, const QString& text = {},
              Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(KeyTarget(form), &press);
}

}  // namespace

namespace {

// The height a label's text takes at the label's width as a person sees it
// drawn: each line in rows, broken at blanks and, where a word is wider than
// the label, inside the word (a message box breaks a long path so). Not the
// label's own reckoning, which may count a broken word as one row.
int TextHeight(const QLabel& label) {
  const int width = label.contentsRect().width();
  QTextOption option;
  option.setWrapMode(label.wordWrap() ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                      : QTextOption::NoWrap);
  qreal height = 0;
  for (const QString& line : label.text().split(QLatin1Char('\n'))) {
    QTextLayout layout(line, label.font());
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine()) {
      row.setLineWidth(width);
      if (!label.wordWrap() && row.naturalTextWidth() > width) return INT_MAX;  // cut at the side
      height += row.height();
    }
    layout.endLayout();
  }
  return static_cast<int>(std::ceil(height));
}

int closesRefused = 0;

// Sees every message box as it is shown and, once it is up, hands it to the
// function the test gave while the backend it gave it for is in use. The
// backend knows nothing of it: the probe watches the application's events.
class MessageBoxWatch : public QObject {
 public:
  std::function<int(const ShownMessageBox&)> choose;
  const QtWindowBackend* backend = nullptr;

  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* box = qobject_cast<QMessageBox*>(watched);
    if (box == nullptr || event->type() != QEvent::Show || !choose ||
        CurrentQtBackend() != backend)
      return false;
    QTimer::singleShot(0, box, [box, probe = choose] {
      // The box as it stands once a layout is asked of it, as a real
      // display asks once the window is mapped: a message box sizes itself
      // to its text again then, which the offscreen platform never shows.
      QEvent layoutRequest(QEvent::LayoutRequest);
      QApplication::sendEvent(box, &layoutRequest);
      ShownMessageBox shown;
      shown.title = box->windowTitle().toStdString();
      shown.text = box->text().toStdString();
      shown.icon = IconName(box->icon());
      const QList<QAbstractButton*> buttons = box->buttons();  // left to right
      for (int i = 0; i < buttons.size(); ++i) {
        shown.buttons.push_back(buttons[i]->text().toStdString());
        if (buttons[i] == static_cast<QAbstractButton*>(box->defaultButton())) shown.defaultButton = i;
      }
      shown.width = box->width();
      shown.height = box->height();
      const QRect free = box->screen()->availableGeometry();
      shown.screenWidth = free.width();
      shown.screenHeight = free.height();
      QFont bold = box->font();
      bold.setBold(true);
      shown.titleFits =
          QFontMetrics(bold).horizontalAdvance(box->windowTitle()) + 24 + 3 * 24 <= box->width();
      shown.buttonsInside = std::all_of(buttons.begin(), buttons.end(), [box](QAbstractButton* b) {
        return box->rect().contains(QRect(b->mapTo(box, QPoint(0, 0)), b->size()));
      });
      if (const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
        shown.textWhole =
            TextHeight(*label) <= label->contentsRect().height() &&
            box->rect().contains(QRect(label->mapTo(box, QPoint(0, 0)), label->size()));
      }
      const int press = probe(shown);
      if (press >= 0 && press < buttons.size()) {
        buttons[press]->click();
      } else if (press == kPressEscape) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(box->focusWidget() != nullptr ? box->focusWidget() : box, &escape);
      } else if (press == kCloseTitleBar) {
        box->close();
      }
      // A box that stayed up would hold the test for ever: it is counted,
      // and its default button ends it.
      if ((press == kPressEscape || press == kCloseTitleBar) && box->isVisible()) {
        ++closesRefused;
        if (box->defaultButton() != nullptr) box->defaultButton()->click();
        else if (!buttons.isEmpty()) buttons.front()->click();
      }
    });
    return false;
  }
};

}  // namespace

void AnswerMessageBoxesWith(std::function<int(const ShownMessageBox&)> choose) {
  static MessageBoxWatch* watch = [] {
    auto* made = new MessageBoxWatch();  // lives as long as the application
    qApp->installEventFilter(made);
    return made;
  }();
  watch->backend = &Qt();
  watch->choose = std::move(choose);
}

int ClosesRefused() { return closesRefused; }

void WhenIdle(std::function<void()> action) { QTimer::singleShot(0, qApp, std::move(action)); }

void WindowSize(Form& form, int& widthPixels, int& heightPixels) {
  FormWindow& window = WindowOf(form);
  widthPixels = window.width();
  heightPixels = window.height();
}

bool WindowResizable(Form& form) {
  FormWindow& window = WindowOf(form);
  return window.minimumSize() != window.maximumSize();
}

bool WindowHasTitleBarButtons(Form& form) {
  Qt::WindowFlags flags = WindowOf(form).windowFlags();
  return (flags & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowSystemMenuHint)) != 0;
}

bool WindowShown(Form& form) { return WindowOf(form).isVisible(); }

bool WindowInTaskbar(Form& form) { return WindowOf(form).windowType() == Qt::Window; }

void WindowIconSize(Form& form, int& width, int& height) {
  QIcon icon = WindowOf(form).windowIcon();
  QList<QSize> sizes = icon.availableSizes();
  width = sizes.isEmpty() ? 0 : sizes.front().width();
  height = sizes.isEmpty() ? 0 : sizes.front().height();
}

Color PixelOf(Form& form, int x, int y) {
  FormWindow& window = WindowOf(form);
  QCoreApplication::processEvents();
  QImage image = window.grab().toImage();
  QRgb rgb = image.pixel(x, y);
  return (static_cast<Color>(qRed(rgb)) << 16) | (qGreen(rgb) << 8) | qBlue(rgb);
}

namespace {

QImage AsRgb(const QPixmap& pixmap) { return pixmap.toImage().convertToFormat(QImage::Format_RGB32); }

// The control's area in its form's window, in pixels.
QRect AreaInWindow(Control& control) {
  QWidget* widget = ViewOf(control).Widget();
  return QRect(widget->mapTo(&WindowOf(control.Owner()), QPoint(0, 0)), widget->size());
}

}  // namespace

bool ScreenShowsAsItStands(Control& control) {
  FormWindow& window = WindowOf(control.Owner());
  QRect area = AreaInWindow(control);
  QScreen* screen = window.screen();
  if (screen == nullptr || !window.isVisible()) return false;
  QImage onScreen =
      AsRgb(screen->grabWindow(window.winId(), area.x(), area.y(), area.width(), area.height()));
  QImage drawn = AsRgb(window.grab(area));
  return !onScreen.isNull() && onScreen == drawn;
}

std::vector<Color> ControlPixels(Control& control) {
  QImage image = AsRgb(ViewOf(control).Widget()->grab());
  std::vector<Color> pixels;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) pixels.push_back(image.pixel(x, y) & 0xFFFFFF);
  }
  return pixels;
}

void ControlPlace(Control& control, int& left, int& top, int& width, int& height) {
  QWidget* widget = ViewOf(control).Widget();
  QPoint inForm = widget->mapTo(&WindowOf(control.Owner()), QPoint(0, 0));
  left = inForm.x();
  top = inForm.y();
  width = widget->width();
  height = widget->height();
}

bool ControlShown(Control& control) {
  QWidget* widget = ViewOf(control).Widget();
  return widget->isVisibleTo(&WindowOf(control.Owner()));
}

std::string ShownText(Control& control) { return ViewOf(control).ShownText().toStdString(); }

std::vector<std::string> ShownItems(Control& control) {
  std::vector<std::string> items;
  for (const QString& item : ViewOf(control).ShownItems()) items.push_back(item.toStdString());
  return items;
}

std::string FontFace(Control& control) {
  return ViewOf(control).Widget()->font().family().toStdString();
}

int FontPixels(Control& control) { return ViewOf(control).Widget()->font().pixelSize(); }

std::string AccessKey(Control& control) {
  auto* button = dynamic_cast<QAbstractButton*>(ViewOf(control).Widget());
  return button == nullptr ? "" : button->shortcut().toString().toStdString();
}

Control* FocusedControl(Form& form) {
  FormWindow& window = WindowOf(form);
  QCoreApplication::processEvents();
  return window.ControlOf(window.focusWidget());
}

std::string SelectedText(TextBox& box) { return ViewOf(box).SelectedText().toStdString(); }

void UserClick(Control& control) {
  QWidget* widget = ViewOf(control).Widget();
  if (auto* button = dynamic_cast<QAbstractButton*>(widget)) {
    button->click();  // does nothing while the button is disabled
    return;
  }
  if (widget->isEnabled()) control.RaiseClick();
}

void UserClickItem(Control& list, int row, bool doubleClick) {
  ControlView& view = ViewOf(list);
  if (view.Widget()->isEnabled()) view.ClickItem(row, doubleClick);
}

void UserType(TextBox& box, const std::string& utf8) {
  QWidget* widget = ViewOf(box).Widget();
  widget->setFocus();
  for (QChar c : QString::fromStdString(utf8)) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
  }
}

void UserPressEnter(Form& form) {
  FormWindow& window = WindowOf(form);
  QWidget* target = window.focusWidget() != nullptr ? window.focusWidget() : &window;
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
}

void UserPressTab(Form& form) { PressKey(form, Qt::Key_Tab); }

void UserPressEscape(Form& form) { PressKey(form, Qt::Key_Escape); }

void UserPressDown(Form& form) { PressKey(form, Qt::Key_Down); }

void UserPressAltWith(Form& form, char letter) {
  const QChar lower = QChar::fromLatin1(letter).toLower();
  PressKey(form, Qt::Key_A + (lower.unicode() - 'a'), QString(lower), Qt::AltModifier);
}

void UserDoubleClick(Control& button) {
  QWidget* widget = ViewOf(button).Widget();
  const QPointF centre(widget->width() / 2.0, widget->height() / 2.0);
  const QPointF global = widget->mapToGlobal(centre);
  // What the window system delivers for a double click: press, release,
  // then the second press as a double click, and its release.
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                            QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent event(type, centre, global, Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
  }
}

void UserTypeKeys(Form& form, const std::string& utf8) {
  for (QChar c : QString::fromStdString(utf8)) PressKey(form, 0, QString(c));
}

void UserCloseWindow(Form& form) { WindowOf(form).close(); }

struct PaintCount::Counter : QObject {
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

PaintCount::PaintCount(Control& control) : counter_(std::make_unique<Counter>()) {
  ViewOf(control).Widget()->installEventFilter(counter_.get());
}

PaintCount::~PaintCount() = default;  // a filter that is destroyed is removed

int PaintCount::Paints() const { return counter_->paints; }

namespace {

using Clock = std::chrono::steady_clock;

// An event that carries the moment it was handed on.
class StampedEvent : public QEvent {
 public:
  static QEvent::Type Kind() {
    static const auto kind = static_cast<QEvent::Type>(QEvent::registerEventType());
    return kind;
  }
  explicit StampedEvent(Clock::time_point sent) : QEvent(Kind()), sent_(sent) {}
  Clock::time_point Sent() const { return sent_; }

 private:
  Clock::time_point sent_;
};

}  // namespace

struct EventWaits::Poster : QObject {
  std::mutex mutex;
  std::condition_variable stopping;
  bool stop = false;
  std::vector<Clock::time_point> sent;  // in the order handed on
  size_t taken = 0;
  std::vector<Clock::duration> waits;  // of the events taken, and the one left waiting
  std::thread thread;

  bool event(QEvent* e) override {
    if (e->type() != StampedEvent::Kind()) return QObject::event(e);
    const Clock::duration waited = Clock::now() - static_cast<StampedEvent*>(e)->Sent();
    std::lock_guard<std::mutex> lock(mutex);
    ++taken;
    waits.push_back(waited);
    return true;
  }
};

EventWaits::EventWaits(std::chrono::microseconds interval) : poster_(std::make_unique<Poster>()) {
  Poster* poster = poster_.get();
  poster->thread = std::thread([poster, interval] {
    std::unique_lock<std::mutex> lock(poster->mutex);
    while (!poster->stopping.wait_for(lock, interval, [poster] { return poster->stop; })) {
      const Clock::time_point now = Clock::now();
      poster->sent.push_back(now);
      QCoreApplication::postEvent(poster, new StampedEvent(now));
    }
  });
}

EventWaits::~EventWaits() { Stop(); }

void EventWaits::Stop() {
  if (!poster_->thread.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(poster_->mutex);
    poster_->stop = true;
  }
  poster_->stopping.notify_all();
  poster_->thread.join();
  std::lock_guard<std::mutex> lock(poster_->mutex);
  // Events are taken in the order they were handed on: the first one not
  // taken has waited longest of those still waiting.
  if (poster_->taken < poster_->sent.size())
    poster_->waits.push_back(Clock::now() - poster_->sent[poster_->taken]);
}

int EventWaits::Events() const {
  std::lock_guard<std::mutex> lock(poster_->mutex);
  return static_cast<int>(poster_->sent.size());
}

std::chrono::microseconds EventWaits::LongestWait() const { return WaitOfShare(1.0); }

std::chrono::microseconds EventWaits::WaitOfShare(double share) const {
  std::lock_guard<std::mutex> lock(poster_->mutex);
  std::vector<Clock::duration> waits = poster_->waits;
  if (waits.empty()) return {};
  std::sort(waits.begin(), waits.end());
  const auto at = static_cast<size_t>(share * static_cast<double>(waits.size() - 1) + 0.5);
  return std::chrono::duration_cast<std::chrono::microseconds>(waits[std::min(at, waits.size() - 1)]);
}

}  // namespace platform::qt
