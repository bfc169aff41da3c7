#include "registration/VirtualRoots.h"

#include <charconv>
#include <string>

#include "lister/SetupState.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/Text.h"
#include "platform/window/Window.h"
#include "registration/RegistrationState.h"
#include "registration/RegistryFailures.h"
#include "registration/RegistryWriting.h"

namespace {

constexpr int32_t kText = 1;  // REG_SZ

bool IsFree(const VirtualAlias& alias) { return alias.Alias == kNotInUse; }

bool IsComplete(const VirtualAlias& alias) {
  return !alias.Alias.empty() && !alias.Path.empty() && !alias.Flags.empty();
}

// The flags read as a number and written back as plain decimal text: 04 and
// 4.0 give 4, a fraction keeps its point. Up to 15 significant digits, the
// most a double holds exactly in decimal; beyond that, exponent form (1E+15). A text that is no number fails with 13 "Type mismatch".
std::string FlagsText(const std::string& flags) {
  double number = platform::NumberOfText(flags);
  if (number == 0) number = 0;  // no "-0"
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::general, 15);
  return platform::UCase(std::string_view(buffer, static_cast<size_t>(result.ptr - buffer)));
}

}  // namespace

void CheckAliasEntries() {
  for (int slot = 1; slot <= kTableSlots; ++slot) {
    const VirtualAlias& alias = RegistrationState.VirtualAliasTable[slot];
    if (IsFree(alias) || IsComplete(alias)) continue;
    platform::MsgBox("Incomplete information in description file for Virtual Alias: " + alias.Alias,
                     platform::MB_OK);
    platform::EndProgramOnFailure();
  }
}

void RegisterVirtualAliases() {
  CheckAliasEntries();
  if (RegistrationState.sRegBase.empty()) {
    platform::MsgBox("Virtual Alias Section completed & Virtual Aliases were not updated",
                     platform::MB_OK);
    platform::EndProgramOnFailure();
  }
  for (int slot = 1; slot <= kTableSlots; ++slot) {
    const VirtualAlias& alias = RegistrationState.VirtualAliasTable[slot];
    if (IsFree(alias)) continue;
    std::string flags = FlagsText(alias.Flags);
    // REGBASE is opened, never created; the user is told of the roots that
    // found no key, as of those the machine could not write.
    const LONG result = SetRegValue(RegistrationState.sRegBase, alias.Alias + ",",
                                    SetupState.sDestFolder + alias.Path + ",," + flags, kText);
    if (result == ERROR_FILE_NOT_FOUND) {
      KeepMissingRegBase(RegistrationState.sRegBase, alias.Alias + ",");
    }
  }
}
