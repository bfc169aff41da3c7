// The main window on the scripted backend, on a fresh machine named VELMORA01
// whose SQL Server has the login sa with the empty password.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "lister/SetupState.h"
#include "platform/machine/Machine.h"
#include "platform/files/Paths.h"
#include "platform/runtime/Failure.h"
#include "platform/sqlserver/SQLServer.h"
#include "platform/window/scripted/ScriptedBackend.h"
#include "support/CatalogueQuery.h"
#include "support/MessageBoxTexts.h"
#include "support/ProgramEnded.h"
#include "support/TestMachine.h"
#include "wizard/frmInstaller.h"

inline constexpr const char* kSetupTitle = "Velmora Sorn Server Setup Program";

class SqlSetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::unsetenv("VELMORA_SA_PASSWORD");
    std::ofstream(machine_.Folder() / "machine.ini", std::ios::trunc)
        << "[machine]\ncomputer_name=VELMORA01\n";
    platform::Machine::UseFolder(machine_.Folder());
    backend_ = &platform::ScriptedBackend::Install();
    form_ = std::make_unique<frmInstaller>();
    platform::SetProgramFolder("C:\\KIT");
    SetupState.sMachineName = "VELMORA01";
    SetupState.sSQLLogin = "sa";
    SetupState.sSQLPassword = "";
    SetupState.sDestFolder = "C:\\VELMORA";
    logStart_ = backend_->Log().size();
    captionsStart_ = backend_->Captions().size();
  }

  // The status log and the captions of `control` since the window was made.
  std::vector<std::string> Log() const {
    return {backend_->Log().begin() + static_cast<long>(logStart_), backend_->Log().end()};
  }
  std::vector<std::string> CaptionsOf(const std::string& control) const {
    std::vector<std::string> texts;
    for (size_t i = captionsStart_; i < backend_->Captions().size(); ++i) {
      if (backend_->Captions()[i].control == control) texts.push_back(backend_->Captions()[i].text);
    }
    return texts;
  }

  // Step 8 as the sequencer runs it, expected to connect.
  void Connect() {
    form_->iStep = 8;
    ASSERT_TRUE(form_->StepSQLConnect());
    ASSERT_EQ("C:\\MSSQL\\DATA\\", SetupState.sSQLDataDir);
    ASSERT_EQ(8, form_->iStep);
  }

  // Writes a file under drive C: (folders made as needed).
  void WriteFile(const std::string& relativePath, const std::string& content) {
    const std::filesystem::path file = machine_.DriveC() / relativePath;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
  }

  // A description file at C:\KIT\setup.cfg holding `sections`, named in the
  // description-file box.
  void UseDescriptionFile(const std::string& sections) {
    WriteFile("KIT/setup.cfg",
              "[appearance]\r\nsetuptitle=Velmora Sorn\r\nversion=1.0\r\n" + sections);
    form_->DescriptionFile.SetText("C:\\KIT\\setup.cfg");
  }

  TestMachine machine_;
  platform::ScriptedBackend* backend_ = nullptr;
  std::unique_ptr<frmInstaller> form_;
  size_t logStart_ = 0;
  size_t captionsStart_ = 0;
};
