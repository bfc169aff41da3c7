// The step sequencer: a fixed table of sixteen steps driven by Next and Back.
// A step that needs no input makes the sequencer go on to the following step
// in the loop of NextStep, never in a call nested inside the step before, so
// the actions, and a step run again after a failure, do not deepen the stack.
#include <cstdint>
#include <optional>
#include <string>

#include "batches/BatchRunner.h"
#include "descfile/KeyLookup.h"
#include "lister/SetupState.h"
#include "registration/RegistryFailures.h"
#include "wizard/frmInstaller.h"

namespace {

constexpr char CR = '\r';

struct StepRow {
  const char* status;  // nullptr: the row posts no status
  int16_t percentage;
  const char* message;  // written into Label1 after the status; nullptr: none
  bool runsOn;
};

// Indexed by the step number. The status and percentage are what follows the
// step, posted whatever its routine did.
constexpr StepRow kStepTable[] = {
    {"Initializing Setup Options", 5, nullptr, false},                                   // 0
    {"Initializing Setup Options", 7, nullptr, true},                                    // 1
    {"Initializing Setup Options", 9, nullptr, false},                                   // 2
    {"Initializing Setup Options", 12, nullptr, false},                                  // 3
    {"Initializing Setup Options", 13, nullptr, false},                                  // 4
    {"Initializing Setup Options", 15, nullptr, false},                                  // 5
    {"Preparing to copy all files", 17, nullptr, false},                                 // 6
    {"Retrieving Server Name", 56, "SQL Server Connection", true},                       // 7
    {"Establishing Connection to SQL Server", 18, nullptr, true},                        // 8
    {"Establishing SQL Databases", 23, "Creating SQL Databases", true},                  // 9
    {"Creating ODBC SQL Registrants", 46, "Creating ODBC SQL Registrants", true},        // 10
    {"Creating ODBC Access Registrants", 65, "Creating ODBC Access Registrants", true},  // 11
    {"Creating IIS Aliases", 88, "Creating IIS Aliases", true},                          // 12
    {"Replacing Server Name in HTML Files", 93, nullptr, true},                          // 13
    {"Processing Batch Files", 98, nullptr, true},                                       // 14
    {nullptr, 0, nullptr, false},                                                        // 15
};
constexpr int16_t kLastStep = 15;
// The step number while the page after a failed connection waits: step 8
// lowered it, so that Next runs step 8 again.
constexpr int16_t kConnectRetryStep = 7;
static_assert(std::size(kStepTable) == kLastStep + 1, "one row per step");

const std::string kCompletion = std::string(
                                    "Setup Completed Successfully!  IIS Services should now be "
                                    "re-started.") +
                                CR + CR + "Click on Finish to Exit Setup.";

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

// Clicks on Next or Back that arrive while a step is running (they reach the
// event pump of a status update) are dropped: acting on them later would
// skip a page the user has not read yet, such as the stop-IIS notice after a
// double click on Next.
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

void frmInstaller::RunNextHandling() {
  const bool fromFirstPage = iAtStart;
  if (iAtStart || iCheckFailed) {
    iStep = 0;
  } else if (iConnectFailed && iStep == 5) {
    // The login and password pages again after a failed connection: their
    // confirmation goes straight to the connection. The stop-IIS notice was
    // read and the files are copied.
    iStep = 8;
  } else {
    iStep = static_cast<int16_t>(iStep + 1);
  }
  NextStep();
  if (fromFirstPage) iAtStart = false;
}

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
    ShowConnectRetryPage();
    return;
  }
  if (iStep <= 2) {
    BackBtn.SetVisible(false);
    iStep = 0;
    HideEm();
    RestoreEm();
    iAtStart = true;
    return;
  }
  if (iStep == 4) StepInputLogin1();
  iStep = static_cast<int16_t>(iStep - 1);
  NextStep();
}

void frmInstaller::NextStep() {
  RunningStep running(stepRunning_);
  bool clearAtStart = false;
  for (;;) {
    SetupState.iAutoNext = false;
    RunStepRow();
    if (!SetupState.iAutoNext) break;
    // The Next handling once more, as if Next had been clicked.
    if (iAtStart) clearAtStart = true;
    if (iAtStart || iCheckFailed) {
      iStep = 0;
    } else {
      iStep = static_cast<int16_t>(iStep + 1);
    }
  }
  if (clearAtStart) iAtStart = false;
}

void frmInstaller::RunStepRow() {
  const int16_t step = iStep;
  switch (step) {
    case 0: {
      StepUserInfo1();
      bool failed = false;
      // Both boxes are tested, even when the first is empty. Writing a
      // text back unchanged raises no Change on this window system.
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
        // the copy after all of them.
        const std::string path = DescriptionFile.Text();
        if (const std::optional<std::string> fault = DescriptionFileFault(path)) {
          platform::MsgBox("The Description File " + path + " " + *fault);
          failed = true;
          RunBackHandling();
        }
      } else {
        platform::MsgBox("The Description File field cannot be blank.");
        failed = true;
        RunBackHandling();
      }
      iCheckFailed = failed;
      break;
    }
    case 1:
      StepCheckMachine();
      StepInputDrive2();
      break;
    case 2:
      StepInputLogin1();
      break;
    case 3:
      StepInputLogin2();
      break;
    case 4:
      StepInputPass1();
      break;
    case 5:
      StepInputPass2();
      break;
    case 6:
      StepStopIIS();
      break;
    case 7:
      Label1.SetCaption("Setup is copying all necessary files to " + SetupState.sDestFolder);
      // While the steps run no control holds the focus, so Enter starts
      // nothing: passed on from the hidden Next, it would rest on Help.
      ClearFocus();
      NextBtn.SetVisible(false);
      BackBtn.SetVisible(false);
      platform::DoEvents();
      StepFileCopy1();
      break;
    case 8:
      // Next and Back show only while a failed connection waits, and Back on
      // the password confirmation when the pages were run again; the attempt
      // runs without them, and without the focus, as every action does.
      ClearFocus();
      NextBtn.SetVisible(false);
      BackBtn.SetVisible(false);
      StepSQLConnect();
      break;
    case 9:
      ReadSetupOptions("SQL Devices");
      break;
    case 10:
      ReadSetupOptions("SQL Databases");
      break;
    case 11:
      ReadSetupOptions("ODBC SQL Registrants");
      break;
    case 12:
      ReadSetupOptions("ODBC Access Registrants");
      break;
    case 13:
      StepServerName();
      break;
    case 14:
      ReadSetupOptions("Virtual Aliases");
      break;
    case 15:
      ProcessBatches(DescriptionFile.Text(), SetupState.sSourceFolder, sInstallFolder,
                     SetupState.sSQLLogin, SetupState.sSQLPassword);
      // What the registry could not take is told before success is.
      ReportRegistryFailures();
      Label1.SetCaption(kCompletion);
      ExitBtn.SetCaption("&Finish");
      ExitBtn.SetFocus();  // Enter finishes, as Enter went on from every page
      break;
    default:
      // No row: nothing runs and the sequencer waits. The step number can
      // only leave 0..15 through a routine that lowers it, and every such
      // routine is followed by an advance back into the table.
      return;
  }
  const StepRow& row = kStepTable[step];
  if (row.status != nullptr) UpdateStatus(row.status, row.percentage);
  if (row.message != nullptr) Label1.SetCaption(row.message);
  SetupState.iAutoNext = row.runsOn;
  // A failed connection is tried again only when the user asks for it.
  if (step == 8 && iConnectFailed) {
    ShowConnectRetryPage();
    SetupState.iAutoNext = false;
  }
}
