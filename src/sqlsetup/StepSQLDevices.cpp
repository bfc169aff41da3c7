// Step 9, for each [SQL Devices] entry: a database device of the entry's name
// and size, unless the server has one of that name already.
#include "sqlsetup/SQLSteps.h"

#include <string>

#include "lister/FailuresShown.h"
#include "lister/SetupState.h"
#include "platform/files/Paths.h"
#include "platform/runtime/Failure.h"
#include "platform/runtime/Text.h"
#include "platform/window/Window.h"
#include "sqlsetup/SQLSetupCommon.h"

bool StepSQLDevices(SQLStepWindow& window, const std::string& DeviceName, int16_t DeviceSize,
                    int16_t DeviceType) {
  platform::DoEvents();
  window.BackBtn.SetVisible(false);
  window.Label1.SetCaption(
      "Creating SQL DB devices\r\rSetup will now create SQL Server database devices.");
  window.status.UpdateStatus("Creating Database Device" + DeviceName, 30);
  try {
    CreateDevice(window, DeviceName, DeviceSize, DeviceType);
    platform::DoEvents();
    return true;
  } catch (const platform::Failure&) {
    // One text for every failure: the likeliest cause is a file left behind
    // by an earlier installation.
    platform::MsgBox(
        "An error occured while setup was attempting to create a SQL-Server database device.  "
        "A file named " +
            DeviceName +
            " already exists and must be deleted before "
            "Setup can create a new device using the same name.",
        platform::MB_OK, kSQLSetupTitle);
    NoteFailureShown(FailureShown::kSQLServer);
    return false;
  }
}

void CreateDevice(SQLStepWindow& window, const std::string& strDevName, int16_t iDevSize,
                  int16_t iDevType) {
  // The name stands in no statement: the server checks it itself when the
  // device is added, so it reaches the server as the entry gave it.
  window.Label1.SetCaption("Now creating device: " + strDevName);

  platform::SQLServer& server = SQLServerOf(window);
  for (const platform::Device& device : server.Devices()) {
    if (device.Name() == strDevName) return;  // letter case counts here
  }

  platform::Device device;
  device.SetName(strDevName);
  if (iDevType == 2) {
    device.SetPhysicalLocation(platform::ProgramFolder() + "\\dbDumps\\" + strDevName);
  } else {
    device.SetPhysicalLocation(platform::Trim(SetupState.sSQLDataDir) +
                               platform::Trim(strDevName) + ".Dat");
  }
  device.SetSize(iDevSize);
  device.SetType(iDevType);
  server.Devices().Add(device);
}
