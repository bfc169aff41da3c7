#include "platform/window/qt/ScreenLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QTimer>
#include <cstdlib>

#include "platform/window/qt/ControlViews.h"
#include "platform/window/qt/FormWindow.h"

namespace platform::qt {

namespace {

std::string Field(const QString& text) {
  std::string out;
  for (char c : text.toStdString()) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace

std::unique_ptr<ScreenLog> ScreenLog::FromEnvironment() {
  const char* path = std::getenv("VELMORA_SCREEN_LOG");
  if (path == nullptr || *path == '\0') return nullptr;
  int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return nullptr;
  std::unique_ptr<ScreenLog> log(new ScreenLog(fd));
  // The thread's dispatcher runs every loop the program waits in: the main
  // one and those of modal windows and boxes.
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
    ScreenLog* raw = log.get();
    log->aboutToBlock_ = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock,
                                          [raw] { raw->LoopAboutToWait(); });
  }
  return log;
}

ScreenLog::~ScreenLog() {
  QObject::disconnect(aboutToBlock_);
  ::close(fd_);
}

void ScreenLog::Write(const std::string& record) {
  // One write per record: a reader polling the file never sees half of one
  // it could mistake for a whole.
  size_t done = 0;
  while (done < record.size()) {
    ssize_t n = ::write(fd_, record.data() + done, record.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
  idleWritten_ = record == "idle\n";
}

void ScreenLog::LoopAboutToWait() {
  // The loop also says so when posted events are still to run; among them
  // may be a record's writing, which must come before "idle".
  if (passes_ > 0 || pending_ || boxComing_ || idleWritten_) return;
  // A modal window or box takes keys only once the window manager has given
  // it the focus; its activation wakes the loop again.
  QWidget* modal = QApplication::activeModalWidget();
  if (modal != nullptr && !modal->isActiveWindow()) return;
  Write("idle\n");
}

void ScreenLog::MessageBoxUp(const QString& title, const QString& text, const QString& icon,
                             const QStringList& buttons, int defaultButton) {
  boxComing_ = false;
  Write("box\t" + Field(title) + "\t" + Field(text) + "\t" + Field(icon) + "\t" +
        Field(buttons.join('|')) + "\t" + std::to_string(defaultButton) + "\n");
}

void ScreenLog::MessageBoxAnswered(const QString& title, const QString& button) {
  boxComing_ = false;
  Write("answered\t" + Field(title) + "\t" + Field(button) + "\n");
}

void ScreenLog::ScreenMayHaveChanged(const std::map<Form*, std::unique_ptr<FormWindow>>& windows) {
  if (pending_) return;
  pending_ = true;
  // Once the change's handler is over: a page that sets ten properties is
  // written once, as it stands when it is drawn.
  QTimer::singleShot(0, qApp, [this, &windows] {
    pending_ = false;
    WriteScreen(windows);
  });
}

void ScreenLog::WriteScreen(const std::map<Form*, std::unique_ptr<FormWindow>>& windows) {
  std::string screen = "screen\n";
  for (const auto& [form, window] : windows) {
    if (!window->isVisible()) continue;
    screen += "window\t" + Field(window->objectName()) + "\t" + Field(window->windowTitle()) + "\n";
    for (const auto& control : form->Controls()) {
      ControlView* view = window->ViewOf(*control);
      if (view == nullptr || !view->Widget()->isVisibleTo(window.get())) continue;
      QWidget* widget = view->Widget();
      QPoint place = widget->mapTo(window.get(), QPoint(0, 0));
      screen += "control\t" + Field(widget->objectName()) + "\t" + std::to_string(place.x()) +
                "\t" + std::to_string(place.y()) + "\t" + std::to_string(widget->width()) + "\t" +
                std::to_string(widget->height()) + "\t" + Field(view->ShownText()) + "\n";
    }
  }
  screen += "end\n";
  if (screen == lastScreen_) return;
  lastScreen_ = screen;
  Write(screen);
}

}  // namespace platform::qt
