// The section walker: hands every entry of one section of the description
// file to the routine of that section, and has the gathered table tested and
// registered when the section ends.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The routines of the two SQL Server sections, which lie above the walker:
// one call per entry, in the order of the file. What they answer is not read.
struct SQLSectionSteps {
  std::function<bool(const std::string& DeviceName, int16_t DeviceSize, int16_t DeviceType)>
      StepSQLDevices;
  std::function<bool(const std::string& DBName)> StepSQLDatabases;
};

// Walks section `StrSection` of the file at `descriptionFile`. True when the
// section was walked; a missing section, a refused entry or a failed
// registration ends the program after its message.
bool ReadSetupOptions(const std::string& descriptionFile, const std::string& StrSection,
                      const SQLSectionSteps& sqlSteps);

// Ends the program with the message that ReadSetupOptions shows when it
// finds no header of `StrSection` in the file at `descriptionFile`, found as
// it finds one; nothing else is read, and no window events run. Fails as
// the walker does when the file cannot be opened.
void RequireWalkedSection(const std::string& descriptionFile, const std::string& StrSection);
