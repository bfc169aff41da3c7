/*
 * Checks the SQL text built to create a database on its devices and to load one from a dump file.
 */
#include <gtest/gtest.h>

#include "sqlsetup/DatabaseStatements.h"

TEST(DatabaseStatements, CreationStatementSpacingAndLogPart) {
  struct Case {
    int32_t dataSize, logSize;
    const char* expected;
  };
  // A size above zero follows the equals sign after two blanks and a negative one after one blank.
  // A log size of zero or less drops the whole LOG ON part, while the data size is written even
  // when it is zero or negative.
  const Case cases[] = {
      {20, 5, "CREATE DATABASE AppDB ON AppData =  20 LOG ON AppLog =  5"},
      {20, 0, "CREATE DATABASE AppDB ON AppData =  20"},
      {20, -3, "CREATE DATABASE AppDB ON AppData =  20"},
      {-7, 1, "CREATE DATABASE AppDB ON AppData = -7 LOG ON AppLog =  1"},
      {0, 32767, "CREATE DATABASE AppDB ON AppData =  0 LOG ON AppLog =  32767"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, CreationStatement("AppDB", "AppData", c.dataSize, "AppLog", c.logSize));
  }
}

TEST(DatabaseStatements, LoadStatementDoublesQuotes) {
  EXPECT_EQ("load database AppDB from DISK = 'C:\\VELMORA\\DBDats\\app.dmp'",
            LoadStatement("AppDB", "C:\\VELMORA\\DBDats\\app.dmp"));
  // Each single quote in the path is doubled, so the path stays one quoted literal.
  EXPECT_EQ("load database AppDB from DISK = 'C:\\O''NEIL''S\\DBDats\\a''.dmp'",
            LoadStatement("AppDB", "C:\\O'NEIL'S\\DBDats\\a'.dmp"));
}
