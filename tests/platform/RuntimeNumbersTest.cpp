/*
 * Checks the runtime's number conversions, mostly against tables of inputs. LeadingNumber reads as
 * much of a number as the text begins with and gives 0 when there is none. NumberOfText needs the
 * whole text to be a number, or it raises a failure. ToInt16 and ToInt32 round half to even and
 * raise kOverflow outside their range, and the *OfText forms apply the same rounding to text.
 * DecimalText prints integers.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/runtime/Failure.h"
#include "platform/runtime/Numbers.h"
#include "support/Failures.h"

using namespace platform;

TEST(RuntimeNumbers, LeadingNumberReadsWhatTheTextBeginsWith) {
  // The rows show how LeadingNumber reads. Spaces, tabs and line feeds inside the number are
  // skipped: "- 3 5" reads as -35 and "\n2\n5" as 25. A carriage return ends the number, so "1\r2"
  // reads as 1. "d" works as an exponent marker like "e", so "3d2" reads as 300. A comma or a
  // second point also ends the number, so "12,5" reads as 12 and "1.2.3" as 1.2.
  const std::pair<const char*, double> table[] = {
      {"50.4abc", 50.4}, {"  -3", -3},     {"abc", 0},      {"", 0},
      {"\t7 x", 7},      {"- 3 5", -35},   {"1 000", 1000}, {".5", 0.5},
      {"1e3x", 1000},    {"2E", 2},        {"-", 0},        {"12,5", 12},
      {"+4", 4},         {"1.2.3", 1.2},   {"3d2", 300},    {"\n2\n5", 25},
      {"1\r2", 1},
  };
  // Streaming the text into the expectation names the row that failed.
  for (const auto& [text, expected] : table) EXPECT_DOUBLE_EQ(LeadingNumber(text), expected) << text;
}

TEST(RuntimeNumbers, NumberOfTextNeedsTheWholeTextToBeANumber) {
  EXPECT_DOUBLE_EQ(NumberOfText(" 12.5 "), 12.5);
  EXPECT_DOUBLE_EQ(NumberOfText("-1e2"), -100);
  EXPECT_DOUBLE_EQ(NumberOfText("+.5"), 0.5);
  // Unlike LeadingNumber, a leading tab ("\t5") or an inner blank ("1 2") is a type mismatch here,
  // while outer spaces are accepted.
  const char* mismatches[] = {"", "   ", "12a", "1.2.3", ".", "-", "1e", "\t5", "1 2"};
  for (const char* text : mismatches)
    EXPECT_EQ(FailureNumber([&] { NumberOfText(text); }), kTypeMismatch) << text;
  // A value too large for a double is reported as an overflow, not as a mismatch.
  EXPECT_EQ(FailureNumber([] { NumberOfText("1e999"); }), kOverflow);
}

TEST(RuntimeNumbers, RoundingGoesHalfToEven) {
  // Ties go to the even neighbour, so 2.5 gives 2 and -2.5 gives -2. This is why -32768.5 still
  // fits an Int16: it rounds to -32768.
  const std::pair<double, int> table[] = {
      {0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2}, {2.4999, 2}, {2.5001, 3},
      {32767.4, 32767}, {-32768.5, -32768}};
  for (const auto& [value, expected] : table) {
    EXPECT_EQ(ToInt16(value), expected) << value;
    EXPECT_EQ(ToInt32(value), expected) << value;
  }
  EXPECT_EQ(ToInt32(2147483647.4), 2147483647);
  // The minimum is written as -2147483647 - 1 because the literal 2147483648 does not fit in an
  // int.
  EXPECT_EQ(ToInt32(-2147483648.5), -2147483647 - 1);
}

TEST(RuntimeNumbers, OutOfRangeIsAnOverflow) {
  // 32767.5 fails because half-to-even rounds it up to 32768, while -32768.6 fails because it
  // rounds to -32769.
  const double int16Overflows[] = {32767.5, 32768, -32768.6, -40000};
  for (double value : int16Overflows)
    EXPECT_EQ(FailureNumber([&] { ToInt16(value); }), kOverflow) << value;
  const double int32Overflows[] = {2147483647.5, -2147483649.0, 1e300};
  for (double value : int32Overflows)
    EXPECT_EQ(FailureNumber([&] { ToInt32(value); }), kOverflow) << value;
  EXPECT_EQ(FailureNumber([] { Int16OfText("40000"); }), kOverflow);
  // The text is read as a number first and then rounded, so " 2.5 " gives 2.
  EXPECT_EQ(Int16OfText(" 2.5 "), 2);
  EXPECT_EQ(Int32OfText("-70000"), -70000);
}

TEST(RuntimeNumbers, DecimalText) {
  EXPECT_EQ(DecimalText(0), "0");
  EXPECT_EQ(DecimalText(-42), "-42");
  // 9007199254740993 is 2^53 + 1, which a double cannot hold exactly. The expected text therefore
  // holds only if the value never passes through a double.
  EXPECT_EQ(DecimalText(9007199254740993), "9007199254740993");
}
