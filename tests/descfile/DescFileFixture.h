// A fresh machine, the scripted window system and a main window whose
// description-file box names a file that the test writes.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "support/MessageBoxTexts.h"
#include "support/ProgramEnded.h"
#include "support/TestMachine.h"
#include "platform/window/scripted/ScriptedBackend.h"
#include "wizard/frmInstaller.h"

class DescFileFixture {
 public:
  static constexpr const char* kPath = "C:\\kit\\setup.cfg";

  DescFileFixture();
  ~DescFileFixture();

  // Writes the description file (bytes as they stand) and names it in the
  // box. The window's own Change handler is not run: these tests are about
  // the readers alone.
  void UseFile(const std::string& bytes, const char* path = kPath);

  TestMachine machine;
  platform::ScriptedBackend& ui;
  std::unique_ptr<frmInstaller> form;
};
