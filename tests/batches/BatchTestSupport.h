// A machine with the batch fixtures installed in C:\Dest, a scripted window
// system, and the log the fixture batches write their arguments to.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/window/scripted/ScriptedBackend.h"
#include "support/MessageBoxTexts.h"
#include "support/TestMachine.h"

class BatchTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override { LetBatchesEnd(); }

  // Opens the gate and waits until no console window is left open, so that
  // no batch outlives its test.
  void LetBatchesEnd();

  // Writes C:\setup.cfg with these bytes.
  void WriteDescription(const std::string& bytes);
  // Opens the gate that gate.bat waits for.
  void OpenGate();
  // The lines the fixture batches recorded, in order.
  std::vector<std::string> LogLines() const;

  TestMachine machine_;
  platform::ScriptedBackend* backend_ = nullptr;
  std::filesystem::path log_;
  std::filesystem::path gate_;
};

// The texts given, as a list to compare with LogLines() or MessageBoxTexts().
template <class... Texts>
std::vector<std::string> Lines(const Texts&... texts) {
  return std::vector<std::string>{std::string(texts)...};
}

// Message texts of the batch runner, built from their parts.
std::string LineRejected(const std::string& line);
std::string NotExecuted(const std::string& batchText, const std::string& line);
