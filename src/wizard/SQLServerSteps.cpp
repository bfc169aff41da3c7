// Steps 8 to 10, the SQL Server's, on this window.
#include "sqlsetup/SQLSteps.h"
#include "wizard/frmInstaller.h"

namespace {

SQLStepWindow WindowOf(frmInstaller& form) {
  return SQLStepWindow{form, form.Label1, form.BackBtn, form, form.oSQLServer};
}

}  // namespace

bool frmInstaller::StepSQLConnect() {
  SQLStepWindow window = WindowOf(*this);
  ::StepSQLConnect(window, iConnectFailed);
  // The next Next runs step 8 again. The sequencer waits for it instead of
  // going on: tried again at once, the attempts would follow one another
  // faster than a person can reach Exit, with the same wrong password.
  if (iConnectFailed) iStep = static_cast<int16_t>(iStep - 1);
  return true;
}

bool frmInstaller::StepSQLDevices(const std::string& DeviceName, int16_t DeviceSize,
                                  int16_t DeviceType) {
  SQLStepWindow window = WindowOf(*this);
  return ::StepSQLDevices(window, DeviceName, DeviceSize, DeviceType);
}

void frmInstaller::CreateDevice(const std::string& strDevName, int16_t iDevSize,
                                int16_t iDevType) {
  SQLStepWindow window = WindowOf(*this);
  ::CreateDevice(window, strDevName, iDevSize, iDevType);
}

bool frmInstaller::StepSQLDatabases(const std::string& DBName) {
  SQLStepWindow window = WindowOf(*this);
  return ::StepSQLDatabases(window, DBName);
}

void frmInstaller::CreateDB(const std::string& strDBName, const std::string& strDataDev,
                            const std::string& iDataDevSize, const std::string& strLogDevName,
                            const std::string& iLogDevSize, const std::string& strDumpFile) {
  SQLStepWindow window = WindowOf(*this);
  ::CreateDB(window, strDBName, strDataDev, iDataDevSize, strLogDevName, iLogDevSize,
             strDumpFile);
}
