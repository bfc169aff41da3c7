/*
 * Runs the program with no display by replaying queued user actions. Each Queue method wraps a
 * gesture in a closure that checks, when it runs, whether a person could reach its target. Run, or
 * a modal form's wait inside FormShown, pops these closures and runs them one at a time. Message
 * boxes take the queued answers or their default button, and every box and caption is recorded for
 * the test to read. End sets the ended flag and throws ProgramEnd; a modal wait does not catch it,
 * so it unwinds through the wait to Run's catch.
 */
#include "platform/window/scripted/ScriptedBackend.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "platform/runtime/Failure.h"
#include "platform/window/PictureHeader.h"

namespace platform {

namespace {

// Only these two kinds take Enter or the Default/Cancel search in PressKey, and the cast to
// CaptionControl there rests on this test.
bool IsButton(const Control& control) {
  return control.Kind() == ControlKind::Command3D || control.Kind() == ControlKind::CommandButton;
}

}  // namespace

// The returned reference points into the object that SetBackend now owns.
ScriptedBackend& ScriptedBackend::Install() {
  auto backend = std::make_unique<ScriptedBackend>();
  ScriptedBackend& ref = *backend;
  SetBackend(std::move(backend));
  return ref;
}

// With a modal form up, only the innermost one is reachable: for modal_ = {A, B}, a visible A is
// not. A destroyed innermost form leaves a null at the back, so no form is reachable until its
// wait pops it.
bool ScriptedBackend::Reachable(const Form& form) const {
  if (!form.Visible()) return false;
  return modal_.empty() || modal_.back() == &form;
}

// Walks up from the control through its containers; a hidden or disabled one anywhere on the way
// blocks it, and the owning form must be reachable too.
bool ScriptedBackend::Reachable(const Control& control) const {
  for (const Control* c = &control; c != nullptr; c = c->Container()) {
    if (!c->Visible() || !c->Enabled()) return false;
  }
  return Reachable(control.Owner());
}

void ScriptedBackend::QueueClick(Control& control) {
  // Reachability is checked when the action runs, not when it is queued, because earlier actions
  // may hide or disable the control; the control is captured by reference and must outlive the
  // queue.
  actions_.push_back([this, &control] {
    if (!Reachable(control)) return;
    control.SetFocus();  // a click puts the focus where it lands
    control.RaiseClick();
  });
}

void ScriptedBackend::QueueDblClick(Control& control) {
  actions_.push_back([this, &control] {
    if (Reachable(control)) control.RaiseDblClick();
  });
}

void ScriptedBackend::QueueType(TextBox& box, std::string text) {
  actions_.push_back([this, &box, text = std::move(text)] {
    if (!Reachable(box)) return;
    box.SetFocus();
    if (text.empty()) {
      box.SetText("");
      return;
    }
    // Each prefix is set in turn, so "ab" gives SetText("a") and then SetText("ab"); the whole
    // text is replaced, not typed at the caret.
    for (size_t typed = 1; typed <= text.size(); ++typed) {
      // A Change handler may hide the box or end the program mid-word.
      if (!Reachable(box)) return;
      box.SetText(text.substr(0, typed));
    }
  });
}

void ScriptedBackend::QueueClose(Form& form) {
  actions_.push_back([this, &form] {
    if (Reachable(form)) form.RaiseClose();
  });
}

void ScriptedBackend::QueueOpenFolder(DirListBox& list, std::string path) {
  actions_.push_back([this, &list, path = std::move(path)] {
    if (Reachable(list)) list.OpenedByUser(path);
  });
}

void ScriptedBackend::QueueAction(std::function<void()> action) {
  actions_.push_back(std::move(action));
}

void ScriptedBackend::QueueKey(Key key) {
  actions_.push_back([this, key] { PressKey(key); });
}

void ScriptedBackend::QueueKeys(std::string text) {
  actions_.push_back([this, text = std::move(text)] {
    // Each character looks the focus up again, so a Change handler that moves the focus keeps the
    // rest out of the old box.
    for (char c : text) TypeIntoFocus(c);
  });
}

// Scans from the form shown last; the first reachable one wins, so while a modal form is up only
// it can be active.
Form* ScriptedBackend::ActiveForm() const {
  for (auto it = shown_.rbegin(); it != shown_.rend(); ++it) {
    if (Reachable(**it)) return *it;
  }
  return nullptr;
}

void ScriptedBackend::PressKey(Key key) {
  Form* form = ActiveForm();
  if (form == nullptr) return;
  Control* focused = form->ActiveControl();
  // NextInTabOrder is also called with a null focus.
  if (key == Key::Tab) {
    if (Control* next = form->NextInTabOrder(focused)) form->GiveFocus(*next);
    return;
  }
  // A focused button takes Enter; otherwise the first reachable button marked Default (Enter) or
  // Cancel (Escape), in control order, is clicked.
  if (key == Key::Enter && focused != nullptr && IsButton(*focused) && Reachable(*focused)) {
    focused->RaiseClick();
    return;
  }
  for (const auto& control : form->Controls()) {
    if (!IsButton(*control) || !Reachable(*control)) continue;
    const auto& button = static_cast<const CaptionControl&>(*control);
    if (key == Key::Enter ? button.Default() : button.Cancel()) {
      control->RaiseClick();
      return;
    }
  }
  // A modal form without a Cancel button is a dialog box that Escape
  // closes, as its close box would.
  if (key == Key::Escape && std::find(modal_.begin(), modal_.end(), form) != modal_.end()) {
    form->RaiseClose();
  }
}

void ScriptedBackend::TypeIntoFocus(char c) {
  Form* form = ActiveForm();
  Control* focused = form != nullptr ? form->ActiveControl() : nullptr;
  // A Change handler may have hidden the box or moved the focus mid-word.
  if (focused == nullptr || focused->Kind() != ControlKind::TextBox || !Reachable(*focused)) return;
  auto& box = static_cast<TextBox&>(*focused);
  std::string text = box.Text();
  const auto start = static_cast<size_t>(box.SelStart());
  // The character replaces the selection, or goes in at the caret when SelLength is 0: "abc" with
  // SelStart 1 and SelLength 1 plus 'x' gives "axc" with the caret at 2.
  text.replace(start, static_cast<size_t>(box.SelLength()), 1, c);
  box.TypedByUser(std::move(text), box.SelStart() + 1);
}

void ScriptedBackend::QueueDuringWork(std::function<void()> action, int skipDoEvents) {
  // A negative skip counts as 0.
  duringWork_.emplace_back(std::max(0, skipDoEvents), std::move(action));
}

void ScriptedBackend::QueueAnswer(int answer) { answers_.push_back(answer); }

bool ScriptedBackend::Run() {
  try {
    while (!actions_.empty() && !ended_) {
      // The action is taken off the queue before it runs, so one that queues more actions, or
      // opens a modal wait that uses up the queue, finds the deque consistent.
      auto action = std::move(actions_.front());
      actions_.pop_front();
      action();
    }
  } catch (const ProgramEnd&) {
    ended_ = true;
  }
  return ended_;
}

std::vector<std::string> ScriptedBackend::CaptionsOf(const std::string& control) const {
  std::vector<std::string> texts;
  for (const auto& record : captions_) {
    if (record.control == control) texts.push_back(record.text);
  }
  return texts;
}

void ScriptedBackend::SetScreenSize(int widthTwips, int heightTwips) {
  screenWidth_ = widthTwips;
  screenHeight_ = heightTwips;
}

// Showing a form that is already shown moves it to the end, making it the active form.
void ScriptedBackend::FormShown(Form& form, bool modal) {
  std::erase(shown_, &form);
  shown_.push_back(&form);
  if (!modal) return;
  // The modal wait: the user's next actions run here until the form is gone.
  modal_.push_back(&form);
  // The wait watches its own slot by index, because nested modal forms push later entries, and
  // FormDestroyed nulls this slot.
  const size_t depth = modal_.size() - 1;
  struct PopOnExit {
    std::vector<Form*>& stack;
    // Pops on every way out, also when an action throws ProgramEnd or std::logic_error.
    ~PopOnExit() { stack.pop_back(); }
  } popOnExit{modal_};
  // A form destroyed by its own handler has closed too (its slot is null).
  while (modal_[depth] != nullptr && form.Visible()) {
    // Throws instead of waiting, since a scripted run has no other source of input.
    if (actions_.empty()) {
      throw std::logic_error("modal form " + form.Name() +
                             " is waiting for the user, but no action is queued");
    }
    auto action = std::move(actions_.front());
    actions_.pop_front();
    action();
  }
}

void ScriptedBackend::FormHidden(Form& form) { std::erase(shown_, &form); }

void ScriptedBackend::FormDestroyed(Form& form) {
  std::erase(shown_, &form);
  // A destroyed modal form has closed: its wait must not look at it again.
  std::replace(modal_.begin(), modal_.end(), &form, static_cast<Form*>(nullptr));
}

void ScriptedBackend::PropertyChanged(Form&, Control*) {}

void ScriptedBackend::TextSet(Form& form, Control* control, std::string_view shown) {
  std::string name = control != nullptr ? control->Name() : form.Name();
  captions_.push_back({name, std::string(shown)});
  // Only these two controls go into the log, beside the message boxes.
  if (name == "Label8" || name == "Percentage") log_.push_back(name + ": " + std::string(shown));
}

int ScriptedBackend::MessageBox(std::string_view text, int buttons, std::string_view title) {
  // A queued answer replaces the default only after it is checked against the box's buttons.
  int answer = MsgBoxDefaultButton(buttons);
  if (!answers_.empty()) {
    answer = answers_.front();
    answers_.pop_front();
    std::vector<int> offered = MsgBoxButtons(buttons);
    if (std::find(offered.begin(), offered.end(), answer) == offered.end()) {
      throw std::logic_error("the queued answer " + std::to_string(answer) +
                             " is no button of the message box \"" + std::string(text) + "\"");
    }
  }
  boxes_.push_back({std::string(text), std::string(title), buttons, answer});
  log_.push_back("MsgBox: " + std::string(text));
  return answer;
}

void ScriptedBackend::DoEvents() {
  ++doEventsCount_;
  DeliverDuringWork();
}

void ScriptedBackend::DeliverDuringWork() {
  if (duringWork_.empty()) return;
  // Only the front entry counts down: with a skip of 2, the third DoEvents runs it. Later entries
  // start counting once they reach the front.
  auto& [skip, action] = duringWork_.front();
  if (skip > 0) {
    --skip;
    return;
  }
  // Taken off before it runs, so an action that calls DoEvents itself moves on to the next entry
  // instead of running again.
  auto due = std::move(action);
  duringWork_.pop_front();
  due();
}

void ScriptedBackend::End(int exitStatus) {
  ended_ = true;
  exitStatus_ = exitStatus;
  // Setting ended_ before the throw keeps Ended() true even if the exception is caught above Run.
  throw ProgramEnd{exitStatus};
}

bool ScriptedBackend::PictureSize(const std::string& hostPath, int& width, int& height) {
  return ReadPictureHeaderSize(hostPath, width, height);
}

}  // namespace platform
