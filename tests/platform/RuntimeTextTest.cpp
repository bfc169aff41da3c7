/*
 * Checks the runtime's text helpers: trimming, case folding and case-blind comparison of ASCII and
 * code-page letters, and the one-based InStr, Mid, Left and Right. It also checks conversion
 * between the single-byte code page and UTF-8 or UTF-16. Failures are checked either by their
 * number through FailureNumber or by catching a Failure and reading its Number, Description,
 * Source and what(). The last test ties the standard error numbers to their descriptions and
 * checks that RaiseRuntimeFailure carries the given source.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/runtime/Failure.h"
#include "platform/runtime/Text.h"
#include "support/Failures.h"

using namespace platform;

// Only spaces are removed. Tabs and carriage returns stay, so "\t a \t" comes back unchanged and
// "a\r " keeps its "\r".
TEST(RuntimeText, TrimRemovesBlanksOnly) {
  EXPECT_EQ(Trim("  a b  "), "a b");
  EXPECT_EQ(Trim("\t a \t"), "\t a \t");
  EXPECT_EQ(Trim("a\r "), "a\r");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(Trim(""), "");
}

TEST(RuntimeText, CaseFoldsAsciiAndCodePageLetters) {
  // À..Þ <-> à..þ except × and ÷; Š Œ Ž Ÿ pair with š œ ž ÿ; ß and µ stay.
  EXPECT_EQ(UCase("abc\xE0\xE9\xFE\x9A\x9C\x9E\xFF\xF7\xDF\xB5"),
            "ABC\xC0\xC9\xDE\x8A\x8C\x8E\x9F\xF7\xDF\xB5");
  EXPECT_EQ(LCase("XYZ\xC0\xC9\xDE\x8A\x8C\x8E\x9F\xD7"), "xyz\xE0\xE9\xFE\x9A\x9C\x9E\xFF\xD7");
  // SameText compares after folding case, so paths that differ only in letter case match. Texts of
  // different lengths never match.
  EXPECT_TRUE(SameText("C:\\Velmora\\\xC9t\xE9", "c:\\VELMORA\\\xE9T\xC9"));
  EXPECT_FALSE(SameText("\xD7", "\xF7"));
  EXPECT_FALSE(SameText("ab", "abc"));
}

TEST(RuntimeText, InStrCountsFromOneAndHonoursCompare) {
  EXPECT_EQ(InStr("abcabc", "c"), 3);
  EXPECT_EQ(InStr(4, "abcabc", "c"), 6);
  EXPECT_EQ(InStr("abc", "C"), 0);
  EXPECT_EQ(InStr("abc", "C", Compare::Text), 3);
  // An empty search text is found at the start position for as long as that position is at most
  // the length plus one. On "abc", start 4 gives 4 and start 5 gives 0.
  EXPECT_EQ(InStr(2, "abc", ""), 2);
  EXPECT_EQ(InStr(4, "abc", ""), 4);
  EXPECT_EQ(InStr(5, "abc", ""), 0);
  // Positions count from 1, so a start of 0 is an invalid procedure call rather than a miss.
  EXPECT_EQ(FailureNumber([] { InStr(0, "abc", "a"); }), kInvalidProcedureCall);
}

TEST(RuntimeText, MidLeftRight) {
  EXPECT_EQ(Mid("abcdef", 3), "cdef");
  EXPECT_EQ(Mid("abcdef", 3, 2), "cd");
  // A start past the end gives an empty text, and Left and Right clip to the length. A start of 0
  // or a negative length is refused.
  EXPECT_EQ(Mid("abc", 9, 2), "");
  EXPECT_EQ(Left("abc", 5), "abc");
  EXPECT_EQ(Right("abc", 2), "bc");
  EXPECT_EQ(Right("abc", 7), "abc");
  EXPECT_EQ(FailureNumber([] { Mid("abc", 0); }), kInvalidProcedureCall);
  EXPECT_EQ(FailureNumber([] { Left("abc", -1); }), kInvalidProcedureCall);
}

TEST(RuntimeText, EveryCodePageByteSurvivesTheHostBorder) {
  std::string all;
  // Byte 0 is left out. Each of the other 255 bytes must come back unchanged after a round trip
  // through UTF-8.
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(FromUtf8(ToUtf8(all)), all);
  EXPECT_EQ(ToUtf8("\x80\xE9\x9F"), "\xE2\x82\xAC\xC3\xA9\xC5\xB8");  // € é Ÿ
}

TEST(RuntimeText, FromUtf8NamesACharacterOutsideTheCodePage) {
  try {
    FromUtf8("a\xE4\xB8\xAD");  // U+4E2D
    FAIL() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.Number(), kInvalidProcedureCall);
    // The description must name the character in U+ form, so the user can tell which character the
    // code page lacks.
    EXPECT_NE(failure.Description().find("U+4E2D"), std::string::npos) << failure.Description();
  }
}

TEST(RuntimeText, FromUtf8RefusesMalformedInput) {
  // Each of these texts is malformed UTF-8, so each must raise an invalid procedure call instead
  // of being passed through.
  const char* malformed[] = {"\xC3", "\xC0\x80", "\xED\xA0\x80", "\xFF", "a\xE2\x82"};
  for (const char* text : malformed) {
    EXPECT_EQ(FailureNumber([&] { FromUtf8(text); }), kInvalidProcedureCall) << text;
  }
}

TEST(RuntimeText, Utf16ConversionMarksWhatTheCodePageCannotHold) {
  EXPECT_EQ(Utf16OfCp1252("A\x80\xE9"), u"A\u20AC\u00E9");
  // Each character the code page cannot hold becomes one '?'. The last character takes two UTF-16
  // units but still yields a single '?'.
  EXPECT_EQ(Cp1252OfUtf16(u"A\u20AC\u00E9\u4E2D\U0001F600"), "A\x80\xE9??");
}

TEST(RuntimeFailure, StandardDescriptions) {
  const std::pair<int, const char*> table[] = {
      {5, "Invalid procedure call or argument"}, {6, "Overflow"}, {13, "Type mismatch"},
      {53, "File not found"}, {75, "Path/File access error"}, {76, "Path not found"},
      {9999, "Application-defined or object-defined error"}};
  // Any number without a standard text, such as 9999, gets the generic application-defined
  // description.
  for (const auto& [number, text] : table) EXPECT_EQ(RuntimeErrorDescription(number), text);

  try {
    RaiseRuntimeFailure(kPathNotFound, "Setup");
    FAIL() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.Number(), 76);
    EXPECT_EQ(failure.Source(), "Setup");
    // what() carries the standard description, and Source carries the name given to
    // RaiseRuntimeFailure.
    EXPECT_STREQ(failure.what(), "Path not found");
  }
}
