// A fresh machine, the scripted window system and a main window whose
// description-file box names a file that the test writes.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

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

  // Runs `action` as an event handler runs: inside the program's guard.
  // True when the program ended.
  bool RunEnds(const std::function<void()>& action);

  // The texts of the message boxes shown so far.
  std::vector<std::string> Boxes() const;

  // A REG_SZ or REG_DWORD value of HKEY_LOCAL_MACHINE read back, as text
  // (a DWORD in decimal); nothing when the key or the value is missing.
  static std::optional<std::string> HiveValue(const std::string& key, const std::string& name);

  TestMachine machine;
  platform::ScriptedBackend& ui;
  std::unique_ptr<frmInstaller> form;
};
