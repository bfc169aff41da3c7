/*
 * Checks how SetAppearance finds a value in a description file. The first line that contains the
 * section name opens the section. The first later line that contains the key and an equals sign
 * gives the trimmed text after that sign. Any line with a bracket ends the search. Each case
 * writes its file through UseFile and reads it with a fresh call, so only the message boxes
 * collected by ui carry over between lookups. Failures are checked through ProgramEnded, which
 * reports whether the call ended the program, and through the text, title and buttons of the boxes
 * shown.
 */
#include <gtest/gtest.h>

#include <string>

#include "DescFileFixture.h"
#include "platform/runtime/Failure.h"

namespace {

// Mixes the description-file fixture into a gtest fixture, so each test has descriptionFile, ui,
// UseFile and ProgramEnded at hand.
class KeyReaderTest : public testing::Test, protected DescFileFixture {};

// The section name appears upper-cased, and a lone CR splits the box into two lines.
const char* const kAppearanceMissing =
    "Initialization Failure: APPEARANCE Not found\rin the DESCRIPTION FILE!  Aborting Setup!";

TEST_F(KeyReaderTest, ReadsTheFirstMatchingLineOfTheFirstHeader) {
  struct Case {
    const char* name;
    std::string file;
    const char* section;
    const char* key;
    const char* expected;
  };
  // Traces to keep in mind: blanks are trimmed but a tab is kept. The first matching line wins
  // even when its value is empty. A key counts wherever it stands in a line, so "setuptitle =
  // Setup version 3" answers for version.
  const Case cases[] = {
      {"plain value, trimmed, tab kept", "[appearance]\r\nversion =  \t3.00 \r\n", "appearance",
       "version", "\t3.00"},
      {"missing key", "[appearance]\r\nsetuptitle = Setup\r\n", "appearance", "version", ""},
      {"nothing behind the equals sign", "[appearance]\r\nversion =\r\nversion = 2\r\n",
       "appearance", "version", ""},
      {"header is any line naming the section",
       "BkgroundBitMap = appearance.bmp\r\nversion = 1\r\n[appearance]\r\nversion = 2\r\n",
       "appearance", "version", "1"},
      {"key searched in the whole line",
       "[appearance]\r\nsetuptitle = Setup version 3\r\nversion = 3.00\r\n", "appearance",
       "version", "Setup version 3"},
      {"only the first equals sign divides", "[appearance]\r\nversion = 3.00 = final\r\n",
       "appearance", "version", "3.00 = final"},
      {"key without equals sign passed over", "[appearance]\r\nversion 2\r\nversion = 3\r\n",
       "appearance", "version", "3"},
      {"comment is an ordinary line", "[appearance]\r\n; version = 2\r\nversion = 3\r\n",
       "appearance", "version", "2"},
      {"bracket on the key's own line ends the section",
       "[appearance]\r\nsetuptitle = [Beta] Setup\r\nversion = 3\r\n", "appearance", "setuptitle",
       ""},
      {"keys below a bracket are not found",
       "[appearance]\r\nsetuptitle = [Beta] Setup\r\nversion = 3\r\n", "appearance", "version", ""},
      {"next header ends the search", "[appearance]\r\ntitle = x\r\n[other]\r\nversion = 3\r\n",
       "appearance", "version", ""},
      {"second occurrence never read",
       "[appearance]\r\nsetuptitle = A\r\n[Batches]\r\n[appearance]\r\nversion = 3\r\n",
       "appearance", "version", ""},
      {"section and key in any case", "[APPEARANCE]\r\nDestDrive=C:\r\n", "appearance",
       "destdrive", "C:"},
      {"asked in other case", "[appearance]\r\ndestpath = \\WebApp\r\n", "Appearance", "DestPath",
       "\\WebApp"},
      {"lone CR ends a line, last line needs none", "[appearance]\rsetuptitle = T\rversion = 4",
       "appearance", "version", "4"},
      {"section with blanks in its name",
       "[appearance]\r\n[Server Name Replacee]\r\nreplacee = SERVERNAME\r\n", "Server Name Replacee",
       "replacee", "SERVERNAME"},
      // Description files written on Linux end their lines in LF alone.
      {"LF alone ends a line", "[appearance]\nversion = 3\n", "appearance", "version", "3"},
      {"LF and CR LF mixed", "[appearance]\nsetuptitle = T\r\nversion = 4\n[Batches]\n",
       "appearance", "version", "4"},
      {"LF ends the section before a header", "[appearance]\ntitle = x\n[other]\nversion = 3\n",
       "appearance", "version", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // UseFile replaces the file before each lookup, so every case reads only its own bytes.
    UseFile(c.file);
    EXPECT_EQ(SetAppearance(descriptionFile, c.section, c.key), c.expected);
  }
  // No lookup here shows a box, found or not; only a missing section or an unreadable file does.
  EXPECT_TRUE(MessageBoxTexts(ui).empty());
}

TEST_F(KeyReaderTest, MissingSectionEndsTheProgramAfterItsMessage) {
  const std::pair<const char*, std::string> files[] = {
      {"empty file", ""},
      {"other sections only", "[Batches]\r\nsetup.bat, 1\r\n[SQL Devices]\r\n"},
  };
  // Boxes pile up across iterations, so the count must grow by exactly one per file.
  size_t shown = 0;
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    UseFile(bytes);
    EXPECT_TRUE(ProgramEnded([&] { SetAppearance(descriptionFile, "appearance", "version"); }));
    ASSERT_EQ(ui.MessageBoxes().size(), ++shown);
    EXPECT_EQ(ui.MessageBoxes().back().text, kAppearanceMissing);
    EXPECT_EQ(ui.MessageBoxes().back().title, "VELMORA");
    EXPECT_EQ(ui.MessageBoxes().back().buttons, platform::MB_OK);
  }

  // The message is built from whichever section is asked for, upper-cased with its blanks kept.
  UseFile("[Batches]\r\nsetup.bat, 1\r\n");
  EXPECT_TRUE(ProgramEnded([&] { SetAppearance(descriptionFile, "Server Name Replacee", "replacee"); }));
  EXPECT_EQ(ui.MessageBoxes().back().text,
            "Initialization Failure: SERVER NAME REPLACEE Not found\rin the DESCRIPTION FILE!  "
            "Aborting Setup!");
}

// The reader shows nothing itself: where no caller handles the failure, the
// event handler's guard shows its description, once, and the program ends.
TEST_F(KeyReaderTest, FileThatCannotBeOpenedEndsWithTheGuardsMessageAlone) {
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\kit\\missing.cfg", "File not found"},
      {"C:\\no such folder\\setup.cfg", "Path not found"},
      {"", "Path not found"},
  };
  UseFile("[appearance]\r\nversion = 1\r\n");  // C:\kit is there; only the file is missing
  for (const auto& [path, description] : cases) {
    SCOPED_TRACE(path);
    const size_t before = ui.MessageBoxes().size();
    // Setting descriptionFile after UseFile points the reader at a path never written; an empty
    // path fails as "Path not found", as a missing folder does.
    descriptionFile = path;
    EXPECT_TRUE(ProgramEnded([&] { SetAppearance(descriptionFile, "appearance", "version"); }));
    // Exactly one box per path: the reader adds none before the guard's.
    ASSERT_EQ(ui.MessageBoxes().size(), before + 1);
    EXPECT_EQ(ui.MessageBoxes().back().text, description);
    EXPECT_EQ(ui.MessageBoxes().back().title, "VELMORA");
    EXPECT_EQ(ui.MessageBoxes().back().buttons, platform::MB_OK);
  }
}

TEST_F(KeyReaderTest, EveryCallReadsTheFileTheBoxNamesNow) {
  // After the second UseFile, descriptionFile names two.cfg, so the first read returns 2.0.
  UseFile("[appearance]\r\nversion = 1.0\r\n", "C:\\kit\\one.cfg");
  UseFile("[appearance]\r\nversion = 2.0\r\n", "C:\\kit\\two.cfg");
  EXPECT_EQ(SetAppearance(descriptionFile, "appearance", "version"), "2.0");
  descriptionFile = "C:\\kit\\one.cfg";
  EXPECT_EQ(SetAppearance(descriptionFile, "appearance", "version"), "1.0");
  // The file is read afresh, not remembered.
  UseFile("[appearance]\r\nversion = 1.1\r\n", "C:\\kit\\one.cfg");
  EXPECT_EQ(SetAppearance(descriptionFile, "appearance", "version"), "1.1");
}

TEST_F(KeyReaderTest, OverlongLineFailsWithOverflowNotACrash) {
  // Forty thousand blanks put the equals sign well past 32,767 characters into the line; the
  // program must end showing only "Overflow".
  UseFile("[appearance]\r\nversion" + std::string(40000, ' ') + "= 3\r\n");
  EXPECT_TRUE(ProgramEnded([&] { SetAppearance(descriptionFile, "appearance", "version"); }));
  EXPECT_EQ(MessageBoxTexts(ui), std::vector<std::string>{"Overflow"});

  // A long line that is not the key's is passed over as any other.
  UseFile("[appearance]\r\n" + std::string(40000, 'x') + "\r\nversion = 3\r\n");
  // The long line holds no key, so the reader moves on and returns 3 from the next line.
  EXPECT_EQ(SetAppearance(descriptionFile, "appearance", "version"), "3");
}

}  // namespace
