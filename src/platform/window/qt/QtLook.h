// How the window system's properties look in Qt: texts (Windows-1252 inside
// the program), colours, twips and fonts.
#pragma once

#include <QColor>
#include <QFont>
#include <QMessageBox>
#include <QString>
#include <string>
#include <string_view>

#include "platform/window/Window.h"

namespace platform::qt {

// Twips to pixels at 15 twips a pixel, and back.
int Px(int twips);
int Twips(int pixels);

QColor ToQColor(Color c);

// A caption, text or message as Qt shows it. `lineBreaks`: a CR, a CR LF or
// an LF starts a new line (message boxes and labels).
QString ToQString(std::string_view cp1252, bool lineBreaks = false);
// What the user typed, in the program's code page; false when it holds a
// character the code page cannot hold.
bool FromQString(const QString& text, std::string& cp1252);

// The nearest installed face: "MS Sans Serif" and "Arial" to a sans face
// with Arial's metrics, "Times New Roman" to a serif, "Courier New" to a
// fixed-pitch face. Sizes in points at 96 dots an inch.
QFont ToQFont(const Font& font);

// The name of a message box's icon: "", "critical", "question", "warning",
// "information".
std::string IconName(QMessageBox::Icon icon);

}  // namespace platform::qt
