// machine.ini: any file is read into settings or refused with a failure.
#include <cstddef>
#include <cstdint>
#include <fstream>

#include "FuzzMachine.h"
#include "platform/machine/Machine.h"
#include "platform/runtime/Failure.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const FuzzMachine machine;
  const std::filesystem::path ini = machine.Folder() / "fuzzed.ini";
  {
    // Scoped so that the stream is flushed and closed before the reader opens the file.
    std::ofstream out(ini, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  platform::MachineSettings settings;
  // Preset drives also pass through the check below, whatever the reader does with them.
  settings.drives['C'] = machine.Folder() / "drive_c";
  settings.drives['Z'] = "/";
  try {
    platform::ReadMachineSettings(machine.Folder(), ini, settings);
  } catch (const platform::Failure&) {
    return 0;
  }
  // After a read that did not fail, every drive must have a letter from A to Z and a non-empty
  // root; anything else traps as a finding.
  for (const auto& [letter, root] : settings.drives)
    if (letter < 'A' || letter > 'Z' || root.empty()) __builtin_trap();
  return 0;
}
