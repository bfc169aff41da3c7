// A message box wide enough for its title. Qt sizes a box by its text and
// leaves some 50 pixels for the rest of the title bar, so a window manager
// that draws an icon and three buttons beside a short text's title (the
// program's own, over "Path not found") cuts the title to its first letter.
#pragma once

#include <QMessageBox>

namespace platform::qt {

class TitledMessageBox : public QMessageBox {
 public:
  TitledMessageBox(Icon icon, const QString& title, const QString& text);

  // The width the box needs for its title bar: the title in a bold face of
  // the window's font (as title bars draw it) and room for an icon and the
  // title bar's buttons; never wider than the screen's free area.
  int TitleBarWidth() const;

 protected:
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void WidenForTitle();
  int placedCentre_ = -1;  // in screen pixels, once the box was placed
};

}  // namespace platform::qt
