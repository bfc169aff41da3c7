/*
 * Reads numbers out of texts and rounds them to the program's integer sizes. LeadingNumber
 * collects whatever number a text begins with, and NumberOfText demands that the whole trimmed
 * text be one. Both pass their characters to ConvertCollected, which converts in the C locale and
 * raises Overflow on an infinite result. ToInt16 and ToInt32 round a half to the even neighbour
 * before they check the range, and the OfText helpers chain the two steps.
 */
#include "platform/runtime/Numbers.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <stdlib.h>
#include <string>

#include "platform/runtime/Failure.h"

namespace platform {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// What the leading number passes over wherever it stands.
bool IsPassedOver(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Converts the collected characters (sign, digits, '.', 'E', exponent) with
// strtod in the C locale, so that a user's locale (set by the window system)
// never changes the decimal point; a result out of range is an overflow.
double ConvertCollected(const std::string& collected) {
  if (collected.empty()) return 0.0;
  // Created once, on the first call, and kept for the process; strtod_l then reads '.' as the
  // point whatever locale is active.
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  double value = strtod_l(collected.c_str(), nullptr, cLocale);
  // Only an infinite result raises; a value too small to hold, such as 1e-400, comes back at or
  // near zero and is returned.
  if (std::isinf(value)) RaiseRuntimeFailure(kOverflow);
  return value;
}

template <typename Int>
Int RoundChecked(double value) {
  if (std::isnan(value)) RaiseRuntimeFailure(kOverflow);
  double whole = std::floor(value);
  double fraction = value - whole;
  // Half to even: 2.5 has floor 2 and fraction 0.5 with an even floor, so it stays 2; 3.5 goes to
  // 4; -2.5 has floor -3 and fmod -1, so it becomes -2.
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
  // The range is checked after rounding, so 32767.5 rounds to 32768 and overflows an int16_t; an
  // infinite value also fails here.
  if (whole < static_cast<double>(std::numeric_limits<Int>::min()) ||
      whole > static_cast<double>(std::numeric_limits<Int>::max()))
    RaiseRuntimeFailure(kOverflow);
  return static_cast<Int>(whole);
}

}  // namespace

double LeadingNumber(std::string_view text) {
  // Blanks, tabs and line feeds anywhere are passed over, also between sign
  // and digits; the number ends at the first character that cannot continue
  // it.
  std::string collected;
  size_t i = 0;
  auto skip = [&] {
    while (i < text.size() && IsPassedOver(text[i])) ++i;
  };
  skip();
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    collected += text[i++];
    skip();
  }
  bool digits = false;
  while (i < text.size() && IsDigit(text[i])) {
    collected += text[i++];
    digits = true;
    skip();
  }
  if (i < text.size() && text[i] == '.') {
    collected += text[i++];
    skip();
    while (i < text.size() && IsDigit(text[i])) {
      collected += text[i++];
      digits = true;
      skip();
    }
  }
  if (!digits) return 0.0;
  // A 'D' exponent is rewritten as 'e' for strtod. An exponent marker with no digits after it, as
  // in "1e", is dropped, and the number ends before it.
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    size_t j = i + 1;
    std::string exponent = "e";
    while (j < text.size() && IsPassedOver(text[j])) ++j;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponent += text[j++];
    while (j < text.size() && IsPassedOver(text[j])) ++j;
    bool expDigits = false;
    while (j < text.size() && IsDigit(text[j])) {
      exponent += text[j++];
      expDigits = true;
      while (j < text.size() && IsPassedOver(text[j])) ++j;
    }
    if (expDigits) collected += exponent;
  }
  return ConvertCollected(collected);
}

double NumberOfText(std::string_view text) {
  // Only spaces are trimmed, so a tab or line feed around the number fails. An empty or all-space
  // text fails with Type mismatch.
  size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) RaiseRuntimeFailure(kTypeMismatch);
  size_t last = text.find_last_not_of(' ');
  std::string_view body = text.substr(first, last - first + 1);

  size_t i = 0;
  if (body[i] == '+' || body[i] == '-') ++i;
  bool digits = false;
  while (i < body.size() && IsDigit(body[i])) { ++i; digits = true; }
  if (i < body.size() && body[i] == '.') {
    ++i;
    while (i < body.size() && IsDigit(body[i])) { ++i; digits = true; }
  }
  if (!digits) RaiseRuntimeFailure(kTypeMismatch);
  // Unlike LeadingNumber, only 'E' or 'e' marks an exponent, and it needs at least one digit.
  if (i < body.size() && (body[i] == 'E' || body[i] == 'e')) {
    ++i;
    if (i < body.size() && (body[i] == '+' || body[i] == '-')) ++i;
    bool expDigits = false;
    while (i < body.size() && IsDigit(body[i])) { ++i; expDigits = true; }
    if (!expDigits) RaiseRuntimeFailure(kTypeMismatch);
  }
  // Anything left over fails, so "1.2.3" stops at its second '.' and is a type mismatch.
  if (i != body.size()) RaiseRuntimeFailure(kTypeMismatch);
  return ConvertCollected(std::string(body));
}

int16_t ToInt16(double value) { return RoundChecked<int16_t>(value); }
int32_t ToInt32(double value) { return RoundChecked<int32_t>(value); }

int16_t Int16OfText(std::string_view text) { return ToInt16(NumberOfText(text)); }
int32_t Int32OfText(std::string_view text) { return ToInt32(NumberOfText(text)); }

std::string DecimalText(int64_t value) { return std::to_string(value); }

}  // namespace platform
