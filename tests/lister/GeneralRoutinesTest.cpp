/*
 * Tests the standalone helper routines for paths, bits, padding, searching, text conversion and
 * file I/O. Most cases are tables of input and expected output, and each routine's edge cases are
 * spelled out. Failures are checked through `FailureNumber`, which runs an action and gives the
 * failure number it raised. The file tests build their drives with a `TestMachine`.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>

#include "lister/GeneralRoutines.h"
#include "platform/files/FileIO.h"
#include "platform/runtime/Failure.h"
#include "support/Failures.h"
#include "support/TestMachine.h"

TEST(GeneralRoutines, AddBackslashAndTrimNul) {
  // A backslash is added unless the text already ends with one; a forward slash does not count, so
  // "C:/Site/" still gets one.
  EXPECT_EQ(AddBackslash(""), "\\");
  EXPECT_EQ(AddBackslash("C:\\"), "C:\\");
  EXPECT_EQ(AddBackslash("C:\\Site"), "C:\\Site\\");
  EXPECT_EQ(AddBackslash("C:/Site/"), "C:/Site/\\");
  // The text is cut at the first NUL, so one at the very start gives an empty result; text with no
  // NUL at all fails.
  EXPECT_EQ(TrimNul(std::string("abc\0def\0", 8)), "abc");
  EXPECT_EQ(TrimNul(std::string("\0abc", 4)), "");
  EXPECT_EQ(FailureNumber([] { TrimNul("abc"); }), platform::kInvalidProcedureCall);
}

TEST(GeneralRoutines, BitIsSet) {
  EXPECT_TRUE(BitIsSet(7, 0));
  EXPECT_FALSE(BitIsSet(6, 0));
  EXPECT_TRUE(BitIsSet(1 << 30, 30));
  // Negative bit numbers answer false; bits 0 to 30 are answered, and bit 31 fails with an
  // overflow instead.
  EXPECT_FALSE(BitIsSet(-1, -1));
  EXPECT_FALSE(BitIsSet(-1, -2));
  EXPECT_TRUE(BitIsSet(-1, 29));
  EXPECT_EQ(FailureNumber([] { BitIsSet(-1, 31); }), platform::kOverflow);
}

TEST(GeneralRoutines, IsSomethingOnlyForAReferenceToAnObject) {
  // Only a variant holding a non-null object reference counts; a null reference, text, a number
  // and an empty variant do not.
  EXPECT_TRUE(IsSomething(Variant(std::make_shared<int>(1))));
  EXPECT_FALSE(IsSomething(Variant(ObjectRef())));
  EXPECT_FALSE(IsSomething(Variant("text")));
  EXPECT_FALSE(IsSomething(Variant(42)));
  EXPECT_FALSE(IsSomething(Variant()));
}

TEST(GeneralRoutines, ToUnicodeAndBack) {
  // Bytes are converted through a narrow code page: 0xE9 becomes U+00E9 and 0x80 becomes U+20AC.
  // Going back, a character with no byte in that code page becomes "?".
  EXPECT_EQ(ToUnicode("Caf\xE9 \x80"), u"Caf\u00E9 \u20AC");
  EXPECT_EQ(FromUnicode(u"Caf\u00E9 \u20AC"), "Caf\xE9 \x80");
  EXPECT_EQ(FromUnicode(u"\u4E2D"), "?");
}

TEST(GeneralRoutines, SwapBytes) {
  const std::pair<int16_t, int32_t> table[] = {
      {0x1234, 0x3412}, {0x1280, -32750}, {-256, 255}, {0, 0}, {0x7FFF, -129}};
  for (const auto& [value, expected] : table) EXPECT_EQ(SwapBytes(value), expected) << value;
}

TEST(GeneralRoutines, HexPad) {
  const std::tuple<int32_t, int16_t, const char*> table[] = {
      {255, 4, "00FF"}, {-1, 4, "FFFF"}, {0x123, 2, "23"}, {0, 3, "000"},
      {-1, 10, "00FFFFFFFF"}, {255, 0, ""}};
  for (const auto& [value, width, expected] : table) EXPECT_EQ(HexPad(value, width), expected);
  EXPECT_EQ(FailureNumber([] { HexPad(1, -1); }), platform::kInvalidProcedureCall);
}

TEST(GeneralRoutines, PadTextAndPadNumber) {
  // When the flag is true (the default for `PadText`), the text is left-aligned and its left end
  // is kept on truncation; when false, it is right-aligned and its right end is kept.
  EXPECT_EQ(PadText("ab", 4), "ab  ");
  EXPECT_EQ(PadText("ab", 4, false), "  ab");
  EXPECT_EQ(PadText("abcdef", 3), "abc");
  EXPECT_EQ(PadText("abcdef", 3, false), "def");
  EXPECT_EQ(PadText("", 3), "   ");
  EXPECT_EQ(PadText("", 3, false), "   ");
  EXPECT_EQ(PadText("ab", 0), "");
  // `PadNumber` defaults to right alignment, so 987 at width 2 keeps "87" and -5 at width 1 loses
  // its sign.
  EXPECT_EQ(PadNumber(42, 5), "   42");
  EXPECT_EQ(PadNumber(-7, 3), " -7");
  EXPECT_EQ(PadNumber(987, 2), "87");
  EXPECT_EQ(PadNumber(987, 2, true), "98");
  EXPECT_EQ(PadNumber(-5, 1), "5");
  // The text "True" is read as the boolean true and left-aligns the number, while "maybe" cannot
  // be read as one and fails with a type mismatch.
  EXPECT_EQ(PadNumber(3, 3, "True"), "3  ");
  EXPECT_EQ(FailureNumber([] { PadText("a", -1); }), platform::kInvalidProcedureCall);
  EXPECT_EQ(FailureNumber([] { PadNumber(1, -2); }), platform::kInvalidProcedureCall);
  EXPECT_EQ(FailureNumber([] { PadText("a", 2, "maybe"); }), platform::kTypeMismatch);
}

TEST(GeneralRoutines, FindBackward) {
  // Gives the 1-based position of the last match found searching back from `start`, or 0 if none:
  // from 10 the second "abc" at 4 is found, from 3 only the first.
  EXPECT_EQ(FindBackward(10, "abcabc", "abc", 0), 4);
  EXPECT_EQ(FindBackward(3, "abcabc", "abc", 0), 1);
  // Mode 0 matches case exactly and mode 1 ignores case; any other mode fails.
  EXPECT_EQ(FindBackward(6, "xxabc", "ABC", 0), 0);
  EXPECT_EQ(FindBackward(6, "xxabc", "ABC", 1), 3);
  EXPECT_EQ(FindBackward(5, "abcab", "abc", 0), 1);  // "ab" at the end is cut short
  // An empty search gives `start` back, even past the end of the text, and a negative start gives
  // 0.
  EXPECT_EQ(FindBackward(7, "abc", "", 0), 7);
  EXPECT_EQ(FindBackward(0, "abc", "", 0), 0);
  EXPECT_EQ(FindBackward(-3, "abc", "a", 0), 0);
  EXPECT_EQ(FindBackward(9, "a1b1", 1, 0), 4);  // the search value is read as text
  EXPECT_EQ(FailureNumber([] { FindBackward(1, "a", "a", 2); }), platform::kInvalidProcedureCall);
  // The positions are 16-bit: 32767 characters still work, while 32768 fail with an overflow.
  EXPECT_EQ(FailureNumber([] { FindBackward(1, std::string(32768, 'a'), "a", 0); }),
            platform::kOverflow);
  EXPECT_EQ(FindBackward(32767, std::string(32767, 'a'), "a", 0), 32767);
}

TEST(GeneralRoutines, ExtensionStart) {
  // Gives the 1-based position of the last dot, or length + 1 when a backslash comes after it or
  // the text ends in a backslash, as in "C:\Site\" (8 characters, result 9); text with neither
  // gives 0.
  const std::pair<const char*, int16_t> table[] = {
      {"page.htm", 5},       {"a.b.c", 4},        {"C:\\v1.0\\readme", 15},
      {"readme", 0},         {"name.", 5},        {"", 0},
      {"C:\\Site\\", 9},
  };
  for (const auto& [text, expected] : table) EXPECT_EQ(ExtensionStart(text), expected) << text;
  // A 16-bit result: 32766 characters work, while 32767 fail with an overflow.
  EXPECT_EQ(ExtensionStart(std::string(32766, 'a')), 0);
  EXPECT_EQ(FailureNumber([] { ExtensionStart(std::string(32767, 'a')); }), platform::kOverflow);
}

TEST(GeneralRoutines, FileExists) {
  TestMachine machine;
  platform::WriteWholeFile("C:\\there.txt", "");
  // File names are matched without regard to case.
  EXPECT_TRUE(FileExists("C:\\THERE.txt"));
  EXPECT_FALSE(FileExists("C:\\missing.txt"));
  EXPECT_FALSE(FileExists("C:\\NoFolder\\missing.txt"));
  EXPECT_FALSE(FileExists("C:\\WINNT"));
  // A drive letter the machine lacks answers false rather than failing.
  EXPECT_FALSE(FileExists("Q:\\x.txt"));
}

TEST(GeneralRoutines, ReadTextFileHandsFailuresBackThroughTheVariant) {
  TestMachine machine;
  platform::WriteWholeFile("C:\\t.txt", "line\r\n\xE9");
  Variant error("untouched");
  // The contents come back byte for byte, with CRLF and the high byte kept, and success leaves the
  // error variant untouched.
  EXPECT_EQ(ReadTextFile("C:\\t.txt", error), "line\r\n\xE9");
  EXPECT_EQ(error.AsText(), "untouched");

  EXPECT_EQ(ReadTextFile("C:\\missing.txt", error), "");
  ASSERT_TRUE(error.IsError());
  // A read failure gives an empty result and places the failure's number and text in the variant
  // instead of raising it.
  EXPECT_EQ(error.Error()->number, platform::kFileNotFound);
  EXPECT_EQ(error.Error()->description, "File not found");
}

TEST(GeneralRoutines, WriteTextFileAndWriteLineToFile) {
  TestMachine machine;
  // Each write replaces the whole file, so writing "" leaves it empty.
  WriteTextFile("C:\\w.txt", "some text");
  EXPECT_EQ(platform::ReadWholeFile("C:\\w.txt"), "some text");
  WriteTextFile("C:\\w.txt", "");
  EXPECT_EQ(platform::FileLength("C:\\w.txt"), 0);
  EXPECT_EQ(FailureNumber([] { WriteTextFile("C:\\NoFolder\\w.txt", "x"); }), platform::kPathNotFound);

  // Writes the text followed by CRLF, replacing what was there, and returns 0. A failure is given
  // back as its error number instead of being raised.
  EXPECT_EQ(WriteLineToFile("C:\\w.txt", "a line"), 0);
  EXPECT_EQ(platform::ReadWholeFile("C:\\w.txt"), "a line\r\n");
  EXPECT_EQ(WriteLineToFile("C:\\w.txt", ""), 0);
  EXPECT_EQ(platform::ReadWholeFile("C:\\w.txt"), "\r\n");
  EXPECT_EQ(WriteLineToFile("C:\\NoFolder\\w.txt", "x"), platform::kPathNotFound);
}
