// Numbers: the one module that reads numbers out of texts and converts them
// to the program's integer sizes. Nobody converts numbers by hand elsewhere.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The decimal number a text begins with, blanks, tabs and line feeds
// disregarded (also between sign and digits), 0 when it begins with none.
// "50.4abc" gives 50.4, "  -3" gives -3, "2\n5" gives 25, "abc" gives 0.
double LeadingNumber(std::string_view text);

// A text read as a number, as a conversion of a text to a number does:
// blanks around it are allowed, the whole rest must be a decimal number
// (sign, digits, one '.', an exponent). Anything else fails with
// 13 "Type mismatch".
double NumberOfText(std::string_view text);

// To the nearest whole number, a half to the even neighbour; out of range
// fails with 6 "Overflow".
int16_t ToInt16(double value);
int32_t ToInt32(double value);

// Convenience: NumberOfText then ToInt16 / ToInt32.
int16_t Int16OfText(std::string_view text);
int32_t Int32OfText(std::string_view text);

// Decimal digits, a minus sign before a negative number, nothing else.
std::string DecimalText(int64_t value);

}  // namespace platform
