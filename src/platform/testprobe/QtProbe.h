// What a person sees on, and does to, the Qt backend's windows, for the tests
// of that backend (which may not include Qt). Every call needs the Qt backend
// installed; the form's window is created when it does not exist yet.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/window/Window.h"

namespace platform::qt {

// A message box as it stands on the screen. Texts in UTF-8.
struct ShownMessageBox {
  std::string title;
  std::string text;  // line breaks as "\n"
  std::string icon;  // "", "critical", "question", "warning", "information"
  std::vector<std::string> buttons;  // captions, left to right
  int defaultButton = -1;            // index into buttons
  // Its frame (drawing area) and the free area of its screen, in pixels.
  int width = 0;
  int height = 0;
  int screenWidth = 0;
  int screenHeight = 0;
  // Whether its title bar has room for the whole title: the title in a bold
  // face of the box's font beside an icon and three buttons of 24 pixels.
  bool titleFits = false;
  // Whether every button lies wholly within the box, and whether its text
  // has the room it needs (the height for its width; the width it asks for
  // where it does not wrap).
  bool buttonsInside = false;
  bool textWhole = false;
};

// What `choose` may return instead of a button's index: a person's ways of
// closing the box without a button. Alt+F4 is the window manager's: it
// reaches the window as the close of its title bar does.
inline constexpr int kPressEscape = -2;
inline constexpr int kCloseTitleBar = -3;

// From now on every message box is shown to `choose`, which returns the index
// of the button to press, or one of the closes above; any other number
// leaves the box up. A box that does not close so is counted and ended with
// its default button, so that the test goes on. An empty function leaves
// boxes to the user.
void AnswerMessageBoxesWith(std::function<int(const ShownMessageBox&)> choose);
// How many boxes stayed up when closed so, since the process began.
int ClosesRefused();

// Runs `action` once the event loop is idle (inside a modal wait, too).
void WhenIdle(std::function<void()> action);

// The window: its drawing area in pixels, its frame, a pixel of its picture.
void WindowSize(Form& form, int& widthPixels, int& heightPixels);
bool WindowResizable(Form& form);
bool WindowHasTitleBarButtons(Form& form);
bool WindowShown(Form& form);
// Whether the window is one that taskbars list (a tool window is not).
bool WindowInTaskbar(Form& form);
// The size of the window's icon in pixels (0 x 0: the window system's own).
void WindowIconSize(Form& form, int& width, int& height);
Color PixelOf(Form& form, int x, int y);
// True when the screen shows the control as it now stands: the pixels last
// put on the screen over it equal a fresh drawing of the window there, so
// nothing of it waits to be painted. Lets no events run.
bool ScreenShowsAsItStands(Control& control);

// A control: where it stands (pixels in the form), what it shows (UTF-8,
// masks for a masked box), its font and access key ("Alt+H"), a list's items.
void ControlPlace(Control& control, int& left, int& top, int& width, int& height);
bool ControlShown(Control& control);
std::string ShownText(Control& control);
std::vector<std::string> ShownItems(Control& control);
// The control as drawn now, row by row from the top.
std::vector<Color> ControlPixels(Control& control);
std::string FontFace(Control& control);
int FontPixels(Control& control);
std::string AccessKey(Control& control);
// The keyboard: the control whose widget has the window's focus (null:
// none), and the text selected in a box.
Control* FocusedControl(Form& form);
std::string SelectedText(TextBox& box);

// What a person does.
void UserClick(Control& control);
void UserClickItem(Control& list, int row, bool doubleClick);
void UserType(TextBox& box, const std::string& utf8);  // key by key, at the end of the text
void UserPressEnter(Form& form);
// Keys pressed on the window, reaching the widget that has its focus.
void UserPressTab(Form& form);
void UserPressEscape(Form& form);
void UserPressDown(Form& form);  // the arrow key
// Alt with a letter that no access key of the form answers to.
void UserPressAltWith(Form& form, char letter);
// A double click on a button: two presses in quick succession.
void UserDoubleClick(Control& button);
void UserTypeKeys(Form& form, const std::string& utf8);  // into the focused widget
void UserCloseWindow(Form& form);  // the title bar's close button

// Counts the paints of a control's widget while it lives.
class PaintCount {
 public:
  explicit PaintCount(Control& control);
  ~PaintCount();
  PaintCount(const PaintCount&) = delete;
  PaintCount& operator=(const PaintCount&) = delete;
  int Paints() const;

 private:
  struct Counter;
  std::unique_ptr<Counter> counter_;
};

// Hands an event to the event loop every `interval` from another thread, as
// the window system hands on a person's clicks, while it lives, and measures
// how long each waits for a pass of the loop to take it (the benchmark's
// measure of how soon the buttons answer during the long actions).
class EventWaits {
 public:
  explicit EventWaits(std::chrono::microseconds interval);
  ~EventWaits();
  EventWaits(const EventWaits&) = delete;
  EventWaits& operator=(const EventWaits&) = delete;
  // Stops handing on events; an event still waiting counts with its wait
  // so far.
  void Stop();
  int Events() const;
  std::chrono::microseconds LongestWait() const;
  // The wait that this share of the events (0.99: 99 in a hundred) stayed
  // within.
  std::chrono::microseconds WaitOfShare(double share) const;

 private:
  struct Poster;
  std::unique_ptr<Poster> poster_;
};

}  // namespace platform::qt
