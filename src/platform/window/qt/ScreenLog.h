// What the program shows, written down for a test that drives the real
// program from outside (the click-through under Xvfb) and cannot read the
// screen's texts itself. Written only when the environment variable
// VELMORA_SCREEN_LOG names a file; the program never reads it.
//
// One record a line, fields separated by tabs; a backslash, tab, CR or LF
// inside a field is written as \\, \t, \r or \n. Texts in UTF-8.
//   box <title> <text> <icon> <buttons, "|" between> <default button index>
//       a message box is up (its text with its line breaks as drawn)
//   answered <title> <caption of the button pressed>
//   screen
//   window <form name> <caption>
//   control <name> <left> <top> <width> <height> <text>
//   end
//       the visible windows and their visible controls (pixels inside the
//       window), written whenever what they show has changed
//   idle
//       the program waits for input: an event loop (the main one, or that of
//       a modal window or box, once it has the focus) is about to wait,
//       with every record due written and no pass of DoEvents under way. Written once after other
//       records: a click or key sent while it is the last record is taken by
//       the loop that waits for it, not by a pass of DoEvents inside a long
//       action, which may run before the action's screen is final.
//
// A control's text is what is drawn: a masked box gives its mask characters,
// never the letters typed, so the record holds no more than the screen shows.
// The file is created private to its owner.
#pragma once

#include <QMetaObject>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <string>

#include "platform/window/Window.h"

namespace platform::qt {

class FormWindow;

class ScreenLog {
 public:
  // The log the environment asks for; null when it asks for none.
  static std::unique_ptr<ScreenLog> FromEnvironment();
  ~ScreenLog();

  // A message box is about to run; its record follows once it is up.
  void MessageBoxComing() { boxComing_ = true; }
  void MessageBoxUp(const QString& title, const QString& text, const QString& icon,
                    const QStringList& buttons, int defaultButton);
  void MessageBoxAnswered(const QString& title, const QString& button);
  // Writes the screen once pending events have run, when it has changed.
  void ScreenMayHaveChanged(const std::map<Form*, std::unique_ptr<FormWindow>>& windows);
  // DoEvents runs a pass of pending events: a loop that waits inside one (a
  // box opened by a click during a long action) waits inside that action.
  void PassStarted() { ++passes_; }
  void PassEnded() { --passes_; }

 private:
  explicit ScreenLog(int fd) : fd_(fd) {}
  void WriteScreen(const std::map<Form*, std::unique_ptr<FormWindow>>& windows);
  void Write(const std::string& record);
  // The event loop is about to wait for events.
  void LoopAboutToWait();

  int fd_;
  bool pending_ = false;    // a screen is due once pending events have run
  bool boxComing_ = false;  // a box's record is due
  int passes_ = 0;          // passes of DoEvents under way
  bool idleWritten_ = false;  // the last record written is "idle"
  std::string lastScreen_;
  QMetaObject::Connection aboutToBlock_;
};

}  // namespace platform::qt
