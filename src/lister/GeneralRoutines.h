// Small general routines of the program: bit and object tests, conversions
// between texts and byte strings, formatting, backward search, file-name
// extensions and whole-file reading and writing. Positions count from 1.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "lister/Variant.h"

// The text followed by "\" unless "\" already ends it; "" gives "\".
std::string AddBackslash(std::string_view text);
// The text before its first NUL. A text without a NUL fails with
// 5 "Invalid procedure call or argument".
std::string TrimNul(std::string_view text);

// Bit `iBit` (0 to 30) of lValue. A negative bit is never set; 31 or more
// fails with 6 "Overflow".
bool BitIsSet(int32_t lValue, int16_t iBit);
// True when the value refers to an object.
bool IsSomething(const Variant& vValue);

// A byte string in the system's code page to Unicode text and back; a
// character the code page cannot hold becomes '?'.
std::u16string ToUnicode(std::string_view strText);
std::string FromUnicode(std::u16string_view strText);

// The two bytes of iValue exchanged, read as a signed 16-bit number.
int32_t SwapBytes(int16_t iValue);

// Formatting to a fixed width; a negative width fails with
// 5 "Invalid procedure call or argument", a width of 0 gives "".
std::string HexPad(int32_t lValue, int16_t iWidth);
std::string PadText(std::string_view strText, int16_t iWidth,
                    const Variant& vLeftAlign = Variant::LeftOut());  // left-aligned when left out
std::string PadNumber(int16_t iValue, int16_t iWidth,
                      const Variant& vLeftAlign = Variant::LeftOut());  // right-aligned when left out

// The last position at or before iStart where vSearch (read as text) stands
// whole in strText; 0 for none. iCompare 0: exact; 1: without regard to
// case; anything else fails with 5. A text longer than 32,767 characters
// fails with 6 "Overflow".
int16_t FindBackward(int16_t iStart, std::string_view strText, const Variant& vSearch,
                     int16_t iCompare);

// Position of the dot that starts the file name's extension; the length + 1
// when the last "\" comes after every dot; 0 when there is neither. A text
// longer than 32,766 characters fails with 6 "Overflow".
int16_t ExtensionStart(std::string_view strText);

// True when the file's length can be read (a folder is no file).
bool FileExists(std::string_view strPath);
// The file's whole text; on failure "" and vError receives the failure as an
// ErrorValue (number and description). On success vError is left alone.
std::string ReadTextFile(std::string_view strPath, Variant& vError);
// Creates or empties the file and writes the text, with no line end.
// Failures reach the caller.
void WriteTextFile(std::string_view strPath, std::string_view strText);
// Creates or empties the file and writes the text and CR LF. Failures go no
// further: the result is 0, or the number of the failure.
int32_t WriteLineToFile(std::string_view strPath, std::string_view strText);
