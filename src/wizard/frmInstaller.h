// frmInstaller: the program's main window and its start-up form. Every page
// of the wizard is a set of its controls. It sits on top of the program's
// subsystems: its operations of start-up, status line, sequencer, buttons,
// pages and layout live here in wizard/, and those below are its routines
// calling the subsystem that owns each of them, handing over the parts of
// the window the subsystem uses (the description file's box, the status
// line, Label1, the server object):
//   descfile/      SetAppearance, InitODBCArrays, ReadSetupOptions
//   deploy/        StepFileCopy1, StepServerName
//   sqlsetup/      StepSQLConnect, StepSQLDevices, CreateDevice,
//                  StepSQLDatabases, CreateDB
//   dialogs/       frmBrowse, frmBrowseFile (made on first use)
// None of those folders knows this window.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "lister/StatusLine.h"
#include "platform/window/Window.h"

namespace platform {
class SQLServer;
}
class frmBrowse;
class frmBrowseFile;

class frmInstaller : public platform::Form, public StatusLine {
 public:
  // Creates the window and its 23 controls as the layout gives them, still
  // invisible and not loaded; the event handlers are wired to the operations
  // below. Sets App().title.
  frmInstaller();
  ~frmInstaller() override;

  // --- Controls, in the order of the form -------------------------------
  platform::TextBox& DescriptionFile;
  platform::TextBox& InstallFolder;
  platform::Panel3D& StatusBar;
  platform::Label& Label8;
  platform::Panel3D& Percentage;
  platform::Shape& Shape3;
  platform::Command3D& HelpBtn;
  platform::Label& VersionText;
  platform::Label& Label7;
  platform::Shape& Shape2;
  platform::Label& Label6;
  platform::Shape& Shape1;
  platform::Label& SetupTitle;
  platform::Command3D& ExitBtn;
  platform::Command3D& BrowseBtn2;
  platform::Label& Label5;
  platform::Label& Label4;
  platform::Command3D& NextBtn;
  platform::Command3D& BackBtn;
  platform::Command3D& BrowseBtn1;
  platform::Label& Label3;
  platform::Label& Label2;
  platform::Label& Label1;

  // --- Fields of the sequencer ------------------------------------------
  int16_t iStep = 0;
  bool iAtStart = false;
  bool iCheckFailed = false;
  std::string sInstallFolder;
  std::shared_ptr<platform::SQLServer> oSQLServer;  // created on first use
  // True while the last run of step 8 could not connect: the sequencer then
  // waits at step 8 until Next asks for the password and tries again, or Back
  // runs the login and password pages again, whose end tries again.
  bool iConnectFailed = false;

  // --- Start-up, status line, browse buttons (wizard/) ----------------------
  void Form_Load();
  void InitSetup();
  void DescriptionFile_Change();
  void UpdateStatus(const std::string& sStatusMsg, int16_t iPct) override;
  void BrowseBtn1_Click();
  void BrowseBtn2_Click();

  // --- Sequencer and wizard buttons (wizard/) ------------------------------
  void NextStep();
  void NextBtn_Click();
  void BackBtn_Click();
  void ExitBtn_Click();
  void HelpBtn_Click();

  // --- Input and notice pages (wizard/) ------------------------------------
  bool StepUserInfo1();
  bool StepCheckMachine();
  bool StepInputDrive2();
  bool StepInputLogin1();
  bool StepInputLogin2();
  bool StepInputPass1();
  bool StepInputPass2();
  bool StepStopIIS();

  // --- Deployment (deploy/, through DeploySteps.cpp) --------------------
  bool StepFileCopy1();
  bool StepServerName();

  // --- SQL Server (sqlsetup/, through SQLServerSteps.cpp) ---------------
  bool StepSQLConnect();
  bool StepSQLDevices(const std::string& DeviceName, int16_t DeviceSize, int16_t DeviceType);
  void CreateDevice(const std::string& strDevName, int16_t iDevSize, int16_t iDevType);
  bool StepSQLDatabases(const std::string& DBName);
  void CreateDB(const std::string& strDBName, const std::string& strDataDev,
                const std::string& iDataDevSize, const std::string& strLogDevName,
                const std::string& iLogDevSize, const std::string& strDumpFile);

  // --- Layout switching (wizard/) ------------------------------------------
  void ResetSetupFrm();
  void HideEm();
  void RestoreEm();

  // --- Description file (descfile/, through DescriptionFileRoutines.cpp) ---
  std::string SetAppearance(const std::string& StrSearchKey, const std::string& TheValue);
  void InitODBCArrays();
  bool ReadSetupOptions(const std::string& StrSection,
                        const std::optional<std::string>& StrKey = std::nullopt);

  // The browse dialogs, created on first use (dialogs/).
  frmBrowse& Browse();
  frmBrowseFile& BrowseFile();

 private:
  void ApplyAppearance();

  // The sequencer's table (Sequencer.cpp): a step and its routine in a row.
  struct StepRow;

  // The Next and Back handling proper; the Click handlers drop clicks that
  // arrive while a step runs, and the sequencer calls these directly.
  void RunNextHandling();
  void RunBackHandling();
  // The first page again, as the Back handling shows it from the pages
  // before the login confirmation: its destination box refilled from the
  // description file, and the next Next runs step 0.
  void ReturnToFirstPage();
  // Runs the row of iStep, and the rows after it while they run on; with
  // `next`, the Next handling chooses the first.
  void RunSteps(bool next);
  // Runs one row of the step table for iStep.
  void RunStepRow();
  // Step 0: the first page's boxes are tested before the pages that follow.
  void CheckFirstPage();
  // After a failed connection: the page that waits for Next or Exit, with
  // the percentage of the connection's step however it is reached, and the
  // password prompt that Next shows on it (false when it was dismissed).
  void ShowConnectRetryPage(int16_t percentage);
  bool AskPasswordForRetry();

  bool stepRunning_ = false;  // a step of the sequencer is under way

  std::unique_ptr<frmBrowse> browse_;
  std::unique_ptr<frmBrowseFile> browseFile_;
};
