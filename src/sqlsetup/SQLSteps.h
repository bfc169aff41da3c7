// The SQL Server steps of the installation: the connection (step 8), the
// devices (step 9) and the databases (step 10) of the description file.
#pragma once

#include <cstdint>
#include <string>

#include "sqlsetup/SQLSetupCommon.h"

// Connects to the SQL Server of this machine and finds its data directory.
// A failed connection is told in a box and leaves `iConnectFailed` set (the
// sequencer then waits for the user); a connection clears it. True.
bool StepSQLConnect(SQLStepWindow& window, bool& iConnectFailed);

// One [SQL Devices] entry: a device of that name and size unless the server
// has one already. False, after its message, when the device cannot be made.
bool StepSQLDevices(SQLStepWindow& window, const std::string& DeviceName, int16_t DeviceSize,
                    int16_t DeviceType);
void CreateDevice(SQLStepWindow& window, const std::string& strDevName, int16_t iDevSize,
                  int16_t iDevType);

// One [SQL Databases] entry: the database, its options and its load from the
// dump. False, after its message, when any of it fails.
bool StepSQLDatabases(SQLStepWindow& window, const std::string& DBName);
void CreateDB(SQLStepWindow& window, const std::string& strDBName, const std::string& strDataDev,
              const std::string& iDataDevSize, const std::string& strLogDevName,
              const std::string& iLogDevSize, const std::string& strDumpFile);
