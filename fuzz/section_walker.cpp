// The section walker on any description file, through the registration of
// what it gathered. Input: one byte choosing the section, then the file's
// bytes. Every input starts from the hive of a new machine.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzMachine.h"
#include "descfile/RecordTables.h"
#include "descfile/SectionWalker.h"
#include "lister/SetupState.h"
#include "platform/runtime/Failure.h"
#include "platform/window/Window.h"
#include "registration/RegistrationState.h"

namespace {

// The sections whose tables the walker registers.
constexpr const char* kSections[] = {"ODBC SQL Registrants", "ODBC Access Registrants",
                                     "Virtual Aliases"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const FuzzMachine machine;
  if (size == 0) return 0;
  const char* section = kSections[data[0] % std::size(kSections)];

  machine.RestoreHive();
  SetupState = SetupStateData{};
  RegistrationState = RegistrationStateData{};
  SetupState.sDestFolder = "C:\\SITE";
  FuzzMachine::FreshWindowSystem();
  const std::string descriptionFile = machine.WriteDescriptionFile(
      std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));

  try {
    platform::RunGuarded([&] {
      InitODBCArrays(RegistrationState);
      // The sections walked hand nothing to the SQL Server steps.
      ReadSetupOptions(descriptionFile, section, SQLSectionSteps{});
    });
  } catch (const platform::ProgramEnd&) {
    // a refused entry or registration: the program ends, as it would
  }
  return 0;
}
