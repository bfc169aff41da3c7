#include "platform/window/qt/TitledMessageBox.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLayout>
#include <QScreen>

#include <algorithm>

namespace platform::qt {

namespace {

// An icon and the minimise, maximise and close buttons, with their gaps and
// the frame's edges, in the title bars of the window managers in use
// (openbox, the desktops' own): under 120 pixels at 96 dpi.
constexpr int kTitleBarRoom = 120;

}  // namespace

TitledMessageBox::TitledMessageBox(Icon icon, const QString& title, const QString& text)
    : QMessageBox(icon, title, text) {}

int TitledMessageBox::TitleBarWidth() const {
  QFont bold = font();
  bold.setBold(true);
  const int wanted = QFontMetrics(bold).horizontalAdvance(windowTitle()) + kTitleBarRoom;
  const QScreen* shownOn = screen();
  return shownOn == nullptr ? wanted : std::min(wanted, shownOn->availableGeometry().width());
}

void TitledMessageBox::showEvent(QShowEvent* event) {
  QMessageBox::showEvent(event);  // sizes the box to its text
  WidenForTitle();
}

bool TitledMessageBox::event(QEvent* event) {
  const bool taken = QMessageBox::event(event);
  // The box sizes itself to its text again on each of these.
  switch (event->type()) {
    case QEvent::LayoutRequest:
    case QEvent::FontChange:
    case QEvent::StyleChange:
      WidenForTitle();
      break;
    default:
      break;
  }
  return taken;
}

void TitledMessageBox::WidenForTitle() {
  const int width = TitleBarWidth();
  if (width <= this->width()) return;
  int height = this->height();
  if (layout() != nullptr && layout()->hasHeightForWidth()) {
    height = std::max(layout()->totalHeightForWidth(width), layout()->totalMinimumSize().height());
  }
  // A box already placed keeps its centre where it was placed (it narrows
  // itself again before each widening).
  if (isVisible() && placedCentre_ < 0) placedCentre_ = x() + this->width() / 2;
  setFixedSize(width, height);
  if (placedCentre_ >= 0) {
    const QScreen* shownOn = screen();
    const int left = shownOn == nullptr ? 0 : shownOn->availableGeometry().left();
    move(std::max(left, placedCentre_ - width / 2), y());
  }
}

}  // namespace platform::qt
