// A fresh machine with a product kit in C:\Kit (the program's folder), the
// scripted window backend and a main window that is not yet loaded.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/window/scripted/ScriptedBackend.h"
#include "support/MessageBoxTexts.h"
#include "support/TestMachine.h"
#include "wizard/frmInstaller.h"

class WizardTest : public ::testing::Test {
 protected:
  WizardTest();

  // Host path of a file or folder of the kit ("setup.cfg", "Site/x.htm").
  std::filesystem::path KitPath(const std::string& relative) const;
  // Writes a kit file; "\n" in `text` becomes CR LF unless `lfOnly`.
  void WriteKitFile(const std::string& relative, const std::string& text, bool lfOnly = false);
  // Host path of a Windows path on drive C:.
  std::filesystem::path OnDriveC(const std::string& relative) const;
  // Rewrites machine.ini with one changed setting and reopens the machine.
  void SetMachineSetting(const std::string& section, const std::string& key,
                         const std::string& value);

  // Queues the program's start (Show, which loads the form) and runs every
  // queued action. True when the program ended.
  bool StartAndRun();
  bool Run() { return ui.Run(); }

  TestMachine machine;
  platform::ScriptedBackend& ui;
  std::unique_ptr<frmInstaller> form;
};
