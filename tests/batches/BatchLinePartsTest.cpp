// The text routines of the [Batches] reader.
#include <gtest/gtest.h>

#include <string>

#include "batches/BatchRunner.h"

// FindCommas returns how many commas the line holds and sets first and second to the 1-based
// places of the first two commas, or 0 where there is none; "a,1,x y" gives 2 with commas at 2 and
// 4.
TEST(FindCommas, CountsAllAndPlacesTheFirstTwo) {
  struct Case {
    std::string line;
    int16_t count, first, second;
  };
  const Case cases[] = {
      {"", 0, 0, 0},          {"abc", 0, 0, 0},       {",", 1, 1, 0},
      {"a,1", 1, 2, 0},       {"a,1,x y", 2, 2, 4},   {",,,", 3, 1, 2},
      {"a,b,c,d", 3, 2, 4},
  };
  for (const Case& c : cases) {
    // Starting both at -1 shows that FindCommas writes 0 into each output it has no comma for,
    // rather than leaving it alone.
    int16_t first = -1;
    int16_t second = -1;
    EXPECT_EQ(FindCommas(c.line, first, second), c.count) << c.line;
    EXPECT_EQ(first, c.first) << c.line;
    EXPECT_EQ(second, c.second) << c.line;
  }
}

// Positions are 1-based and both ends are included: (2, 4) is "bcd". An end before the start, or a
// start past the text, gives an empty result, and an end past the text is cut to it: (5, 9) gives
// "ef".
TEST(MidText, TakesBothEndsAndNothingPastTheText) {
  EXPECT_EQ(MidText("abcdef", 2, 4), "bcd");
  EXPECT_EQ(MidText("abcdef", 1, 6), "abcdef");
  EXPECT_EQ(MidText("abcdef", 4, 3), "");
  EXPECT_EQ(MidText("abcdef", 7, 6), "");
  EXPECT_EQ(MidText("abcdef", 5, 9), "ef");
  EXPECT_EQ(MidText("abc", 9, 12), "");
}
