// The dialogs at the keyboard: each showing of a browse dialog starts at its
// first control, Enter is OK and Escape is Cancel; the password prompt
// starts in its box and Enter confirms what was typed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BrowseFixture.h"
#include "dialogs/frmBrowse.h"
#include "dialogs/frmBrowseFile.h"
#include "dialogs/frmGetPassword.h"
#include "support/ControlName.h"

namespace {

using Key = platform::ScriptedBackend::Key;

// The dialog is opened, left with a click on Cancel (which takes the focus
// there), opened again, moved to C:\Kit, and then left with a key.
struct KeyCase {
  const char* name;
  bool fileDialog;
  Key key;
  const char* firstFocus;      // on each showing
  const char* firstSelection;  // of the pattern box; the folder dialog has none
  const char* installFolder;   // afterwards
  const char* descriptionFile;
};

class BrowseKeys : public BrowseFixture, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(BrowseKeys, EachShowingStartsAtTheFirstControlAndTheKeyDecides) {
  const KeyCase& c = GetParam();
  std::vector<std::string> focusOnShowing;
  std::string selected;
  platform::Form* dialog = nullptr;
  for (int showing = 0; showing < 2; ++showing) {
    if (c.fileDialog) {
      OpenBrowseFile();
    } else {
      OpenBrowse();
    }
    dialog = c.fileDialog ? static_cast<platform::Form*>(&installer_->BrowseFile())
                          : static_cast<platform::Form*>(&installer_->Browse());
    focusOnShowing.push_back(NameOf(dialog->ActiveControl()));
    if (showing == 0) {
      ui_.QueueClick(c.fileDialog ? installer_->BrowseFile().cmdCancel1 : installer_->Browse().cmdCancel);
      ui_.Run();
    }
  }
  if (c.fileDialog) {
    frmBrowseFile& d = installer_->BrowseFile();
    selected = d.Text1.SelText();
    ui_.QueueAction([&d] { d.Dir2.SetPath("C:\\Kit"); });
    ui_.QueueAction([&d] { d.File1.SetFileName("setup.cfg"); });
  } else {
    frmBrowse& d = installer_->Browse();
    ui_.QueueAction([&d] { d.Dir1.SetPath("C:\\Kit"); });
  }
  ui_.QueueKey(c.key);
  ui_.Run();

  EXPECT_EQ(focusOnShowing, (std::vector<std::string>{c.firstFocus, c.firstFocus}));
  EXPECT_EQ(selected, c.firstSelection);
  EXPECT_FALSE(dialog->Visible());
  EXPECT_TRUE(installer_->Visible());
  EXPECT_EQ(installer_->InstallFolder.Text(), c.installFolder);
  EXPECT_EQ(installer_->DescriptionFile.Text(), c.descriptionFile);
  EXPECT_TRUE(ui_.MessageBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(
    BothDialogs, BrowseKeys,
    ::testing::Values(
        KeyCase{"FolderEnter", false, Key::Enter, "Drive1", "", "C:\\Kit", "C:\\VelmoraSite\\default.cfg"},
        KeyCase{"FolderEscape", false, Key::Escape, "Drive1", "", "C:\\VelmoraSorn",
                "C:\\VelmoraSite\\default.cfg"},
        KeyCase{"FileEnter", true, Key::Enter, "Text1", "*.cfg", "C:\\VelmoraSorn", "C:\\Kit\\setup.cfg"},
        KeyCase{"FileEscape", true, Key::Escape, "Text1", "*.cfg", "C:\\VelmoraSorn",
                "C:\\VelmoraSite\\default.cfg"}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

using BrowseFileEnter = BrowseFixture;

// Enter takes the file chosen: with none (none yet, or a choice a new
// pattern cleared) it writes nothing, and the dialog stays up.
TEST_F(BrowseFileEnter, WithNoFileChosenWritesNothing) {
  OpenBrowseFile();
  frmBrowseFile& d = installer_->BrowseFile();
  ui_.QueueAction([&d] { d.Dir2.SetPath("C:\\Kit"); });
  ui_.QueueKey(Key::Enter);
  ui_.QueueAction([&d] { d.File1.SetFileName("setup.cfg"); });
  ui_.QueueType(d.Text1, "*.*");
  ui_.QueueKey(Key::Enter);
  ui_.Run();
  EXPECT_EQ(installer_->DescriptionFile.Text(), "C:\\VelmoraSite\\default.cfg");
  EXPECT_TRUE(d.Visible());
  EXPECT_FALSE(installer_->Visible());
  EXPECT_EQ(d.File1.FileName(), "");
}

class PromptKeys : public ::testing::Test {
 protected:
  PromptKeys() : ui_(platform::ScriptedBackend::Install()) { frmGetPassword::sPassword.clear(); }
  TestMachine machine_;
  platform::ScriptedBackend& ui_;
};

TEST_F(PromptKeys, StartsInTheBoxAndEnterReturnsWhatWasTyped) {
  std::string focus;
  ui_.QueueAction([&] { focus = NameOf(frmGetPassword::OpenPrompt()->ActiveControl()); });
  ui_.QueueKeys(" s3cret ");
  ui_.QueueKey(Key::Enter);
  EXPECT_EQ(frmGetPassword::InputPassword("Enter the SQL Server password."), " s3cret ");
  EXPECT_EQ(focus, "Text1");
  EXPECT_EQ(frmGetPassword::OpenPrompt(), nullptr);
}

// Escape closes the prompt as its close box does: what was typed is not
// taken, and the caller learns that no OK answered it.
TEST_F(PromptKeys, EscapeClosesItAsItsCloseBoxDoes) {
  ui_.QueueKeys("typed");
  ui_.QueueKey(Key::Escape);
  // Should Escape leave the prompt up, OK answers it, and the test fails.
  ui_.QueueAction([] {
    if (frmGetPassword* prompt = frmGetPassword::OpenPrompt()) prompt->Command1.RaiseClick();
  });
  EXPECT_EQ(frmGetPassword::InputPassword("Enter the SQL Server password."), "");
  EXPECT_FALSE(frmGetPassword::ClosedByOK());
  EXPECT_EQ(frmGetPassword::OpenPrompt(), nullptr);
}

}  // namespace
