// The [Batches] reader on any description file. Input: the SQL password,
// NUL, the file's bytes. No batch runs: the command lines the reader builds
// are checked instead, and every other one is reported as not started.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzMachine.h"
#include "batches/BatchRunner.h"

namespace {

constexpr std::string_view kInstallFolder = "C:\\SITE";

bool started = false;

}  // namespace

bool RunBatchAndWait(const std::string& strCommand, std::chrono::milliseconds) {
  // Every batch the reader starts lies in the installation folder.
  if (strCommand.compare(0, kInstallFolder.size() + 1, std::string(kInstallFolder) + "\\") != 0)
    __builtin_trap();
  started = !started;
  return started;
}

bool RunBatchAndWait(const std::string& strCommand) {
  return RunBatchAndWait(strCommand, std::chrono::milliseconds(0));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const FuzzMachine machine;
  const auto parts = InputParts(data, size, 2);

  FuzzMachine::FreshWindowSystem();
  ProcessBatches(machine.WriteDescriptionFile(parts[1]), "C:\\kit", std::string(kInstallFolder),
                 "sa", std::string(parts[0]));
  return 0;
}
