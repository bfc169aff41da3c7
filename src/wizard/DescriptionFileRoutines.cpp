// The description file's routines, each reading the file that the box
// DescriptionFile names at the moment of the call.
#include "descfile/KeyReader.h"
#include "descfile/RecordTables.h"
#include "descfile/SectionWalker.h"
#include "registration/RegistrationState.h"
#include "wizard/frmInstaller.h"

std::string frmInstaller::SetAppearance(const std::string& StrSearchKey,
                                        const std::string& TheValue) {
  return ::SetAppearance(DescriptionFile.Text(), StrSearchKey, TheValue);
}

void frmInstaller::InitODBCArrays() { ::InitODBCArrays(RegistrationState); }

bool frmInstaller::ReadSetupOptions(const std::string& StrSection,
                                    const std::optional<std::string>& /*StrKey*/) {
  const SQLSectionSteps sqlSteps{
      [this](const std::string& DeviceName, int16_t DeviceSize, int16_t DeviceType) {
        return StepSQLDevices(DeviceName, DeviceSize, DeviceType);
      },
      [this](const std::string& DBName) { return StepSQLDatabases(DBName); }};
  return ::ReadSetupOptions(DescriptionFile.Text(), StrSection, sqlSteps);
}
