/*
 * Answers the Win32 calls for the computer name and the Windows folder from the open machine's
 * settings, keeping each call's convention for a missing or too small buffer.
 */
#include "platform/files/SystemInfo.h"

#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/files/Machine.h"
#include "platform/runtime/Text.h"

namespace {

// NetBIOS names are at most 15 characters.
constexpr size_t kMaxComputerName = 15;

std::string ComputerName() {
  const std::string& configured = platform::Machine::Current().Settings().computerName;
  if (!configured.empty()) return configured;
  char host[256] = {};
  // The last byte stays zero, so a host name cut short is still terminated.
  if (::gethostname(host, sizeof host - 1) != 0) return "LOCALHOST";
  std::string name = host;
  // Keeps the text before the first dot: "pc7.lan" gives "PC7".
  name = name.substr(0, name.find('.'));
  if (name.size() > kMaxComputerName) name.resize(kMaxComputerName);
  return platform::UCase(name);
}

}  // namespace

BOOL GetComputerNameA(LPSTR lpBuffer, LPDWORD nSize) {
  if (nSize == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::string name = ComputerName();
  // For a null or too small buffer, the size needed, terminator included, goes back in *nSize.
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
  const std::string& folder = platform::Machine::Current().Settings().windowsDirectory;
  // With "C:\WINNT", a null buffer or one under 9 returns 9; one of 9 or more gets the text and 8.
  if (lpBuffer == nullptr || uSize < folder.size() + 1) return static_cast<UINT>(folder.size() + 1);
  std::memcpy(lpBuffer, folder.c_str(), folder.size() + 1);
  return static_cast<UINT>(folder.size());
}
