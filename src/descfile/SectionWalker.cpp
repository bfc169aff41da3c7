#include "descfile/SectionWalker.h"

#include "descfile/EntryParsers.h"
#include "descfile/KeyLookup.h"
#include "descfile/MissingSection.h"
#include "platform/files/FileIO.h"
#include "platform/runtime/Failure.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/Text.h"
#include "platform/window/Window.h"
#include "registration/OdbcDataSources.h"
#include "registration/RegistrationState.h"
#include "registration/VirtualRoots.h"

using platform::Compare;
using platform::InStr;

namespace {

// A parser refused the entry: the line is shown under the section's message
// and the program ends, so the section's table is never registered.
[[noreturn]] void AbortForBadEntry(const char* message, const std::string& line) {
  platform::MsgBox(std::string(message) + "\r" + line);
  platform::EndProgramOnFailure();
}

// The walker's header text: "[sql devices]" for "SQL Devices".
std::string HeaderOf(const std::string& StrSection) {
  return "[" + platform::LCase(StrSection) + "]";
}

// The header search: reads on to the first line that holds `header`
// anywhere, without regard to case, or ends the program with the walker's
// message for a missing section. Lines are taken as read: a comment that
// mentions the header opens the section as well.
void ReadToHeader(platform::LineReader& file, const std::string& header, bool letEventsRun) {
  std::string line;
  while (!file.AtEnd()) {
    if (letEventsRun) platform::DoEvents();
    if (!file.ReadLine(line)) break;
    if (InStr(line, header, Compare::Text) > 0) return;
  }
  file.Close();
  AbortForMissingSection(platform::UCase(header));
}

}  // namespace

bool ReadSetupOptions(const std::string& descriptionFile, const std::string& StrSection,
                      const SQLSectionSteps& sqlSteps) {
  const std::string header = HeaderOf(StrSection);

  platform::LineReader file(descriptionFile, kDescriptionLineEnds);
  ReadToHeader(file, header, true);

  std::string line;
  while (!file.AtEnd()) {
    platform::DoEvents();
    if (!file.ReadLine(line)) break;
    line = platform::Trim(line);
    if (!line.empty() && line.front() == ';') continue;
    // Only a "[" outside a comment ends the section; that line is not an entry.
    if (InStr(line, "[") > 0) break;
    const int16_t equals = platform::ToInt16(InStr(line, "="));
    if (equals == 0) continue;
    std::string key = platform::Left(line, equals - 1);
    std::string value = platform::Trim(platform::Mid(line, equals + 1));

    if (header == "[sql devices]") {
      // "name, size": a value without a comma, or a size that is no number
      // within 16 bits, is a fault of the file that nothing here handles.
      const int16_t comma = platform::ToInt16(InStr(value, ","));
      if (comma == 0) platform::RaiseRuntimeFailure(platform::kInvalidProcedureCall);
      const std::string deviceName = platform::Trim(platform::Left(value, comma - 1));
      const int16_t deviceSize =
          platform::Int16OfText(platform::Trim(platform::Mid(value, comma + 1)));
      sqlSteps.StepSQLDevices(deviceName, deviceSize, 0);
    } else if (header == "[sql databases]") {
      sqlSteps.StepSQLDatabases(value);
    } else if (header == "[odbc sql registrants]") {
      if (!ParseSQLEntry(key, value))
        AbortForBadEntry("Error parsing ODBCSQLRegistrant Section Entry:", line);
    } else if (header == "[odbc access registrants]") {
      if (!ParseAccessEntry(key, value))
        AbortForBadEntry("Error parsing ODBCAccessRegistrant Section Entry:", line);
    } else if (header == "[virtual aliases]") {
      if (platform::UCase(platform::Trim(key)) == "REGBASE") {
        RegistrationState.sRegBase = value;  // a later REGBASE replaces an earlier one
      } else if (!ParseAliasEntry(key, value)) {
        AbortForBadEntry("Error parsing Virtual Alias Section Entry:", line);
      }
    }
  }

  // The file is closed before the registration, which may end the program.
  file.Close();
  if (header == "[odbc sql registrants]") {
    RegisterSQLDataSources();
  } else if (header == "[odbc access registrants]") {
    RegisterAccessDataSources();
  } else if (header == "[virtual aliases]") {
    RegisterVirtualAliases();
  }
  return true;
}

void RequireWalkedSection(const std::string& descriptionFile, const std::string& StrSection) {
  platform::LineReader file(descriptionFile, kDescriptionLineEnds);
  ReadToHeader(file, HeaderOf(StrSection), false);
  file.Close();
}
