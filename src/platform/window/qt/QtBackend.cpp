#include "platform/window/qt/QtBackend.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImageReader>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyleFactory>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <map>
#include <cstdlib>

#include "platform/window/qt/CloseRequestWatch.h"
#include "platform/window/qt/QtLook.h"
#include "platform/window/qt/QtWindowBackend.h"
#include "platform/window/qt/TitledMessageBox.h"
#include "platform/window/qt/WindowDestroyedWatch.h"

namespace platform {

namespace qt {

namespace {

QString ButtonCaption(int button) {
  switch (button) {
    case IDOK: return QStringLiteral("OK");
    case IDCANCEL: return QStringLiteral("Cancel");
    case IDABORT: return QStringLiteral("&Abort");
    case IDRETRY: return QStringLiteral("&Retry");
    case IDIGNORE: return QStringLiteral("&Ignore");
    case IDYES: return QStringLiteral("&Yes");
    case IDNO: return QStringLiteral("&No");
  }
  return QStringLiteral("OK");
}

QMessageBox::Icon IconOf(int style) {
  switch (style & 0x70) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

QtWindowBackend* CurrentQtBackend() { return dynamic_cast<QtWindowBackend*>(&Backend()); }

QtWindowBackend::QtWindowBackend() : screenLog_(ScreenLog::FromEnvironment()) {}

QtWindowBackend::~QtWindowBackend() {
  for (auto& [form, loop] : modalWaits_) loop->quit();
}

FormWindow& QtWindowBackend::WindowOf(Form& form) {
  auto& window = windows_[&form];
  if (!window) window = std::make_unique<FormWindow>(form);
  return *window;
}

void QtWindowBackend::FormShown(Form& form, bool modal) {
  FormWindow& window = WindowOf(form);
  window.SyncAll();
  window.setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
  window.show();
  window.raise();
  window.activateWindow();
  window.ApplyFocus();
  if (screenLog_) screenLog_->ScreenMayHaveChanged(windows_);
  if (!modal || modalWaits_.count(&form)) return;
  // A modal show returns when the form is hidden (or destroyed).
  QEventLoop wait;
  modalWaits_[&form] = &wait;
  wait.exec();
  modalWaits_.erase(&form);
}

void QtWindowBackend::FormHidden(Form& form) {
  auto found = windows_.find(&form);
  if (found != windows_.end()) found->second->hide();
  if (screenLog_) screenLog_->ScreenMayHaveChanged(windows_);
  if (auto wait = modalWaits_.find(&form); wait != modalWaits_.end()) wait->second->quit();
}

void QtWindowBackend::FormDestroyed(Form& form) {
  closesOwed_.erase(std::remove(closesOwed_.begin(), closesOwed_.end(), &form), closesOwed_.end());
  if (auto wait = modalWaits_.find(&form); wait != modalWaits_.end()) wait->second->quit();
  auto found = windows_.find(&form);
  if (found == windows_.end()) return;
  // The form may be destroyed from inside one of its own handlers (a button's
  // click): the widgets go once that event is over. Hidden, they draw nothing
  // and take no input meanwhile, so nothing reads the form that is gone.
  FormWindow* window = found->second.release();
  windows_.erase(found);
  window->hide();
  window->deleteLater();
  if (screenLog_) screenLog_->ScreenMayHaveChanged(windows_);
}

void QtWindowBackend::PropertyChanged(Form& form, Control* control) {
  auto found = windows_.find(&form);
  if (found == windows_.end()) return;  // the window copies everything when it is made
  if (control != nullptr) found->second->SyncControl(*control);
  else found->second->SyncForm();
  if (screenLog_) screenLog_->ScreenMayHaveChanged(windows_);
}

void QtWindowBackend::TextSet(Form& form, Control* control, std::string_view) {
  if (control == nullptr) return;  // the form's caption comes with PropertyChanged
  auto found = windows_.find(&form);
  if (found == windows_.end()) return;  // the window copies everything when it is made
  found->second->SyncText(*control);
  if (screenLog_) screenLog_->ScreenMayHaveChanged(windows_);
}

void QtWindowBackend::Repaint(Form& form) {
  auto found = windows_.find(&form);
  // repaint(), not update(): the paint runs now, before the caller's work,
  // which lets no events run that would paint later.
  if (found != windows_.end() && found->second->isVisible()) found->second->repaint();
}

bool QtWindowBackend::IsFormWindow(unsigned long long nativeId) const {
  for (const auto& [form, window] : windows_) {
    // internalWinId: asking must not create a native window.
    if (window->internalWinId() != 0 && window->internalWinId() == nativeId) return true;
  }
  return false;
}

void QtWindowBackend::FocusSet(Form& form, Control*) {
  // A window not made yet takes the focus when it is first shown.
  auto found = windows_.find(&form);
  if (found != windows_.end()) found->second->ApplyFocus();
}

void QtWindowBackend::SelectionSet(Form& form, TextBox& box) {
  auto found = windows_.find(&form);
  if (found == windows_.end()) return;  // the window copies the selection when it is made
  if (ControlView* view = found->second->ViewOf(box)) view->ApplySelection();
}

int QtWindowBackend::MessageBox(std::string_view text, int buttons, std::string_view title) {
  TitledMessageBox box(IconOf(buttons), ToQString(title), ToQString(text, true));
  box.setTextFormat(Qt::PlainText);
  std::vector<int> offered = MsgBoxButtons(buttons);
  int preferred = MsgBoxDefaultButton(buttons);
  int closing = MsgBoxCloseAnswer(buttons);
  std::map<QAbstractButton*, int> answers;
  QPushButton* escape = nullptr;
  QPushButton* defaultButton = nullptr;
  for (int answer : offered) {
    QPushButton* button = box.addButton(ButtonCaption(answer), QMessageBox::ActionRole);
    answers[button] = answer;
    if (answer == preferred) defaultButton = button;
    // Escape presses it, and the close of the title bar (Alt+F4 too) takes
    // it; a box without one cannot be closed so.
    if (answer == closing) escape = button;
  }
  box.setDefaultButton(defaultButton);
  if (escape != nullptr) box.setEscapeButton(escape);

  if (screenLog_) {
    ScreenLog* log = screenLog_.get();
    log->MessageBoxComing();
    QTimer::singleShot(0, &box, [&box, &answers, defaultButton, log] {
      QStringList captions;
      int defaultIndex = -1;
      for (QAbstractButton* button : box.buttons()) {
        if (!answers.count(button)) continue;
        if (button == defaultButton) defaultIndex = static_cast<int>(captions.size());
        captions << button->text();
      }
      log->MessageBoxUp(box.windowTitle(), box.text(), QString::fromStdString(IconName(box.icon())),
                        captions, defaultIndex);
    });
  }
  openBoxes_.push_back({&box, false});
  box.exec();
  const bool destroyed = openBoxes_.back().destroyedFromOutside;
  openBoxes_.pop_back();
  // What came while the box was up is answered before the program can show
  // another: the next ask for events runs a pass, whatever the pacing, and
  // a close request the box held back is raised in it.
  pacer_.PassOwed();
  if (openBoxes_.empty()) {
    for (Form* form : closesOwed_) {
      auto window = windows_.find(form);
      if (window == windows_.end()) continue;
      // The window as context: a form destroyed meanwhile is not asked.
      QTimer::singleShot(0, window->second.get(), [form] { form->RaiseClose(); });
    }
    closesOwed_.clear();
  }
  // Closed without a button (its window destroyed from outside): the answer
  // its close button gives, and the default where it has no close.
  auto found = answers.find(box.clickedButton());
  QAbstractButton* answered = escape != nullptr ? escape : defaultButton;
  if (!destroyed && found != answers.end()) answered = found->first;
  if (screenLog_) screenLog_->MessageBoxAnswered(box.windowTitle(), answered->text());
  return answers[answered];
}

bool QtWindowBackend::MessageBoxWindowDestroyed(unsigned long long nativeId) {
  for (OpenBox& open : openBoxes_) {
    if (open.box->internalWinId() == 0 || open.box->internalWinId() != nativeId) continue;
    // The window is gone and cannot come back; the box ends its wait so that
    // the program, blocked behind it, goes on.
    open.destroyedFromOutside = true;
    open.box->done(QDialog::Rejected);
    return true;
  }
  return false;
}

void QtWindowBackend::CloseRequestedBehindBox(unsigned long long nativeId) {
  for (const auto& [form, window] : windows_) {
    if (window->internalWinId() == 0 || window->internalWinId() != nativeId) continue;
    if (std::find(closesOwed_.begin(), closesOwed_.end(), form) == closesOwed_.end())
      closesOwed_.push_back(form);
  }
}

void QtWindowBackend::DoEvents() {
  if (!pacer_.Due()) return;
  if (screenLog_) screenLog_->PassStarted();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  if (screenLog_) screenLog_->PassEnded();
  pacer_.Passed();
}

void QtWindowBackend::End(int exitStatus) {
  // Everything the program wrote is on disk already; end at once, without
  // tearing down windows or statics.
  std::fflush(nullptr);
  std::_Exit(exitStatus);
}

int QtWindowBackend::ScreenWidthTwips() const {
  QScreen* screen = QGuiApplication::primaryScreen();
  return Twips(screen != nullptr ? screen->geometry().width() : 1024);
}

int QtWindowBackend::ScreenHeightTwips() const {
  QScreen* screen = QGuiApplication::primaryScreen();
  return Twips(screen != nullptr ? screen->geometry().height() : 768);
}

bool QtWindowBackend::PictureSize(const std::string& hostPath, int& width, int& height) {
  QImageReader reader(QString::fromStdString(hostPath));
  QByteArray format = reader.format();
  // The pictures a form takes: bitmaps, GIF and JPEG files.
  if (format != "bmp" && format != "gif" && format != "jpeg" && format != "jpg") return false;
  QImage image = reader.read();
  if (image.isNull()) return false;
  width = image.width();
  height = image.height();
  return true;
}

}  // namespace qt

void StartQtWindowSystem(int& argc, char** argv) {
  if (QApplication::instance() == nullptr) {
    // Lives until the process ends; End() exits without tearing it down.
    auto* app = new QApplication(argc, argv);
    app->setQuitOnLastWindowClosed(false);
    app->installNativeEventFilter(new qt::WindowDestroyedWatch());
    app->installNativeEventFilter(new qt::CloseRequestWatch());
    // Windows' own look: raised buttons that sink when pressed, sunken boxes.
    if (QStyle* windowsStyle = QStyleFactory::create(QStringLiteral("Windows"))) {
      QApplication::setStyle(windowsStyle);
    }
  }
  SetBackend(std::make_unique<qt::QtWindowBackend>());
}

int RunQtEventLoop() { return QApplication::exec(); }

bool SaveScreenshot(Form& form, const std::string& pngHostPath) {
  qt::QtWindowBackend* backend = qt::CurrentQtBackend();
  if (backend == nullptr) return false;
  qt::FormWindow& window = backend->WindowOf(form);
  window.SyncAll();
  QCoreApplication::processEvents();
  return window.grab().save(QString::fromStdString(pngHostPath), "PNG");
}

}  // namespace platform
