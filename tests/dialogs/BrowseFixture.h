// A fresh machine, the scripted window system and the main window, with a
// small tree on drive C for the browse dialogs to walk:
//   C:\Kit\setup.cfg, C:\Kit\other.cfg, C:\Kit\readme.txt and the folder C:\Kit\Sub
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "dialogs/frmBrowse.h"
#include "dialogs/frmBrowseFile.h"
#include "support/TestMachine.h"
#include "platform/window/scripted/ScriptedBackend.h"
#include "wizard/frmInstaller.h"

class BrowseFixture : public ::testing::Test {
 protected:
  BrowseFixture() : ui_(platform::ScriptedBackend::Install()) {
    const auto kit = machine_.DriveC() / "Kit";
    std::filesystem::create_directories(kit / "Sub");
    WriteFile(kit / "setup.cfg", "[appearance]\r\nsetuptitle=Kit Heading\r\nversion=4.10\r\n");
    WriteFile(kit / "other.cfg", "[appearance]\r\nsetuptitle=Other Heading\r\nversion=5.00\r\n");
    WriteFile(kit / "readme.txt", "not a description file\r\n");
    installer_ = std::make_unique<frmInstaller>();
    // The start-up road is not what these tests are about: the main window
    // stands as the user left it on the first page, with its change handling
    // of the description-file box in place.
    installer_->onLoad = nullptr;
    installer_->InstallFolder.SetText("C:\\VelmoraSorn");
    installer_->DescriptionFile.SetText("C:\\VelmoraSite\\default.cfg");
    installer_->Move(300, 450);
    installer_->Show();
  }

  static void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }

  // The user clicks a browse button of the first page.
  void OpenBrowse() {
    ui_.QueueClick(installer_->BrowseBtn1);
    ui_.Run();
  }
  void OpenBrowseFile() {
    ui_.QueueClick(installer_->BrowseBtn2);
    ui_.Run();
  }

  TestMachine machine_;
  platform::ScriptedBackend& ui_;
  std::unique_ptr<frmInstaller> installer_;
};
