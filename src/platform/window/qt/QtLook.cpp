/*
 * Turns the window system's values into what Qt draws and back. It converts twips to pixels,
 * packed colours to QColor, and Windows-1252 text to and from QString by way of UTF-8. It maps
 * font names to an installed face and a pixel size, and message-box icons to names for the screen
 * log.
 */
#include "platform/window/qt/QtLook.h"

#include <QFontDatabase>
#include <QStringList>
#include <cmath>

#include "platform/runtime/Failure.h"
#include "platform/runtime/Text.h"

namespace platform::qt {

// Rounds to the nearest pixel, so at 15 twips a pixel 22 twips is 1.47, which gives 1 pixel;
// Twips(Px(t)) can differ from t, but Px(Twips(p)) is always p.
int Px(int twips) { return static_cast<int>(std::lround(twips / static_cast<double>(kTwipsPerPixel))); }
int Twips(int pixels) { return pixels * kTwipsPerPixel; }

// Red sits in bits 16 to 23 and blue in the low byte: 0xFF8000 gives (255, 128, 0).
QColor ToQColor(Color c) { return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

QString ToQString(std::string_view cp1252, bool lineBreaks) {
  std::string utf8 = ToUtf8(cp1252);
  QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  if (lineBreaks) {
    // CR LF goes first so that the pair becomes one break, not two, before lone CRs are turned
    // into LFs.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  }
  return text;
}

bool FromQString(const QString& text, std::string& cp1252) {
  try {
    QByteArray utf8 = text.toUtf8();
    // FromUtf8 throws Failure on a character the code page lacks; the throw comes before the
    // assignment, so `cp1252` keeps its old value on false.
    cp1252 = FromUtf8(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
    return true;
  } catch (const Failure&) {
    return false;
  }
}

namespace {

QString InstalledFace(const QStringList& candidates) {
  const QStringList installed = QFontDatabase::families();
  for (const QString& face : candidates) {
    if (installed.contains(face, Qt::CaseInsensitive)) return face;
  }
  // When no candidate is installed, the last, generic name is returned.
  return candidates.isEmpty() ? QString() : candidates.back();
}

QStringList CandidatesFor(const std::string& name) {
  std::string lower = LCase(name);
  // "MS Sans Serif" contains "serif" too; the "sans" test keeps it out of the serif list.
  if (lower.find("times") != std::string::npos || lower.find("serif") != std::string::npos) {
    if (lower.find("sans") == std::string::npos) {
      return {"Liberation Serif", "DejaVu Serif", "Serif"};
    }
  }
  if (lower.find("courier") != std::string::npos || lower.find("mono") != std::string::npos) {
    return {"Liberation Mono", "DejaVu Sans Mono", "Monospace"};
  }
  // "MS Sans Serif", "Arial", and any face this machine does not know.
  return {"Liberation Sans", "Arial", "DejaVu Sans", "Sans Serif"};
}

}  // namespace

QFont ToQFont(const Font& font) {
  QFont q(InstalledFace(CandidatesFor(font.name)));
  // Points at 96 dots an inch, as the layout's twips assume.
  q.setPixelSize(std::max(1, static_cast<int>(std::lround(font.size * 96.0 / 72.0))));
  q.setBold(font.bold);
  q.setItalic(font.italic);
  return q;
}

std::string IconName(QMessageBox::Icon icon) {
  switch (icon) {
    case QMessageBox::Critical: return "critical";
    case QMessageBox::Question: return "question";
    case QMessageBox::Warning: return "warning";
    case QMessageBox::Information: return "information";
    default: return "";
  }
}

}  // namespace platform::qt
