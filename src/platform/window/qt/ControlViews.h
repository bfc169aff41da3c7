// The Qt widget of each kind of control. A view copies its control's
// properties when told (Sync) and turns what the user does into the
// control's events, which run inside the event guard.
#pragma once

#include <QWidget>

#include "platform/window/Window.h"

namespace platform::qt {

class ControlView {
 public:
  explicit ControlView(Control& control) : control_(control) {}
  virtual ~ControlView() = default;
  Control& Model() const { return control_; }
  virtual QWidget* Widget() = 0;
  // Copies every property of the control to the widget.
  virtual void Sync();
  // Copies the caption or text alone; a status line sets one per file, so
  // a label only asks to be painted again, once, when events next run.
  virtual void SyncText() { Sync(); }
  // The text the widget shows, as a person reads it (masked boxes: masks).
  virtual QString ShownText() const { return {}; }
  // The items a list shows, in order.
  virtual QStringList ShownItems() const { return {}; }
  // What a person does on an item of a list.
  virtual void ClickItem(int /*row*/, bool /*doubleClick*/) {}
  // Text boxes: shows the selection the program set.
  virtual void ApplySelection() {}
  // Text boxes: the text selected on the screen.
  virtual QString SelectedText() const { return {}; }

 protected:
  virtual void PlaceWidget();  // place and size from the control, relative to its container
  Control& control_;
};

// Creates the view of a control, a child of `parent`.
ControlView* CreateView(Control& control, QWidget* parent);

}  // namespace platform::qt
