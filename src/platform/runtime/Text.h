// Texts of the program: byte strings in the Windows-1252 code page.
//
// Positions count from 1, as the program's own routines count them; 0 means
// "not found". Comparison without regard to case folds A-Z and the code
// page's accented letters (À-Þ to à-þ, Š/š, Œ/œ, Ž/ž, Ÿ/ÿ).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

enum class Compare { Binary = 0, Text = 1 };

// Removes blanks (32) at both ends; tabs and other characters stay.
std::string Trim(std::string_view text);
std::string UCase(std::string_view text);
std::string LCase(std::string_view text);

// True when both texts are equal without regard to case.
bool SameText(std::string_view a, std::string_view b);

// Position (from 1) of the first `sought` in `text` at or after `start`,
// 0 when there is none. An empty `sought` gives `start` when start <= len+1.
int32_t InStr(int32_t start, std::string_view text, std::string_view sought,
              Compare compare = Compare::Binary);
inline int32_t InStr(std::string_view text, std::string_view sought,
                     Compare compare = Compare::Binary) {
  return InStr(1, text, sought, compare);
}

// Characters from position `start` (from 1), at most `length` of them
// (all the rest when length < 0). A start beyond the end gives "".
// A start below 1 fails with 5 "Invalid procedure call or argument".
std::string Mid(std::string_view text, int32_t start, int32_t length = -1);
std::string Left(std::string_view text, int32_t length);
std::string Right(std::string_view text, int32_t length);

// Windows-1252 <-> UTF-8 at the host border. FromUtf8 fails with
// 5 "Invalid procedure call or argument" for a character the code page
// cannot hold (the description names it) and for malformed UTF-8.
std::string ToUtf8(std::string_view cp1252);
std::string FromUtf8(std::string_view utf8);
// UTF-8 as the system's 8-bit (ANSI) interfaces give it: never fails; '?'
// for each character the code page cannot hold and for each byte that
// begins no well-formed UTF-8 character. `exact`, when given, tells whether
// nothing was replaced.
std::string AnsiOfUtf8(std::string_view utf8, bool* exact = nullptr);

// Windows-1252 <-> UTF-16, as the system's 8-bit interfaces convert: a
// character the code page cannot hold (and a lone surrogate) becomes '?'.
std::u16string Utf16OfCp1252(std::string_view cp1252);
std::string Cp1252OfUtf16(std::u16string_view utf16);

}  // namespace platform
