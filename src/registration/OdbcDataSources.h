// The ODBC data sources of the description file's two registrant tables,
// written under HKEY_LOCAL_MACHINE\SOFTWARE\ODBC\ODBC.INI.
#pragma once

// Returns when every used slot of the SQL Server table is complete; otherwise
// names the first incomplete one in a message box and ends the program.
void CheckSQLEntries();
// The same for the Access table (a DriverID of 0 counts as missing).
void CheckAccessEntries();

// Checks the table, then writes every used slot, in slot order.
void RegisterSQLDataSources();
void RegisterAccessDataSources();
