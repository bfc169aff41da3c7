// A machine with a small product kit in C:\Kit (setup.cfg, the source tree
// in C:\Kit\Site), the main window on the scripted window system, and
// helpers that write and read files by their place under drive C:.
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

class DeployTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes C:\Kit\setup.cfg and names it in the description-file box.
  void UseDescription(const std::string& bytes);
  // `relative` is a host-style path under drive C:, such as "Kit/Site/a.htm".
  void Write(const std::string& relative, const std::string& bytes);
  // Writes a file below the destination C:\VELMORA as step 7 installs it,
  // and records it among the files installed (`relative` host-style, below
  // the destination, such as "Sub/a.htm").
  void WriteInstalled(const std::string& relative, const std::string& bytes);
  std::string Read(const std::string& relative) const;
  bool Exists(const std::string& relative) const;
  std::filesystem::path Host(const std::string& relative) const;
  // Status texts (Label8) posted since the last MarkStatus().
  void MarkStatus();
  std::vector<std::string> StatusTexts() const;
  // Captions posted to a control.
  std::vector<std::string> CaptionsOf(const std::string& control) const;

  TestMachine machine_;
  platform::ScriptedBackend* backend_ = nullptr;
  std::unique_ptr<frmInstaller> form_;
  size_t statusMark_ = 0;
};
