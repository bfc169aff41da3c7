/*
 * Checks and writes the ODBC data sources of the SQL Server and Access registrant tables. Each
 * Register function first checks every used slot, one whose DSN is not kNotInUse, and ends the
 * program at the first incomplete slot, so nothing is written while any slot is incomplete. It
 * then writes each used slot's key and values in slot order. The DSN is listed under the data
 * source list only when its key was made. It reads the system info and tables of RegistrationState
 * and the destination folder of SetupState.
 */
#include "registration/OdbcDataSources.h"

#include <string>

#include "lister/SetupState.h"
#include "platform/window/Window.h"
#include "registration/RegistrationState.h"
#include "registration/RegistryWriting.h"

namespace {

constexpr const char* kOdbcIniKey = "SOFTWARE\\ODBC\\ODBC.INI\\";
// Opened only, never created: ODBC itself makes it.
constexpr const char* kDataSourceListKey = "SOFTWARE\\ODBC\\ODBC.INI\\ODBC Data Sources";
constexpr int32_t kText = 1;    // REG_SZ
constexpr int32_t kNumber = 4;  // REG_DWORD

bool IsFree(const std::string& dsn) { return dsn == kNotInUse; }

// Shows the box and ends the program without returning, so a check loop stops at the first
// incomplete slot.
[[noreturn]] void IncompleteDataSource(const std::string& dsn) {
  platform::MsgBox("Incomplete information in description file for DSN " + dsn, platform::MB_OK);
  platform::EndProgramOnFailure();
}

bool IsComplete(const ODBCSQLRegistrant& r) {
  return !r.DSN.empty() && !r.Driver.empty() && !r.Server.empty() && !r.Database.empty() &&
         !r.OEMTOANSI.empty() && !r.UseProcForPrepare.empty();
}

// A DriverID of 0 is the field's default, so an ID that was never set counts as missing.
bool IsComplete(const ODBCAccessRegistrant& r) {
  return !r.DSN.empty() && !r.Engine.empty() && !r.Driver.empty() && !r.DBQ.empty() &&
         !r.DefaultDir.empty() && r.DriverID != 0;
}

// A driver is named by its file, which is placed under System32: "x.dll" becomes WinDir +
// "\System32\x.dll".
std::string DriverPath(const std::string& driver) {
  return RegistrationState.oSysInfo->WinDir() + "\\System32\\" + driver;
}

// A data source is listed only when its key could be made: a DSN that is no
// key name (a line break, a doubled backslash, a level too long, too many
// levels) would otherwise leave a data source listed with no key behind it.
void RegisterSQLDataSource(const ODBCSQLRegistrant& r) {
  const std::string key = kOdbcIniKey + r.DSN;
  // The values are set even when the key could not be made; only the listing depends on made.
  const bool made = CreateRegKey(key);
  SetRegValue(key, "Driver", DriverPath(r.Driver), kText);
  SetRegValue(key, "Server", r.Server, kText);
  SetRegValue(key, "UseProcForPrepare", r.UseProcForPrepare, kText);
  SetRegValue(key, "Database", r.Database, kText);
  SetRegValue(key, "OEMTOANSI", r.OEMTOANSI, kText);
  SetRegValue(key, "Trusted_Connection", std::string(), kText);
  if (made) SetRegValue(kDataSourceListKey, r.DSN, std::string("SQL Server"), kText);
}

void RegisterAccessDataSource(const ODBCAccessRegistrant& r) {
  const std::string key = kOdbcIniKey + r.DSN;
  // DefaultDir is relative to the destination folder, and DBQ to DefaultDir: C:\App with "Data"
  // and "db.mdb" gives DBQ C:\App\Data\db.mdb.
  const std::string defaultDir = SetupState.sDestFolder + "\\" + r.DefaultDir;
  const bool made = CreateRegKey(key);
  // The Engines subkeys are created, but nothing is written into them here.
  CreateRegKey(key + "\\Engines");
  CreateRegKey(key + "\\Engines\\" + r.Engine);
  SetRegValue(key, "Driver", DriverPath(r.Driver), kText);
  SetRegValue(key, "DBQ", defaultDir + "\\" + r.DBQ, kText);
  SetRegValue(key, "DefaultDir", defaultDir, kText);
  SetRegValue(key, "DriverID", r.DriverID, kNumber);
  SetRegValue(key, "FIL", std::string("MS Access;"), kText);
  SetRegValue(key, "UID", std::string("admin"), kText);
  if (made) {
    SetRegValue(kDataSourceListKey, r.DSN, std::string("Microsoft Access Driver (*.mdb)"), kText);
  }
}

}  // namespace

void CheckSQLEntries() {
  // Slots run from 1 to kTableSlots, as SlotTable has no slot 0.
  for (int slot = 1; slot <= kTableSlots; ++slot) {
    const ODBCSQLRegistrant& r = RegistrationState.SQLRegistrantTable[slot];
    if (IsFree(r.DSN)) continue;
    if (!IsComplete(r)) IncompleteDataSource(r.DSN);
  }
}

void CheckAccessEntries() {
  for (int slot = 1; slot <= kTableSlots; ++slot) {
    const ODBCAccessRegistrant& r = RegistrationState.AccessRegistrantTable[slot];
    if (IsFree(r.DSN)) continue;
    if (!IsComplete(r)) IncompleteDataSource(r.DSN);
  }
}

void RegisterSQLDataSources() {
  // The check ends the program before any key is written when a slot is incomplete.
  CheckSQLEntries();
  for (int slot = 1; slot <= kTableSlots; ++slot) {
    const ODBCSQLRegistrant& r = RegistrationState.SQLRegistrantTable[slot];
    if (!IsFree(r.DSN)) RegisterSQLDataSource(r);
  }
}

void RegisterAccessDataSources() {
  CheckAccessEntries();
  for (int slot = 1; slot <= kTableSlots; ++slot) {
    const ODBCAccessRegistrant& r = RegistrationState.AccessRegistrantTable[slot];
    if (!IsFree(r.DSN)) RegisterAccessDataSource(r);
  }
}
