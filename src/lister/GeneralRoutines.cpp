/*
 * Text, number and file helpers that work in 1-based positions and 16-bit widths. The file
 * routines differ on failure: FileExists gives false, ReadTextFile fills vError, WriteLineToFile
 * returns the error number, and WriteTextFile lets the failure through.
 */
#include "lister/GeneralRoutines.h"

#include <cmath>
#include <cstdio>

#include "platform/files/FileIO.h"
#include "platform/runtime/Failure.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/Text.h"

namespace {

// Texts whose length the routines hold in a signed 16-bit number.
int16_t Length16(std::string_view text) { return platform::ToInt16(static_cast<double>(text.size())); }

// A width of zero is allowed and gives the empty text; a negative width raises.
void CheckWidth(int16_t width) {
  if (width < 0) platform::RaiseRuntimeFailure(platform::kInvalidProcedureCall);
}

// Pads the text, then keeps `width` characters from the chosen end: "abcdef" at width 3 gives
// "abc" left aligned and "def" right aligned.
std::string Place(std::string_view text, int16_t width, bool leftAlign) {
  CheckWidth(width);
  const std::string blanks(static_cast<size_t>(width), ' ');
  if (leftAlign) return platform::Left(std::string(text) + blanks, width);
  return platform::Right(blanks + std::string(text), width);
}

}  // namespace

std::string AddBackslash(std::string_view text) {
  if (!text.empty() && text.back() == '\\') return std::string(text);
  return std::string(text) + "\\";
}

std::string TrimNul(std::string_view text) {
  size_t nul = text.find('\0');
  // A text with no NUL raises.
  if (nul == std::string_view::npos) platform::RaiseRuntimeFailure(platform::kInvalidProcedureCall);
  return std::string(text.substr(0, nul));
}

bool BitIsSet(int32_t lValue, int16_t iBit) {
  const int32_t mask = platform::ToInt32(std::pow(2.0, iBit));
  return (lValue & mask) != 0;
}

bool IsSomething(const Variant& vValue) { return vValue.IsObject() && vValue.Object() != nullptr; }

std::u16string ToUnicode(std::string_view strText) { return platform::Utf16OfCp1252(strText); }

std::string FromUnicode(std::u16string_view strText) { return platform::Cp1252OfUtf16(strText); }

int32_t SwapBytes(int16_t iValue) {
  const uint16_t bits = static_cast<uint16_t>(iValue);
  const uint16_t swapped = static_cast<uint16_t>((bits << 8) | (bits >> 8));
  // The result is sign-extended through int16: 0x00FF swaps to 0xFF00 and returns -256.
  return static_cast<int16_t>(swapped);
}

std::string HexPad(int32_t lValue, int16_t iWidth) {
  CheckWidth(iWidth);
  char digits[16];
  // Formatted as unsigned, so -1 gives FFFFFFFF; 255 at width 4 gives 00FF, and 0x12345 at width 4
  // gives 2345.
  std::snprintf(digits, sizeof digits, "%X", static_cast<uint32_t>(lValue));
  return platform::Right(std::string(static_cast<size_t>(iWidth), '0') + digits, iWidth);
}

std::string PadText(std::string_view strText, int16_t iWidth, const Variant& vLeftAlign) {
  const bool leftAlign = vLeftAlign.IsMissing() ? true : vLeftAlign.AsBool();
  return Place(strText, iWidth, leftAlign);
}

// Numbers default to right alignment, and text to left.
std::string PadNumber(int16_t iValue, int16_t iWidth, const Variant& vLeftAlign) {
  const bool leftAlign = vLeftAlign.IsMissing() ? false : vLeftAlign.AsBool();
  return Place(platform::DecimalText(iValue), iWidth, leftAlign);
}

int16_t FindBackward(int16_t iStart, std::string_view strText, const Variant& vSearch,
                     int16_t iCompare) {
  Length16(strText);
  const std::string sought = vSearch.AsText();
  if (iCompare != 0 && iCompare != 1) platform::RaiseRuntimeFailure(platform::kInvalidProcedureCall);
  if (sought.empty()) return iStart >= 1 ? iStart : 0;  // "" stands at the first place tried
  // Scans 1-based places from iStart down and skips places too near the end to hold the sought
  // text: "a.b.c" searched for "." from 5 returns 4.
  for (int32_t p = iStart; p >= 1; --p) {
    const size_t from = static_cast<size_t>(p) - 1;
    if (from > strText.size() || strText.size() - from < sought.size()) continue;
    std::string_view piece = strText.substr(from, sought.size());
    if (iCompare == 0 ? piece == sought : platform::SameText(piece, sought))
      return static_cast<int16_t>(p);
  }
  return 0;
}

int16_t ExtensionStart(std::string_view strText) {
  // The scan starts one past the end, a position that must fit 16 bits.
  const int16_t onePast = platform::ToInt16(static_cast<double>(strText.size()) + 1.0);
  // The scan stops at the last backslash: "C:\a.cfg" gives 5, "C:\x.d\f" gives 9 (one past the
  // end), and "name" gives 0.
  for (int32_t p = onePast - 1; p >= 1; --p) {
    const char c = strText[static_cast<size_t>(p) - 1];
    if (c == '.') return static_cast<int16_t>(p);
    if (c == '\\') return onePast;
  }
  return 0;
}

bool FileExists(std::string_view strPath) {
  try {
    // Any failure of the length query counts as absent.
    platform::FileLength(strPath);
    return true;
  } catch (const platform::Failure&) {
    return false;
  }
}

std::string ReadTextFile(std::string_view strPath, Variant& vError) {
  try {
    return platform::ReadWholeFile(strPath);
  } catch (const platform::Failure& failure) {
    // vError is set only on failure, so an empty return alone does not tell an empty file from a
    // failed read.
    vError = ErrorValue{failure.Number(), failure.Description()};
    return "";
  }
}

void WriteTextFile(std::string_view strPath, std::string_view strText) {
  platform::WriteWholeFile(strPath, strText);
}

int32_t WriteLineToFile(std::string_view strPath, std::string_view strText) {
  try {
    // Adds CRLF to the text; returns 0 when written, else the failure's number.
    platform::WriteWholeFile(strPath, std::string(strText) + "\r\n");
    return 0;
  } catch (const platform::Failure& failure) {
    return failure.Number();
  }
}
