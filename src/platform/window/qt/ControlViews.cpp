#include "platform/window/qt/ControlViews.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyle>
#include <qdrawutil.h>

#include <algorithm>

#include "platform/window/qt/QtLook.h"

namespace platform::qt {

namespace {

// The texts a list shows, top to bottom.
QStringList ItemTexts(const QListWidget& list) {
  QStringList items;
  for (int i = 0; i < list.count(); ++i) items << list.item(i)->text();
  return items;
}

void SetColours(QWidget* widget, QPalette::ColorRole textRole, Color text,
                QPalette::ColorRole backRole, Color back) {
  QPalette palette = widget->palette();
  palette.setColor(textRole, ToQColor(text));
  palette.setColor(backRole, ToQColor(back));
  widget->setPalette(palette);
}

int AlignmentFlags(Alignment a) {
  switch (a) {
    case Alignment::Right: return Qt::AlignRight;
    case Alignment::Center: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
  }
}

// A graphical control without handlers lets the mouse through to what lies
// below it, as a label drawn over a button does not stop the button.
void LetMouseThroughUnlessHandled(QWidget* widget, const Control& control) {
  bool handled = static_cast<bool>(control.onClick) || static_cast<bool>(control.onDblClick);
  widget->setAttribute(Qt::WA_TransparentForMouseEvents, !handled);
}

// Label (and the caption of a 3-D panel): text drawn over the form, "&"
// underlining the access key.
class LabelView : public QWidget, public ControlView {
 public:
  LabelView(CaptionControl& label, QWidget* parent) : QWidget(parent), ControlView(label), label_(label) {}
  QWidget* Widget() override { return this; }
  QString ShownText() const override { return ToQString(label_.Caption(), true); }
  void Sync() override {
    ControlView::Sync();
    LetMouseThroughUnlessHandled(this, label_);
    update();
  }
  void SyncText() override { update(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    if (!label_.Transparent()) painter.fillRect(rect(), ToQColor(label_.BackColor()));
    // The font Sync gave the widget: looked up once, not at every paint.
    painter.setFont(font());
    painter.setPen(ToQColor(label_.ForeColor()));
    int flags = AlignmentFlags(label_.GetAlignment()) | Qt::AlignTop | Qt::TextShowMnemonic;
    // A label of fixed size wraps its words at its width whatever WordWrap
    // says; WordWrap matters only to labels that size themselves.
    flags |= Qt::TextWordWrap;
    painter.drawText(rect(), flags, ShownText());
  }
  void mousePressEvent(QMouseEvent*) override { label_.RaiseClick(); }
  void mouseDoubleClickEvent(QMouseEvent*) override { label_.RaiseDblClick(); }

 private:
  CaptionControl& label_;
};

// 3-D panel: raised bevel, caption in the middle; a container.
class PanelView : public QWidget, public ControlView {
 public:
  PanelView(CaptionControl& panel, QWidget* parent) : QWidget(parent), ControlView(panel), panel_(panel) {}
  QWidget* Widget() override { return this; }
  QString ShownText() const override { return ToQString(panel_.Caption(), true); }
  void Sync() override {
    ControlView::Sync();
    update();
  }
  void SyncText() override { update(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QColor face = ToQColor(panel_.BackColor());
    painter.fillRect(rect(), face);
    qDrawShadePanel(&painter, rect(), palette(), false, 1, nullptr);
    painter.setFont(font());  // the one Sync gave the widget
    painter.setPen(ToQColor(panel_.ForeColor()));
    // A 3-D panel centres its caption by default; the shared caption model
    // starts at Left, so Left stands for that default here.
    painter.drawText(rect().adjusted(2, 1, -2, -1),
                     AlignmentFlags(panel_.GetAlignment() == Alignment::Left ? Alignment::Center
                                                                             : panel_.GetAlignment()) |
                         Qt::AlignVCenter | Qt::TextShowMnemonic,
                     ShownText());
  }

 private:
  CaptionControl& panel_;
};

// 3-D and plain command buttons: raised, sunken while pressed; "&" gives the
// Alt shortcut.
class ButtonView : public QPushButton, public ControlView {
 public:
  ButtonView(CaptionControl& button, QWidget* parent)
      : QPushButton(parent), ControlView(button), button_(button) {
    setFocusPolicy(Qt::StrongFocus);
    QObject::connect(this, &QPushButton::clicked, [this] { button_.RaiseClick(); });
  }
  QWidget* Widget() override { return this; }
  QString ShownText() const override { return text(); }
  void SyncText() override {
    QString caption = ToQString(button_.Caption(), true);
    if (text() != caption) setText(caption);
  }
  void Sync() override {
    ControlView::Sync();
    SyncText();
    QPalette palette = this->palette();
    palette.setColor(QPalette::ButtonText, ToQColor(button_.ForeColor()));
    setPalette(palette);
  }

 protected:
  // Enter on a focused button clicks it, whichever button is the form's
  // Default, as on the desktop.
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      click();
      return;
    }
    QPushButton::keyPressEvent(event);
  }
  // The second press of a double click is the button's DblClick, not a
  // second click. Timing cannot tell a double click from two quick clicks,
  // but nobody reads a page within the double-click time: a second click
  // that soon was not meant for the page the first one brought, and on Next
  // it would pass over a notice unread (the stop-IIS one after the password
  // confirmation). A Next that comes while a step runs is dropped for the
  // same reason, but a step is over long before the second press comes.
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    event->accept();
    button_.RaiseDblClick();
  }

 private:
  CaptionControl& button_;
};

// One mask character per letter typed. Built on the application's own style
// (a proxy without a base takes the platform's, whose flat rounded frame no
// other box has), so a masked box keeps the sunken frame of the others.
class MaskStyle : public QProxyStyle {
 public:
  explicit MaskStyle(QChar mask) : QProxyStyle(QApplication::style()->name()), mask_(mask) {}
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_LineEdit_PasswordCharacter) return mask_.unicode();
    if (hint == SH_LineEdit_PasswordMaskDelay) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }

 private:
  QChar mask_;
};

class TextView : public QLineEdit, public ControlView {
 public:
  TextView(TextBox& box, QWidget* parent) : QLineEdit(parent), ControlView(box), box_(box) {
    QObject::connect(this, &QLineEdit::textEdited, [this](const QString& typed) { Typed(typed); });
  }
  QWidget* Widget() override { return this; }
  QString ShownText() const override { return displayText(); }
  void Sync() override {
    ControlView::Sync();
    SetColours(this, QPalette::Text, box_.ForeColor(), QPalette::Base, box_.BackColor());
    QString text = ToQString(box_.Text());
    if (this->text() != text) {
      setText(text);
      // A text set by the program shows from its start, as an edit box
      // does: the box's own selection is the caret at 0.
      ApplySelection();
    }
    char mask = box_.PasswordChar();
    if (mask != maskShown_) {
      maskShown_ = mask;
      if (mask == '\0') {
        setEchoMode(QLineEdit::Normal);
        setStyle(QApplication::style());
        maskStyle_.reset();
      } else {
        auto style = std::make_unique<MaskStyle>(ToQString(std::string(1, mask)).at(0));
        setStyle(style.get());
        maskStyle_ = std::move(style);
        setEchoMode(QLineEdit::Password);
      }
    }
  }

  void ApplySelection() override {
    if (box_.SelLength() > 0) setSelection(box_.SelStart(), box_.SelLength());
    else setCursorPosition(box_.SelStart());
  }
  QString SelectedText() const override { return selectedText(); }

 protected:
  // Alt with a letter that no access key took types nothing, as on the
  // desktop: Alt+B must not replace the destination by "b". Ctrl+Alt stays,
  // for the keyboards that type their third letters with it.
  void keyPressEvent(QKeyEvent* event) override {
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if ((modifiers & Qt::AltModifier) && !(modifiers & Qt::ControlModifier) &&
        !event->text().isEmpty()) {
      event->ignore();
      return;
    }
    QLineEdit::keyPressEvent(event);
  }

 private:
  void Typed(const QString& typed) {
    std::string text;
    if (!FromQString(typed, text)) {
      // A character the program's code page cannot hold: the keystroke is
      // refused, and the box keeps what it had.
      QApplication::beep();
      setText(ToQString(box_.Text()));
      return;
    }
    // The box learns the caret with the text, so that copying the text
    // back to the widget leaves the caret where the typing left it.
    box_.TypedByUser(text, cursorPosition());
  }

  TextBox& box_;
  char maskShown_ = '\0';
  std::unique_ptr<MaskStyle> maskStyle_;
};

// Rectangle: its border and its inside, each solid or transparent.
class ShapeView : public QWidget, public ControlView {
 public:
  ShapeView(Shape& shape, QWidget* parent) : QWidget(parent), ControlView(shape), shape_(shape) {}
  QWidget* Widget() override { return this; }
  void Sync() override {
    ControlView::Sync();
    LetMouseThroughUnlessHandled(this, shape_);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    if (shape_.GetFillStyle() == FillStyle::Solid) painter.fillRect(rect(), Qt::black);
    if (shape_.GetBorderStyle() == ShapeBorderStyle::Transparent) return;
    int w = std::max(1, shape_.BorderWidth());
    QPen pen(ToQColor(shape_.BorderColor()), w);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    // The border lies inside the shape's bounds, as Windows draws it.
    double inset = w / 2.0;
    painter.drawRect(QRectF(inset, inset, width() - w, height() - w));
  }

 private:
  Shape& shape_;
};

class LineView : public QWidget, public ControlView {
 public:
  LineView(Line& line, QWidget* parent) : QWidget(parent), ControlView(line), line_(line) {}
  QWidget* Widget() override { return this; }
  void Sync() override {
    ControlView::Sync();
    LetMouseThroughUnlessHandled(this, line_);
    update();
  }

 protected:
  void PlaceWidget() override {
    int w = std::max(1, line_.BorderWidth());
    int left = Px(std::min(line_.X1(), line_.X2()));
    int top = Px(std::min(line_.Y1(), line_.Y2()));
    setGeometry(left, top, std::abs(Px(line_.X2()) - Px(line_.X1())) + w,
                std::abs(Px(line_.Y2()) - Px(line_.Y1())) + w);
  }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(QPen(ToQColor(line_.BorderColor()), std::max(1, line_.BorderWidth())));
    QPoint origin(Px(std::min(line_.X1(), line_.X2())), Px(std::min(line_.Y1(), line_.Y2())));
    painter.drawLine(QPoint(Px(line_.X1()), Px(line_.Y1())) - origin,
                     QPoint(Px(line_.X2()), Px(line_.Y2())) - origin);
  }

 private:
  Line& line_;
};

// Picture box: its background and the boxes filled on it; a container.
class PictureView : public QWidget, public ControlView {
 public:
  PictureView(PictureBox& box, QWidget* parent) : QWidget(parent), ControlView(box), box_(box) {}
  QWidget* Widget() override { return this; }
  void Sync() override {
    ControlView::Sync();
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), ToQColor(box_.BackColor()));
    for (const auto& b : box_.Boxes()) {
      // Edges in twips, so adjacent boxes meet without a gap.
      QRect r(QPoint(Px(b.left), Px(b.top)), QPoint(Px(b.left + b.width) - 1, Px(b.top + b.height) - 1));
      painter.fillRect(r, ToQColor(b.color));
    }
  }

 private:
  PictureBox& box_;
};

class DriveView : public QComboBox, public ControlView {
 public:
  DriveView(DriveListBox& list, QWidget* parent) : QComboBox(parent), ControlView(list), list_(list) {
    QObject::connect(this, &QComboBox::activated, [this](int row) { ClickItem(row, false); });
  }
  QWidget* Widget() override { return this; }
  QString ShownText() const override { return currentText(); }
  QStringList ShownItems() const override {
    QStringList items;
    for (int i = 0; i < count(); ++i) items << itemText(i);
    return items;
  }
  void ClickItem(int row, bool) override {
    std::string drive;
    if (row < 0 || row >= count() || !FromQString(itemText(row), drive)) return;
    RunGuarded([&] { list_.SetDrive(drive); });
  }
  void Sync() override {
    ControlView::Sync();
    SetColours(this, QPalette::Text, list_.ForeColor(), QPalette::Base, list_.BackColor());
    QStringList items;
    for (const auto& entry : list_.List()) items << ToQString(entry);
    if (items != ShownItems()) {
      clear();
      addItems(items);
    }
    setCurrentIndex(static_cast<int>(items.indexOf(ToQString(list_.Drive()))));
  }

 private:
  DriveListBox& list_;
};

// Directory list: the folders from the root to the open folder, indented one
// step each, then the open folder's subfolders.
class DirView : public QListWidget, public ControlView {
 public:
  DirView(DirListBox& list, QWidget* parent) : QListWidget(parent), ControlView(list), list_(list) {
    QObject::connect(this, &QListWidget::itemDoubleClicked,
                     [this](QListWidgetItem* item) { ClickItem(row(item), true); });
  }
  QWidget* Widget() override { return this; }
  QString ShownText() const override { return ToQString(list_.Path()); }
  QStringList ShownItems() const override { return ItemTexts(*this); }
  void ClickItem(int row, bool doubleClick) override {
    if (row < 0 || row >= static_cast<int>(paths_.size())) return;
    setCurrentRow(row);  // a single click only highlights
    if (!doubleClick) return;
    std::string path = paths_[static_cast<size_t>(row)];
    RunGuarded([&] { list_.OpenedByUser(path); });
  }
  void Sync() override {
    ControlView::Sync();
    SetColours(this, QPalette::Text, list_.ForeColor(), QPalette::Base, list_.BackColor());
    clear();
    paths_.clear();
    const std::string& open = list_.Path();
    QIcon opened = style()->standardIcon(QStyle::SP_DirOpenIcon);
    QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    // "C:\", then one entry per folder on the way to the open one.
    std::string sofar = open.substr(0, 3);
    int depth = 0;
    Add(opened, depth++, ToQString(sofar), sofar);
    size_t at = 3;
    while (at < open.size()) {
      size_t end = open.find('\\', at);
      if (end == std::string::npos) end = open.size();
      std::string name = open.substr(at, end - at);
      sofar += (sofar.back() == '\\' ? "" : "\\") + name;
      Add(opened, depth++, ToQString(name), sofar);
      at = end + 1;
    }
    openRow_ = count() - 1;
    for (const auto& sub : list_.Subfolders()) {
      Add(closed, depth, ToQString(sub), (open.back() == '\\' ? open : open + "\\") + sub);
    }
    setCurrentRow(openRow_);
  }

 protected:
  // Enter on a highlighted folder opens it, as a double click does; on the
  // open folder it goes on to the form (its Default button).
  void keyPressEvent(QKeyEvent* event) override {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && currentRow() >= 0 && currentRow() != openRow_) {
      ClickItem(currentRow(), true);
      return;
    }
    QListWidget::keyPressEvent(event);
  }

 private:
  void Add(const QIcon& icon, int depth, const QString& text, const std::string& path) {
    auto* entry = new QListWidgetItem(icon, QString(depth * 2, QLatin1Char(' ')) + text, this);
    (void)entry;
    paths_.push_back(path);
  }

  DirListBox& list_;
  std::vector<std::string> paths_;
  int openRow_ = 0;
};

class FileView : public QListWidget, public ControlView {
 public:
  FileView(FileListBox& list, QWidget* parent) : QListWidget(parent), ControlView(list), list_(list) {
    QObject::connect(this, &QListWidget::itemClicked,
                     [this](QListWidgetItem* item) { ClickItem(row(item), false); });
    QObject::connect(this, &QListWidget::itemDoubleClicked,
                     [this](QListWidgetItem* item) { ClickItem(row(item), true); });
    // A file highlighted with the arrow keys is chosen, as a click chooses it.
    QObject::connect(this, &QListWidget::itemSelectionChanged, [this] { Highlighted(); });
  }
  QWidget* Widget() override { return this; }
  QString ShownText() const override { return ToQString(list_.FileName()); }
  QStringList ShownItems() const override { return ItemTexts(*this); }
  void ClickItem(int row, bool doubleClick) override {
    if (row < 0 || row >= count()) return;
    std::string name;
    if (!FromQString(item(row)->text(), name)) return;
    list_.SetFileName(name);
    if (doubleClick) list_.RaiseDblClick();
    else list_.RaiseClick();
  }
  void Sync() override {
    ControlView::Sync();
    SetColours(this, QPalette::Text, list_.ForeColor(), QPalette::Base, list_.BackColor());
    QStringList items;
    for (const auto& name : list_.List()) items << ToQString(name);
    if (items != ShownItems()) {
      clear();
      addItems(items);
    }
    int chosen = static_cast<int>(items.indexOf(ToQString(list_.FileName())));
    if (chosen != currentRow()) setCurrentRow(chosen);
  }

 private:
  void Highlighted() {
    const QList<QListWidgetItem*> selected = selectedItems();
    std::string name;
    // The list emptied or refilled chooses nothing: the file list itself
    // clears its choice with a new folder or pattern.
    if (selected.isEmpty() || !FromQString(selected.front()->text(), name)) return;
    if (name != list_.FileName()) RunGuarded([&] { list_.SetFileName(name); });
  }

  FileListBox& list_;
};

}  // namespace

void ControlView::PlaceWidget() {
  Widget()->setGeometry(Px(control_.Left()), Px(control_.Top()), Px(control_.Width()),
                        Px(control_.Height()));
}

void ControlView::Sync() {
  QWidget* widget = Widget();
  PlaceWidget();
  widget->setFont(ToQFont(control_.GetFont()));
  widget->setEnabled(control_.Enabled());
  widget->setVisible(control_.Visible());
}

ControlView* CreateView(Control& control, QWidget* parent) {
  switch (control.Kind()) {
    case ControlKind::Label:
      return new LabelView(static_cast<CaptionControl&>(control), parent);
    case ControlKind::Panel3D:
      return new PanelView(static_cast<CaptionControl&>(control), parent);
    case ControlKind::Command3D:
    case ControlKind::CommandButton:
      return new ButtonView(static_cast<CaptionControl&>(control), parent);
    case ControlKind::TextBox:
      return new TextView(static_cast<TextBox&>(control), parent);
    case ControlKind::Shape:
      return new ShapeView(static_cast<Shape&>(control), parent);
    case ControlKind::Line:
      return new LineView(static_cast<Line&>(control), parent);
    case ControlKind::PictureBox:
      return new PictureView(static_cast<PictureBox&>(control), parent);
    case ControlKind::DriveListBox:
      return new DriveView(static_cast<DriveListBox&>(control), parent);
    case ControlKind::DirListBox:
      return new DirView(static_cast<DirListBox&>(control), parent);
    case ControlKind::FileListBox:
      return new FileView(static_cast<FileListBox&>(control), parent);
  }
  return nullptr;
}

}  // namespace platform::qt
