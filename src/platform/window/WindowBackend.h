// What draws and drives the forms: Qt's backend in the program, the
// scripted one in the tests.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace platform {

class Form;
class Control;
class TextBox;

// The backend in use. Qt's is installed by main.cpp, the scripted one by
// the tests; there is none until one is installed.
class WindowBackend {
 public:
  virtual ~WindowBackend() = default;
  virtual void FormShown(Form& form, bool modal) = 0;  // modal: returns when hidden
  virtual void FormHidden(Form& form) = 0;
  virtual void FormDestroyed(Form& form) = 0;
  virtual void PropertyChanged(Form& form, Control* control) = 0;
  // Paints the form's window now, not when events next run.
  virtual void Repaint(Form& /*form*/) {}
  // A caption or text was set (control null: the form's caption). `shown` is
  // what the screen shows: a masked box gives one mask character per letter.
  // A control's caption is told by this call alone, not by PropertyChanged.
  virtual void TextSet(Form& /*form*/, Control* /*control*/, std::string_view /*shown*/) {}
  // The program moved the focus (null: to no control) or set a text box's
  // selection.
  virtual void FocusSet(Form& /*form*/, Control* /*control*/) {}
  virtual void SelectionSet(Form& /*form*/, TextBox& /*box*/) {}
  virtual int MessageBox(std::string_view text, int buttons, std::string_view title) = 0;
  virtual void DoEvents() = 0;
  [[noreturn]] virtual void End(int exitStatus) = 0;
  virtual int ScreenWidthTwips() const = 0;
  virtual int ScreenHeightTwips() const = 0;
  // Size in pixels of a picture file; false when it is no picture.
  virtual bool PictureSize(const std::string& hostPath, int& width, int& height) = 0;
};
WindowBackend& Backend();
void SetBackend(std::unique_ptr<WindowBackend> backend);
// The backend in use; null before one is installed.
WindowBackend* InstalledBackend();

}  // namespace platform
