// A fresh machine, the scripted window system and the path of the
// description file that the test writes, as the readers are handed it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "descfile/KeyReader.h"
#include "descfile/RecordTables.h"
#include "descfile/SectionWalker.h"
#include "support/MessageBoxTexts.h"
#include "support/ProgramEnded.h"
#include "support/TestMachine.h"
#include "platform/window/scripted/ScriptedBackend.h"

class DescFileFixture {
 public:
  static constexpr const char* kPath = "C:\\kit\\setup.cfg";

  DescFileFixture();
  ~DescFileFixture();

  // Writes the description file (bytes as they stand) and makes it the one
  // the readers are handed.
  void UseFile(const std::string& bytes, const char* path = kPath);

  TestMachine machine;
  platform::ScriptedBackend& ui;
  std::string descriptionFile;
};
