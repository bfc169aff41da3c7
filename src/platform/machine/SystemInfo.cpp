/*
 * Answers three Win32 system-information calls from the settings and computer name of the current
 * machine place, copying strings into caller buffers with the terminating zero.
 */
#include "platform/machine/SystemInfo.h"


#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/machine/Machine.h"

BOOL GetComputerNameA(LPSTR lpBuffer, LPDWORD nSize) {
  if (nSize == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::string& name = platform::MachinePlace::Current().ComputerName();
  // A null or short buffer gets the size needed with the zero: "WEB1" needs 5; success reports 4,
  // the length without it.
  if (lpBuffer == nullptr || *nSize < name.size() + 1) {
    *nSize = static_cast<DWORD>(name.size() + 1);
    SetLastError(ERROR_BUFFER_OVERFLOW);
    return FALSE;
  }
  std::memcpy(lpBuffer, name.c_str(), name.size() + 1);
  *nSize = static_cast<DWORD>(name.size());
  return TRUE;
}

UINT GetWindowsDirectoryA(LPSTR lpBuffer, UINT uSize) {
  const std::string& folder = platform::MachinePlace::Current().Settings().windowsDirectory;
  // Like the call above, the needed size counts the zero and the success length does not.
  if (lpBuffer == nullptr || uSize < folder.size() + 1) return static_cast<UINT>(folder.size() + 1);
  std::memcpy(lpBuffer, folder.c_str(), folder.size() + 1);
  return static_cast<UINT>(folder.size());
}

DWORD GetLogicalDrives() {
  DWORD drives = 0;
  for (const auto& [letter, root] : platform::MachinePlace::Current().Settings().drives) {
    std::error_code error;
    // Bit index is letter minus 'A', so C: sets 4; an error leaves the bit unset.
    if (std::filesystem::is_directory(root, error)) drives |= DWORD{1} << (letter - 'A');
  }
  return drives;
}
