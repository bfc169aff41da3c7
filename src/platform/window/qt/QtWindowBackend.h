// The Qt backend itself: one FormWindow per form that has been shown.
#pragma once

#include <QEventLoop>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/window/Window.h"
#include "platform/window/qt/EventPacer.h"
#include "platform/window/qt/FormWindow.h"
#include "platform/window/qt/ScreenLog.h"

class QMessageBox;

namespace platform::qt {

class QtWindowBackend : public WindowBackend {
 public:
  QtWindowBackend();
  ~QtWindowBackend() override;

  // The window of a form, created (hidden) on first use.
  FormWindow& WindowOf(Form& form);

  void FormShown(Form& form, bool modal) override;
  void FormHidden(Form& form) override;
  void FormDestroyed(Form& form) override;
  void PropertyChanged(Form& form, Control* control) override;
  void Repaint(Form& form) override;
  void TextSet(Form& form, Control* control, std::string_view shown) override;
  void FocusSet(Form& form, Control* control) override;
  void SelectionSet(Form& form, TextBox& box) override;
  int MessageBox(std::string_view text, int buttons, std::string_view title) override;
  void DoEvents() override;
  [[noreturn]] void End(int exitStatus) override;
  int ScreenWidthTwips() const override;
  int ScreenHeightTwips() const override;
  bool PictureSize(const std::string& hostPath, int& width, int& height) override;

  // True when `nativeId` is the display's window of one of the forms.
  bool IsFormWindow(unsigned long long nativeId) const;
  // The display destroyed `nativeId` from outside: when it was the window of
  // a message box that is up, the box counts as answered by its close
  // button. False when it was no such window.
  bool MessageBoxWindowDestroyed(unsigned long long nativeId);
  bool MessageBoxUp() const { return !openBoxes_.empty(); }
  // A close request for `nativeId` came while a message box was up, and Qt
  // dropped it: when it is a form's window, the form is asked to close once
  // the last box is gone, in the next pass of events, before a step can
  // show another box.
  void CloseRequestedBehindBox(unsigned long long nativeId);

 private:
  struct OpenBox {
    QMessageBox* box;
    bool destroyedFromOutside;
  };
  std::map<Form*, std::unique_ptr<FormWindow>> windows_;
  std::map<Form*, QEventLoop*> modalWaits_;
  std::vector<OpenBox> openBoxes_;  // message boxes up, innermost last
  std::vector<Form*> closesOwed_;   // close requests held back by a box
  std::unique_ptr<ScreenLog> screenLog_;  // null unless a test asks for it
  EventPacer pacer_;
};

// The Qt backend in use; null when another backend is installed.
QtWindowBackend* CurrentQtBackend();

}  // namespace platform::qt
