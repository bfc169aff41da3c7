// The top-level Qt window of one form: its background colour and picture,
// its title bar and border, and the views of its controls.
#pragma once

#include <QPixmap>
#include <QWidget>
#include <map>
#include <string>
#include <vector>

#include "platform/window/Window.h"
#include "platform/window/qt/ControlViews.h"

namespace platform::qt {

class FormWindow : public QWidget {
 public:
  explicit FormWindow(Form& form);
  Form& Model() const { return form_; }

  // Copies the form's own properties / one control's properties.
  void SyncForm();
  void SyncControl(Control& control);
  // Only the control's caption or text changed.
  void SyncText(Control& control);
  void SyncAll();

  ControlView* ViewOf(const Control& control) const;
  // The control a widget of this window shows; null for none.
  Control* ControlOf(const QObject* widget) const;
  // Puts the keyboard focus on the form's ActiveControl.
  void ApplyFocus();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  ControlView* EnsureView(Control& control);
  QWidget* ParentFor(Control& control);
  // Clicks the first shown, enabled button that is the form's Default
  // (Enter) or Cancel (Escape) button; false when there is none.
  bool ClickButton(bool cancel);
  void SyncTabOrder();
  void SyncIcon();

  Form& form_;
  std::map<const Control*, ControlView*> views_;  // owned by their Qt parents
  std::string picturePath_;
  QPixmap picture_;
  std::vector<Color> iconShown_;
  std::vector<Control*> tabOrderShown_;
};

}  // namespace platform::qt
