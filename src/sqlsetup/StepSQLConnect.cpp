// Step 8: the connection to the SQL Server of this machine, and its data
// directory.
#include "sqlsetup/SQLSteps.h"

#include <string>

#include "lister/SetupState.h"
#include "platform/runtime/Failure.h"
#include "platform/runtime/Text.h"
#include "platform/window/Window.h"
#include "registration/RegistrationState.h"
#include "sqlsetup/SQLSetupCommon.h"

bool StepSQLConnect(SQLStepWindow& window, bool& iConnectFailed) {
  // A fresh SysInfo on every run looks the Windows directory up again.
  RegistrationState.oSysInfo.Release();
  RegistrationState.oSysInfo->INIT();

  window.Label1.SetCaption("Setting Up SQL connection");

  // Both connect forms are tried whatever the first one did; a failure of
  // either one means no connection.
  bool failed = false;
  try {
    platform::DoEvents();
  } catch (const platform::Failure&) {
    failed = true;
  }
  platform::SQLServer& server = SQLServerOf(window);
  try {
    server.Connect(SetupState.sMachineName, SetupState.sSQLLogin, SetupState.sSQLPassword,
                   std::nullopt, std::nullopt, std::nullopt, std::nullopt);
  } catch (const platform::Failure&) {
    failed = true;
  }
  try {
    server.Connect(SetupState.sMachineName, SetupState.sSQLLogin, SetupState.sSQLPassword);
  } catch (const platform::Failure&) {
    failed = true;
  }
  if (failed) {
    platform::MsgBox("Could not connect to SQL Server. Please try again", platform::MB_OK,
                     kSQLSetupTitle);
    // The sequencer waits for the user before step 8 runs again.
    iConnectFailed = true;
    return true;
  }
  iConnectFailed = false;

  // The data directory is the folder of the master device's file, cut exactly
  // before its name as the server reports it.
  const std::string masterFile = server.Devices().Item("Master").PhysicalLocation();
  const int32_t at = platform::InStr(masterFile, "MASTER.DAT");
  if (at == 0) {
    throw platform::Failure(platform::kInvalidProcedureCall, "VELMORA",
                            "The SQL Server data directory cannot be found: the master device's "
                            "file " +
                                masterFile + " is not named MASTER.DAT.");
  }
  SetupState.sSQLDataDir = platform::Left(masterFile, at - 1);
  return true;
}
