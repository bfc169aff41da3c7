// The two text routines of the [Batches] reader. Positions are the program's
// signed 16-bit ones, so a line longer than 32,767 characters cannot be
// examined; it fails with the runtime's overflow, as any such count would.
#include <string>

#include "batches/BatchRunner.h"
#include "platform/runtime/Failure.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/Text.h"

int16_t FindCommas(const std::string& strLine, int16_t& iFirstComma, int16_t& iSecondComma) {
  iFirstComma = 0;
  iSecondComma = 0;
  const int16_t length = platform::ToInt16(static_cast<double>(strLine.size()));
  int16_t count = 0;
  for (int32_t i = 1; i <= length; ++i) {
    if (strLine[static_cast<size_t>(i - 1)] != ',') continue;
    ++count;
    if (count == 1) iFirstComma = static_cast<int16_t>(i);
    if (count == 2) iSecondComma = static_cast<int16_t>(i);
  }
  return count;
}

std::string MidText(const std::string& strText, int16_t iStart, int16_t iEnd) {
  const int32_t length = static_cast<int32_t>(iEnd) - iStart + 1;
  if (length <= 0) return std::string();
  return platform::Mid(strText, iStart, length);
}
