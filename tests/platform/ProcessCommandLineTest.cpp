// Command lines split by Windows' rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/process/Process.h"

TEST(SplitCommandLine, FollowsWindowsRules) {
  struct Case {
    std::string line;
    std::vector<std::string> words;
  };
  // Blanks and tabs part words; quotes group and join text (x"y z" gives xy z); "" is an empty
  // word; a backslash is literal except before a quote: \" gives a quote, \\" one backslash then a
  // quote; "" inside quotes is a quote; an open quote runs to the end.
  const Case cases[] = {
      {"", {}},
      {"   ", {}},
      {"C:\\a.bat", {"C:\\a.bat"}},
      {"  C:\\a.bat   x\ty  ", {"C:\\a.bat", "x", "y"}},
      {"C:\\a.bat x ", {"C:\\a.bat", "x"}},
      {"C:\\a.bat \"\" b", {"C:\\a.bat", "", "b"}},
      {"C:\\a.bat \"two words\" x\"y z\"", {"C:\\a.bat", "two words", "xy z"}},
      {"\"C:\\Program Files\\a.bat\" x", {"C:\\Program Files\\a.bat", "x"}},
      {"\"C:\\dir\\\" x", {"C:\\dir\\", "x"}},  // the program's path has no escapes
      {"p C:\\DEST\\ C:\\x\\y", {"p", "C:\\DEST\\", "C:\\x\\y"}},
      {"p a\\\"b", {"p", "a\"b"}},
      {"p a\\\\\"b c\"", {"p", "a\\b c"}},
      {"p \"a\"\"b\"", {"p", "a\"b"}},
      {"p \"open", {"p", "open"}},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::SplitCommandLine(c.line), c.words) << c.line;
}
