/*
 * Works on Windows-1252 texts byte by byte and converts them to and from UTF-8 and UTF-16.
 * LowerByte and UpperByte give the case mapping that SameText, UCase, LCase and case-blind InStr
 * share. The 1-based InStr, Mid, Left and Right raise Invalid procedure call on a bad start or
 * length. Bytes 0x80-0x9F go out through kHighControls and come back through ByteOfCodePoint.
 * FromUtf8 raises on what it cannot write, while AnsiOfUtf8 and Cp1252OfUtf16 put '?' in its
 * place.
 */
#include "platform/runtime/Text.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "platform/runtime/Failure.h"

namespace platform {
namespace {

// Code points of the bytes 0x80-0x9F. The five bytes the code page leaves
// unassigned map to the C1 control of the same number, as Windows' own
// conversion does, so that every byte survives a round trip.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

unsigned char LowerByte(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
  // Bytes 0xC0 to 0xDE, save 0xD7, sit 32 below their lower-case forms, so 0xC0 gives 0xE0; 0xDF
  // lies outside the range and is kept.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
  switch (c) {
    case 0x8A: return 0x9A;  // Š
    case 0x8C: return 0x9C;  // Œ
    case 0x8E: return 0x9E;  // Ž
    case 0x9F: return 0xFF;  // Ÿ
    default: return c;
  }
}

unsigned char UpperByte(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
  // Mirrors LowerByte: 0xE0 to 0xFE, save 0xF7, move 32 down, and 0xFF maps to 0x9F.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 32);
  switch (c) {
    case 0x9A: return 0x8A;
    case 0x9C: return 0x8C;
    case 0x9E: return 0x8E;
    case 0xFF: return 0x9F;
    default: return c;
  }
}

// Writes one to three bytes only, so it covers code points below 0x10000; for example, 0xE9 gives
// 0xC3 0xA9.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The description is the standard text of number 5 with the reason after a colon, and the source
// is the current application title.
[[noreturn]] void RaiseBadText(const std::string& why) {
  throw Failure(kInvalidProcedureCall, ApplicationTitle(),
                RuntimeErrorDescription(kInvalidProcedureCall) + ": " + why);
}

int ByteOfCodePoint(char32_t cp) {
  // ASCII and 0xA0-0xFF map to the byte of the same number. Anything else must be found by a
  // search of the 32 table entries, or it gets -1.
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (size_t i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] == cp) return static_cast<int>(0x80 + i);
  }
  return -1;
}

// The length of the well-formed UTF-8 character at `at`, with its code point
// in `cp`; 0 when the bytes there form none.
size_t DecodeUtf8(std::string_view utf8, size_t at, char32_t& cp) {
  const unsigned char c = static_cast<unsigned char>(utf8[at]);
  size_t extra;
  if (c < 0x80) { cp = c; extra = 0; }
  else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; extra = 1; }
  else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; extra = 2; }
  else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; extra = 3; }
  else return 0;
  // A character cut off by the end of the text is refused, so nothing is read past the end.
  if (at + extra >= utf8.size()) return 0;
  for (size_t k = 1; k <= extra; ++k) {
    const unsigned char cont = static_cast<unsigned char>(utf8[at + k]);
    if ((cont & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (cont & 0x3F);
  }
  static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
  // Overlong forms fail here: C0 80 decodes to 0 with one extra byte, which is below the 0x80
  // minimum. Surrogates and values beyond 0x10FFFF fail too.
  if (cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return extra + 1;
}

}  // namespace

std::string Trim(std::string_view text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

std::string UCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(UpperByte(static_cast<unsigned char>(c)));
  return out;
}

std::string LCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(LowerByte(static_cast<unsigned char>(c)));
  return out;
}

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (LowerByte(static_cast<unsigned char>(a[i])) != LowerByte(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

int32_t InStr(int32_t start, std::string_view text, std::string_view sought, Compare compare) {
  if (start < 1) RaiseRuntimeFailure(kInvalidProcedureCall);
  const size_t from = static_cast<size_t>(start) - 1;
  if (from > text.size()) return 0;
  // An empty sought text is found at start itself, even at one past the end; a start further out
  // already gave 0.
  if (sought.empty()) return start;
  if (sought.size() > text.size()) return 0;
  // For example, InStr(1, "abcabc", "ca", Binary) tries p = 0 and 1, then matches at p = 2 and
  // returns 3.
  for (size_t p = from; p + sought.size() <= text.size(); ++p) {
    std::string_view piece = text.substr(p, sought.size());
    if (compare == Compare::Binary ? piece == sought : SameText(piece, sought))
      return static_cast<int32_t>(p + 1);
  }
  return 0;
}

std::string Mid(std::string_view text, int32_t start, int32_t length) {
  if (start < 1) RaiseRuntimeFailure(kInvalidProcedureCall);
  const size_t from = static_cast<size_t>(start) - 1;
  if (from >= text.size()) return "";
  // A negative length takes the rest: Mid("hello", 2, 3) is "ell", and Mid("hello", 2, -1) is
  // "ello".
  if (length < 0) return std::string(text.substr(from));
  return std::string(text.substr(from, static_cast<size_t>(length)));
}

std::string Left(std::string_view text, int32_t length) {
  if (length < 0) RaiseRuntimeFailure(kInvalidProcedureCall);
  // substr clamps the length, so asking for more than the text holds returns all of it.
  return std::string(text.substr(0, static_cast<size_t>(length)));
}

std::string Right(std::string_view text, int32_t length) {
  if (length < 0) RaiseRuntimeFailure(kInvalidProcedureCall);
  size_t n = std::min(text.size(), static_cast<size_t>(length));
  // Right("hello", 2) takes n = 2 and starts at index 3, giving "lo".
  return std::string(text.substr(text.size() - n));
}

std::string ToUtf8(std::string_view cp1252) {
  std::string out;
  out.reserve(cp1252.size());
  for (char ch : cp1252) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out += ch;
    } else if (c < 0xA0) {
      // Bytes 0xA0-0xFF take the code point of their own number, so each becomes two UTF-8 bytes.
      AppendUtf8(out, kHighControls[c - 0x80]);
    } else {
      AppendUtf8(out, c);
    }
  }
  return out;
}

std::string FromUtf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    char32_t cp;
    const size_t length = DecodeUtf8(utf8, i, cp);
    // The first malformed sequence, or the first character outside the code page, raises Invalid
    // procedure call, and no text is returned.
    if (length == 0) RaiseBadText("the text is not well-formed UTF-8");
    int byte = ByteOfCodePoint(cp);
    if (byte < 0) {
      char name[16];
      std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(cp));
      RaiseBadText(std::string("the character ") + name +
                   " cannot be written in the Windows-1252 code page");
    }
    out += static_cast<char>(byte);
    i += length;
  }
  return out;
}

std::string AnsiOfUtf8(std::string_view utf8, bool* exact) {
  std::string out;
  out.reserve(utf8.size());
  bool whole = true;
  size_t i = 0;
  while (i < utf8.size()) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {  // the common case, without decoding
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    char32_t cp;
    const size_t length = DecodeUtf8(utf8, i, cp);
    // A malformed sequence and a character outside the code page each become one '?', and exact is
    // then set false.
    const int byte = length == 0 ? -1 : ByteOfCodePoint(cp);
    if (byte < 0) {
      out += '?';
      whole = false;
    } else {
      out += static_cast<char>(byte);
    }
    // Skipping one byte on a malformed sequence keeps the loop moving and gives each stray byte
    // its own '?'.
    i += length == 0 ? 1 : length;  // a stray byte stands for one character
  }
  if (exact != nullptr) *exact = whole;
  return out;
}

std::u16string Utf16OfCp1252(std::string_view cp1252) {
  std::u16string out;
  out.reserve(cp1252.size());
  for (char ch : cp1252) {
    unsigned char c = static_cast<unsigned char>(ch);
    // Each byte gives exactly one unit, so the result has the text's length.
    out += static_cast<char16_t>(c >= 0x80 && c < 0xA0 ? kHighControls[c - 0x80] : c);
  }
  return out;
}

std::string Cp1252OfUtf16(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (size_t i = 0; i < utf16.size(); ++i) {
    char16_t unit = utf16[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] <= 0xDFFF) {
      // A whole surrogate pair gives a single '?'. A lone surrogate is not in the code page
      // either, so it also becomes '?' below.
      ++i;  // a pair stands for one character outside the code page
      out += '?';
      continue;
    }
    int byte = ByteOfCodePoint(unit);
    out += byte < 0 ? '?' : static_cast<char>(byte);
  }
  return out;
}

}  // namespace platform
