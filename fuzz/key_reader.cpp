// The key reader on any description file. Input: the section searched, NUL,
// the key searched, NUL, the file's bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzMachine.h"
#include "descfile/KeyReader.h"
#include "platform/runtime/Failure.h"
#include "platform/window/Window.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const FuzzMachine machine;
  const auto parts = InputParts(data, size, 3);

  FuzzMachine::FreshWindowSystem();
  const std::string descriptionFile = machine.WriteDescriptionFile(parts[2]);

  std::string value;
  try {
    platform::RunGuarded([&] {
      value = SetAppearance(descriptionFile, std::string(parts[0]), std::string(parts[1]));
    });
  } catch (const platform::ProgramEnd&) {
    return 0;  // a missing section, or a file the reader refused
  }
  // A value is read trimmed.
  if (!value.empty() && (value.front() == ' ' || value.back() == ' ')) __builtin_trap();
  return 0;
}
