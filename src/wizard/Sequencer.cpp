// The step sequencer: a fixed table of sixteen steps driven by Next and Back.
// A step that needs no input makes the sequencer go on to the following step
// in the loop of RunSteps, never in a call nested inside the step before, so
// the actions, and a step run again after a failure, do not deepen the stack.
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "batches/BatchRunner.h"
#include "lister/FailuresShown.h"
#include "lister/SetupState.h"
#include "registration/RegistryFailures.h"
#include "wizard/CompletionText.h"
#include "wizard/DescriptionFileChecks.h"
#include "wizard/frmInstaller.h"

namespace {

// While the actions run no control holds the focus, so Enter starts
// nothing: passed on from the hidden Next, it would rest on Help. Next and
// Back show again only where the user is asked something.
void HideWizardButtons(frmInstaller& form) {
  form.ClearFocus();
  form.NextBtn.SetVisible(false);
  form.BackBtn.SetVisible(false);
}

// Marks the sequencer busy for the life of one step sequence, also when the
// program ends inside it.
class RunningStep {
 public:
  explicit RunningStep(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
  ~RunningStep() { flag_ = was_; }
  RunningStep(const RunningStep&) = delete;
  RunningStep& operator=(const RunningStep&) = delete;

 private:
  bool& flag_;
  bool was_;
};

}  // namespace

// One step: its routine, then the status and percentage that follow it
// (posted whatever the routine did), the message written into Label1 after
// the status, and whether the next step runs at once. A step that can wait
// for the user says so after its status.
struct frmInstaller::StepRow {
  void (*routine)(frmInstaller&);
  const char* status;  // nullptr: the row posts no status
  int16_t percentage;
  const char* message;  // nullptr: none
  bool runsOn;
  bool (*waits)(frmInstaller&);  // nullptr: the step never waits

  static const StepRow kTable[];
};

// Indexed by the step number.
const frmInstaller::StepRow frmInstaller::StepRow::kTable[] = {
    {[](frmInstaller& f) { f.CheckFirstPage(); },  // 0
     "Initializing Setup Options", 5, nullptr, false, nullptr},
    // A destination that step 1 refuses brings the first page back, which
    // waits for it to be corrected.
    {[](frmInstaller& f) {  // 1
       f.StepCheckMachine();
       f.StepInputDrive2();
     },
     "Initializing Setup Options", 7, nullptr, true, [](frmInstaller& f) { return f.iAtStart; }},
    {[](frmInstaller& f) { f.StepInputLogin1(); },  // 2
     "Initializing Setup Options", 9, nullptr, false, nullptr},
    {[](frmInstaller& f) { f.StepInputLogin2(); },  // 3
     "Initializing Setup Options", 12, nullptr, false, nullptr},
    {[](frmInstaller& f) { f.StepInputPass1(); },  // 4
     "Initializing Setup Options", 13, nullptr, false, nullptr},
    {[](frmInstaller& f) { f.StepInputPass2(); },  // 5
     "Initializing Setup Options", 15, nullptr, false, nullptr},
    {[](frmInstaller& f) { f.StepStopIIS(); },  // 6
     "Preparing to copy all files", 17, nullptr, false, nullptr},
    {[](frmInstaller& f) {  // 7
       f.Label1.SetCaption("Setup is copying all necessary files to " + SetupState.sDestFolder);
       HideWizardButtons(f);
       platform::DoEvents();
       f.StepFileCopy1();
     },
     "Retrieving Server Name", 56, "SQL Server Connection", true, nullptr},
    // Next and Back show only while a failed connection waits, and Back on
    // the password confirmation when the pages were run again. A failed
    // connection is tried again only when the user asks for it: the page
    // that waits for Next, Back or Exit follows the status.
    {[](frmInstaller& f) {  // 8
       HideWizardButtons(f);
       f.StepSQLConnect();
     },
     "Establishing Connection to SQL Server", 18, nullptr, true,
     [](frmInstaller& f) {
       if (f.iConnectFailed) f.ShowConnectRetryPage(kTable[8].percentage);  // this row's
       return f.iConnectFailed;
     }},
    {[](frmInstaller& f) { f.ReadSetupOptions("SQL Devices"); },  // 9
     "Establishing SQL Databases", 23, "Creating SQL Databases", true, nullptr},
    {[](frmInstaller& f) { f.ReadSetupOptions("SQL Databases"); },  // 10
     "Creating ODBC SQL Registrants", 46, "Creating ODBC SQL Registrants", true, nullptr},
    {[](frmInstaller& f) { f.ReadSetupOptions("ODBC SQL Registrants"); },  // 11
     "Creating ODBC Access Registrants", 65, "Creating ODBC Access Registrants", true, nullptr},
    {[](frmInstaller& f) { f.ReadSetupOptions("ODBC Access Registrants"); },  // 12
     "Creating IIS Aliases", 88, "Creating IIS Aliases", true, nullptr},
    {[](frmInstaller& f) { f.StepServerName(); },  // 13
     "Replacing Server Name in HTML Files", 93, nullptr, true, nullptr},
    {[](frmInstaller& f) { f.ReadSetupOptions("Virtual Aliases"); },  // 14
     "Processing Batch Files", 98, nullptr, true, nullptr},
    {[](frmInstaller& f) {  // 15
       ProcessBatches(f.DescriptionFile.Text(), SetupState.sSourceFolder, f.sInstallFolder,
                      SetupState.sSQLLogin, SetupState.sSQLPassword);
       // What the registry could not take is told before the last page.
       ReportRegistryFailures();
       const std::vector<FailureShown> shown = FailuresShown();
       f.Label1.SetCaption(CompletionText(shown));
       // Finish, or the window closed from here on, ends with the status
       // that tells a script what the page tells a person.
       if (!shown.empty()) platform::SetEndStatus(platform::kFailureExitStatus);
       f.ExitBtn.SetCaption("&Finish");
       f.ExitBtn.SetFocus();  // Enter finishes, as Enter went on from every page
     },
     nullptr, 0, nullptr, false, nullptr},
};

namespace {

constexpr int16_t kLastStep = 15;
// The step number while the page after a failed connection waits: step 8
// lowered it, so that Next runs step 8 again.
constexpr int16_t kConnectRetryStep = 7;

}  // namespace

// Clicks on Next or Back that arrive while a step is running (they reach the
// event pump of a status update) are dropped: acting on them later would
// skip a page the user has not read yet. (The second press of a double click
// is no click at all: the window system takes it as a double click, which no
// button of the wizard answers.)
void frmInstaller::NextBtn_Click() {
  if (stepRunning_) return;
  // On the page after a failed connection Next asks for the password before
  // step 8 runs again; a dismissed prompt leaves the page waiting as it was.
  if (iConnectFailed && iStep == kConnectRetryStep && !AskPasswordForRetry()) return;
  RunNextHandling();
}

void frmInstaller::BackBtn_Click() {
  if (stepRunning_) return;
  RunBackHandling();
}

void frmInstaller::RunNextHandling() { RunSteps(true); }

void frmInstaller::RunBackHandling() {
  if (iConnectFailed && iStep == kConnectRetryStep) {
    // From the page after a failed connection to the login page, to correct
    // the login; nothing before it runs again.
    iStep = 2;
    NextStep();
    return;
  }
  if (iConnectFailed && iStep <= 2) {
    // The first page lies behind the copy: Back leads to the page it came from.
    InstallFolder.SetVisible(false);
    iStep = kConnectRetryStep;
    ShowConnectRetryPage(StepRow::kTable[kConnectRetryStep + 1].percentage);
    return;
  }
  if (iStep <= 2) {
    ReturnToFirstPage();
    return;
  }
  if (iStep == 4) StepInputLogin1();
  iStep = static_cast<int16_t>(iStep - 1);
  NextStep();
}

void frmInstaller::ReturnToFirstPage() {
  BackBtn.SetVisible(false);
  iStep = 0;
  HideEm();
  RestoreEm();
  iAtStart = true;
}

void frmInstaller::NextStep() { RunSteps(false); }

void frmInstaller::RunSteps(bool next) {
  RunningStep running(stepRunning_);
  bool leftFirstPage = false;
  for (;;) {
    if (next) {
      // The Next handling: the click's, or once more after a step that
      // runs on, as if Next had been clicked.
      if (iAtStart) leftFirstPage = true;
      if (iAtStart || iCheckFailed) {
        iStep = 0;
      } else if (iConnectFailed && iStep == 5) {
        // The login and password pages again after a failed connection:
        // their confirmation goes straight to the connection. The stop-IIS
        // notice was read and the files are copied.
        iStep = 8;
      } else {
        iStep = static_cast<int16_t>(iStep + 1);
      }
    }
    SetupState.iAutoNext = false;
    RunStepRow();
    if (!SetupState.iAutoNext) break;
    next = true;
  }
  if (leftFirstPage) iAtStart = false;
}

void frmInstaller::RunStepRow() {
  static_assert(std::size(StepRow::kTable) == kLastStep + 1, "one row per step");
  const int16_t step = iStep;
  // No row: nothing runs and the sequencer waits. The step number can only
  // leave 0..15 through a routine that lowers it, and every such routine is
  // followed by an advance back into the table.
  if (step < 0 || step > kLastStep) return;
  const StepRow& row = StepRow::kTable[step];
  row.routine(*this);
  if (row.status != nullptr) UpdateStatus(row.status, row.percentage);
  if (row.message != nullptr) Label1.SetCaption(row.message);
  SetupState.iAutoNext = row.runsOn;
  if (row.waits != nullptr && row.waits(*this)) SetupState.iAutoNext = false;
}

// Both boxes are tested, even when the first is empty. Writing a text back
// unchanged raises no Change on this window system.
void frmInstaller::CheckFirstPage() {
  StepUserInfo1();
  bool failed = false;
  if (!InstallFolder.Text().empty()) {
    InstallFolder.SetText(InstallFolder.Text());
    sInstallFolder = InstallFolder.Text();
  } else {
    platform::MsgBox("The Installation Folder field cannot be blank.");
    failed = true;
    RunBackHandling();
  }
  if (!DescriptionFile.Text().empty()) {
    DescriptionFile.SetText(DescriptionFile.Text());
    // A file that cannot serve is refused here, before the pages, not by
    // the copy after all of them; the first page stays for another to be
    // chosen. One without a section that a step reads ends setup, as that
    // step would, but before anything is installed.
    const std::string path = DescriptionFile.Text();
    if (const std::optional<std::string> refusal = DescriptionFileRefusal(path)) {
      platform::MsgBox(*refusal);
      failed = true;
      RunBackHandling();
    } else {
      RequireSectionsOfTheSteps(path);
    }
  } else {
    platform::MsgBox("The Description File field cannot be blank.");
    failed = true;
    RunBackHandling();
  }
  iCheckFailed = failed;
}
