/*
 * Checks that leaving either browse dialog without OK, by its Cancel button or its title bar's
 * close button, writes nothing to the main window. Each case opens a dialog through the fixture,
 * queues moves of its lists and then the leaving step, and runs them all in one ui_.Run so they
 * happen in order while the dialog is up. Afterwards the dialog is hidden and the main window is
 * shown again, unmoved and with both boxes as they were, with no message box and the program still
 * running.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "BrowseFixture.h"
#include "dialogs/frmBrowse.h"
#include "dialogs/frmBrowseFile.h"

namespace {

// Cancel and the title bar's close button, in either dialog, after the user
// has moved the lists elsewhere: nothing is written, the main window is back.
struct LeaveCase {
  const char* name;
  // Picks frmBrowseFile (Drive2, Dir2, File1, cmdCancel1) rather than frmBrowse (Drive1, Dir1,
  // cmdCancel).
  bool fileDialog;
  bool byCloseButton;
};

class BrowseLeave : public BrowseFixture, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(BrowseLeave, WritesNothingAndShowsTheMainWindowAgain) {
  const LeaveCase& c = GetParam();
  const std::string installFolder = installer_->InstallFolder.Text();
  const std::string descriptionFile = installer_->DescriptionFile.Text();
  platform::Form* dialog = nullptr;
  if (c.fileDialog) {
    OpenBrowseFile();
    frmBrowseFile& d = installer_->BrowseFile();
    dialog = &d;
    ui_.QueueAction([&d] { d.Drive2.SetDrive("c:"); });
    ui_.QueueAction([&d] { d.Dir2.SetPath("C:\\Kit"); });
    ui_.QueueAction([&d] { d.File1.SetFileName("setup.cfg"); });
    if (c.byCloseButton) ui_.QueueClose(d); else ui_.QueueClick(d.cmdCancel1);
  } else {
    OpenBrowse();
    frmBrowse& d = installer_->Browse();
    dialog = &d;
    ui_.QueueAction([&d] { d.Drive1.SetDrive("c:"); });
    ui_.QueueAction([&d] { d.Dir1.SetPath("C:\\Kit"); });
    if (c.byCloseButton) ui_.QueueClose(d); else ui_.QueueClick(d.cmdCancel);
  }
  ui_.Run();
  EXPECT_FALSE(dialog->Visible());
  EXPECT_TRUE(installer_->Visible());
  EXPECT_EQ(installer_->InstallFolder.Text(), installFolder);
  EXPECT_EQ(installer_->DescriptionFile.Text(), descriptionFile);
  // 300 and 450 are where the fixture moved the main window; leaving must not shift it.
  EXPECT_EQ(installer_->Left(), 300);
  EXPECT_EQ(installer_->Top(), 450);
  EXPECT_TRUE(ui_.MessageBoxes().empty());
  EXPECT_FALSE(ui_.Ended());
}

INSTANTIATE_TEST_SUITE_P(
    BothDialogs, BrowseLeave,
    ::testing::Values(LeaveCase{"FolderCancel", false, false},
                      LeaveCase{"FolderCloseButton", false, true},
                      LeaveCase{"FileCancel", true, false},
                      LeaveCase{"FileCloseButton", true, true}),
    [](const ::testing::TestParamInfo<LeaveCase>& info) { return std::string(info.param.name); });

}  // namespace
