// System information of the machine.
#pragma once

#include "platform/win32/Types.h"

// The setting computerName, else the name the host name gives (both follow
// the rule of ComputerName.h). *nSize: in the buffer's size, out the length written.
BOOL GetComputerNameA(LPSTR lpBuffer, LPDWORD nSize);

// The Windows directory ("C:\WINNT"); the length copied, or the size needed
// when the buffer is too small.
UINT GetWindowsDirectoryA(LPSTR lpBuffer, UINT uSize);

// The machine's drives that can be reached now, one bit each (bit 0 A:, bit
// 25 Z:): a drive whose host folder is missing is not among them, as a
// drive with no disk in it is not.
DWORD GetLogicalDrives();
