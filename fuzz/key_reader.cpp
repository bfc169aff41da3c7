// The key reader on any description file. Input: the section searched, NUL,
// the key searched, NUL, the file's bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzMachine.h"
#include "platform/files/FileIO.h"
#include "platform/runtime/Failure.h"
#include "platform/window/Window.h"
#include "wizard/frmInstaller.h"

namespace {
constexpr const char* kDescriptionFile = "C:\\kit\\setup.cfg";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const FuzzMachine machine;
  static const bool kitFolder = (platform::MakeFolder("C:\\kit"), true);
  (void)kitFolder;
  const auto parts = InputParts(data, size, 3);

  FuzzMachine::FreshWindowSystem();
  frmInstaller form;
  form.DescriptionFile.onChange = nullptr;
  platform::WriteWholeFile(kDescriptionFile, parts[2]);
  form.DescriptionFile.SetText(kDescriptionFile);

  std::string value;
  try {
    platform::RunGuarded(
        [&] { value = form.SetAppearance(std::string(parts[0]), std::string(parts[1])); });
  } catch (const platform::ProgramEnd&) {
    return 0;  // a missing section, or a file the reader refused
  }
  // A value is read trimmed.
  if (!value.empty() && (value.front() == ' ' || value.back() == ' ')) __builtin_trap();
  return 0;
}
