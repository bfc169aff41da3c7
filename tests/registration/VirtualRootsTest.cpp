// The IIS virtual roots written from the alias table under REGBASE.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RegistrationFixture.h"
#include "registration/RegistryWriting.h"
#include "registration/VirtualRoots.h"
#include "support/RegistryReadBack.h"

using namespace registry_test;

namespace {

const std::string kRoots = "SYSTEM\\CurrentControlSet\\Services\\W3SVC\\Parameters\\Virtual Roots";

// Each test starts with REGBASE on the IIS virtual roots key; Alias fills one slot of the alias
// table with its alias, path and flags.
class VirtualRoots : public RegistrationTest {
 protected:
  VirtualRoots() { RegistrationState.sRegBase = kRoots; }
  static void Alias(int slot, std::string alias, std::string path, std::string flags) {
    RegistrationState.VirtualAliasTable[slot] = {std::move(alias), std::move(path), std::move(flags)};
  }
};

// Each value is named by the alias plus a comma and holds the site folder, the path, two commas
// and the flags. "\Docs" gives C:\SITE\Docs,,5, while "docs" without a backslash gives
// C:\SITEdocs,,1. The existing /Scripts value stays, so registration adds to the key and does not
// clear it.
TEST_F(VirtualRoots, EachUsedSlotBecomesOneValueUnderRegbase) {
  Alias(1, "/docs", "\\Docs", "5");
  Alias(4, "/plain", "docs", "1");  // no backslash: joined directly
  RegisterVirtualAliases();
  EXPECT_EQ(QueryText(kRoots, "/docs,"), "C:\\SITE\\Docs,,5");
  EXPECT_EQ(QueryText(kRoots, "/plain,"), "C:\\SITEdocs,,1");
  EXPECT_EQ(QueryText(kRoots, "/Scripts"), "C:\\InetPub\\scripts,,4");  // the defaults stay
  EXPECT_TRUE(backend_.MessageBoxes().empty());
}

// Flags are read as a number and written back as its decimal text. Leading zeros and a zero
// fraction are dropped ("001" gives 1, "4.0" gives 4), other fractions stay, 1e3 becomes 1000, and
// 1E15 keeps an exponent as 1E+15.
TEST_F(VirtualRoots, FlagsAreWrittenAsTheDecimalTextOfTheirNumber) {
  const std::pair<const char*, const char*> cases[] = {
      {"001", "1"}, {"04", "4"},   {"4.0", "4"},    {"-1", "-1"},
      {"2.5", "2.5"}, {"0.5", "0.5"}, {"1e3", "1000"}, {"1E15", "1E+15"},
  };
  int slot = 1;
  for (const auto& [flags, expected] : cases) Alias(slot++, "/f" + std::string(flags), "\\F", flags);
  RegisterVirtualAliases();
  for (const auto& [flags, expected] : cases) {
    EXPECT_EQ(QueryText(kRoots, ("/f" + std::string(flags) + ",").c_str()),
              "C:\\SITE\\F,," + std::string(expected))
        << flags;
  }
}

// Slots are written in order as they come, so "5x" raises a type-mismatch Failure after slot 1 is
// stored and before slot 3 is reached.
TEST_F(VirtualRoots, FlagsThatAreNoNumberFailAfterTheLowerSlotsAreWritten) {
  Alias(1, "/ok", "\\Ok", "1");
  Alias(2, "/bad", "\\Bad", "5x");
  Alias(3, "/later", "\\Later", "1");
  try {
    RegisterVirtualAliases();
    FAIL() << "no failure";
  } catch (const platform::Failure& failure) {
    EXPECT_EQ(failure.Number(), platform::kTypeMismatch);
  }
  EXPECT_EQ(QueryText(kRoots, "/ok,"), "C:\\SITE\\Ok,,1");
  EXPECT_EQ(QueryText(kRoots, "/bad,"), "<query failed: 2>");
  EXPECT_EQ(QueryText(kRoots, "/later,"), "<query failed: 2>");
}

// Each case leaves one field of slot 2 empty, and slot 9 lacks its path too. The box names slot
// 2's alias, which is empty in the third case. The unchanged hive shows that slot 1, though
// complete, is not written: the slots are checked before any write, and before REGBASE.
TEST_F(VirtualRoots, AnIncompleteSlotEndsTheProgramNamingTheFirst) {
  const char* const incomplete[][3] = {{"/two", "", "1"}, {"/two", "\\Two", ""}, {"", "\\Two", "1"}};
  for (const auto& fields : incomplete) {
    // A fresh scripted backend for each case, so every case counts only its own message box.
    platform::ScriptedBackend& backend = platform::ScriptedBackend::Install();
    const std::string before = HiveBytes();
    Alias(1, "/one", "\\One", "1");
    Alias(2, fields[0], fields[1], fields[2]);
    Alias(9, "/nine", "", "1");
    RegistrationState.sRegBase = "";  // reported only after the slots
    EXPECT_TRUE(ProgramEnded(RegisterVirtualAliases));
    ASSERT_EQ(backend.MessageBoxes().size(), 1u);
    EXPECT_EQ(backend.MessageBoxes()[0].text,
              "Incomplete information in description file for Virtual Alias: " +
                  std::string(fields[0]));
    EXPECT_EQ(backend.MessageBoxes()[0].title, "VELMORA");
    EXPECT_EQ(HiveBytes(), before);
  }
}

// An empty REGBASE ends the program with this message whether or not a slot is in use, and nothing
// is written.
TEST_F(VirtualRoots, AnEmptyRegbaseEndsTheProgramWithItsMessage) {
  for (bool anySlot : {true, false}) {
    platform::ScriptedBackend& backend = platform::ScriptedBackend::Install();
    RegistrationState.sRegBase = "";
    if (anySlot) Alias(1, "/one", "\\One", "1");
    const std::string before = HiveBytes();
    EXPECT_TRUE(ProgramEnded(RegisterVirtualAliases));
    ASSERT_EQ(backend.MessageBoxes().size(), 1u);
    EXPECT_EQ(backend.MessageBoxes()[0].text,
              "Virtual Alias Section completed & Virtual Aliases were not updated");
    EXPECT_EQ(backend.MessageBoxes()[0].buttons, platform::MB_OK);
    EXPECT_EQ(HiveBytes(), before);
    // Slot 1 is freed again, so the second pass runs with no slot in use.
    RegistrationState.VirtualAliasTable[1].Alias = kNotInUse;
  }
}

// REGBASE is opened but never created, so a missing key leaves the aliases unwritten here, with no
// key made, no box and no end of the program.
TEST_F(VirtualRoots, ARegbaseKeyThatDoesNotExistIsNeitherCreatedNorReported) {
  RegistrationState.sRegBase = "SOFTWARE\\Velmora\\Roots";
  Alias(1, "/one", "\\One", "1");
  const std::string before = HiveBytes();
  EXPECT_FALSE(ProgramEnded(RegisterVirtualAliases));
  EXPECT_FALSE(KeyExists("SOFTWARE\\Velmora"));
  EXPECT_EQ(HiveBytes(), before);
  EXPECT_TRUE(backend_.MessageBoxes().empty());
}

// With every slot free the hive stays identical.
TEST_F(VirtualRoots, FreeSlotsWriteNothingAndTheLaterOfOneAliasWins) {
  const std::string before = HiveBytes();
  RegisterVirtualAliases();
  EXPECT_EQ(HiveBytes(), before);

  // Both slots write the value "/same,", in slot order, so slot 5's path and flags replace slot
  // 3's.
  Alias(3, "/same", "\\First", "1");
  Alias(5, "/same", "\\Second", "4");
  RegisterVirtualAliases();
  EXPECT_EQ(QueryText(kRoots, "/same,"), "C:\\SITE\\Second,,4");
  EXPECT_TRUE(backend_.MessageBoxes().empty());
}

}  // namespace
