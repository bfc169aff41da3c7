// The scripted window backend, for tests: no display. A test queues what the
// user does and reads back every message box shown and every caption posted.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/window/Window.h"

namespace platform {

class ScriptedBackend : public WindowBackend {
 public:
  struct MessageBoxRecord {
    std::string text;
    std::string title;
    int buttons = 0;  // buttons | icon | default button, as passed
    int answer = 0;
  };
  struct CaptionRecord {
    std::string control;  // "Label8", "Percentage", "Label1" ...
    std::string text;
  };

  // Installs a fresh scripted backend and returns it.
  static ScriptedBackend& Install();

  // What the user does next, in order, delivered by Run() at top level, and by
  // a modal form's wait, one action at a time. As for a person, a click, a
  // keystroke or a close meant for a control that is hidden or disabled (or
  // inside one that is), on a form that is not shown, or on another form
  // than the modal one that is up, does nothing.
  void QueueClick(Control& control);
  void QueueDblClick(Control& control);
  // Typing: the box's text is replaced one keystroke at a time, so Change is
  // raised for every prefix ("a", "ab", "abc"); an empty text clears the box.
  void QueueType(TextBox& box, std::string text);
  void QueueClose(Form& form);  // a close request: the title bar, Alt+F4, a taskbar
  // A double click on the folder `path` of a directory list.
  void QueueOpenFolder(DirListBox& list, std::string path);
  void QueueAction(std::function<void()> action);

  // The keyboard, which acts on the active form (the one shown last that is
  // still up) as the desktop does: Enter clicks the focused button, or the
  // form's Default button when the focus is on no button; Escape clicks the
  // form's Cancel button, or closes a modal form that has none, as a dialog
  // box's close box does; Tab moves the focus to the next control of the tab
  // order, selecting the whole text of a box it enters.
  enum class Key { Enter, Escape, Tab };
  void QueueKey(Key key);
  // The key pressed now, as a person presses it while work runs (from an
  // action of QueueDuringWork).
  void PressKey(Key key);
  // Characters typed into the focused control, one keystroke each, at the
  // caret and over the selection; nothing when the focus is on no text box.
  void QueueKeys(std::string text);
  Form* ActiveForm() const;

  // Actions delivered inside the running work: the first at the
  // (skip+1)-th DoEvents from now, the next at a later one.
  void QueueDuringWork(std::function<void()> action, int skipDoEvents = 0);

  // Answers for the coming message boxes, in order. A box with no answer
  // queued gets its default button (OK, or the default of Yes/No). An answer
  // that is no button of the box it meets is a test error (std::logic_error).
  void QueueAnswer(int answer);

  // Delivers the queued top-level actions until none is left or the program
  // ends. True when the program ended. A modal form shown while no action is
  // queued would wait for ever: that is a test error (std::logic_error).
  bool Run();
  bool Ended() const { return ended_; }
  // The status the program ended with: 0 when the user left, non-zero when
  // a failure ended it.
  int ExitStatus() const { return exitStatus_; }

  const std::vector<MessageBoxRecord>& MessageBoxes() const { return boxes_; }
  // Every caption or text set on a control, in order, with the control name.
  const std::vector<CaptionRecord>& Captions() const { return captions_; }
  // The captions set on one control, in order.
  std::vector<std::string> CaptionsOf(const std::string& control) const;
  // Message boxes and the status (Label8 and Percentage captions) in one
  // list, in order: "MsgBox: <text>", "Label8: <text>", "Percentage: <text>".
  const std::vector<std::string>& Log() const { return log_; }
  int DoEventsCount() const { return doEventsCount_; }

  void SetScreenSize(int widthTwips, int heightTwips);

  // WindowBackend
  void FormShown(Form& form, bool modal) override;
  void FormHidden(Form& form) override;
  void FormDestroyed(Form& form) override;
  void PropertyChanged(Form& form, Control* control) override;
  void TextSet(Form& form, Control* control, std::string_view shown) override;
  int MessageBox(std::string_view text, int buttons, std::string_view title) override;
  void DoEvents() override;
  [[noreturn]] void End(int exitStatus) override;
  int ScreenWidthTwips() const override { return screenWidth_; }
  int ScreenHeightTwips() const override { return screenHeight_; }
  bool PictureSize(const std::string& hostPath, int& width, int& height) override;

  // True when a person could act on the control now (see the queue above).
  bool Reachable(const Control& control) const;
  bool Reachable(const Form& form) const;

 private:
  void DeliverDuringWork();
  void TypeIntoFocus(char c);
  std::vector<Form*> modal_;  // modal forms up, innermost last
  std::vector<Form*> shown_;  // forms up, in the order they were shown
  std::deque<std::function<void()>> actions_;
  std::deque<std::pair<int, std::function<void()>>> duringWork_;
  std::deque<int> answers_;
  std::vector<MessageBoxRecord> boxes_;
  std::vector<CaptionRecord> captions_;
  std::vector<std::string> log_;
  bool ended_ = false;
  int exitStatus_ = 0;
  int doEventsCount_ = 0;
  int screenWidth_ = 1024 * kTwipsPerPixel;
  int screenHeight_ = 768 * kTwipsPerPixel;
};

}  // namespace platform
