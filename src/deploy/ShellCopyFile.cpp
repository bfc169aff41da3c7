/*
 * Copies one file with the shell's FO_COPY operation: ShellCopyFileResult fills an
 * SHFILEOPSTRUCTA, runs SHFileOperationA and returns its code with the aborted flag, and
 * ShellCopyFile keeps only whether that code was 0.
 */
#include "deploy/ShellCopyFile.h"

#include "platform/shellcopy/ShellFileOperation.h"

bool ShellCopyFile(const std::string& source, const std::string& destination,
                   std::optional<int32_t> flags, const std::optional<std::string>& progressTitle,
                   std::optional<HWND> ownerWindow) {
  // The aborted flag is dropped here; callers that must tell Cancel from a failure use
  // ShellCopyFileResult.
  return ShellCopyFileResult(source, destination, flags, progressTitle, ownerWindow).returned == 0;
}

ShellCopyResult ShellCopyFileResult(const std::string& source, const std::string& destination,
                                    std::optional<int32_t> flags,
                                    const std::optional<std::string>& progressTitle,
                                    std::optional<HWND> ownerWindow) {
  // The shell takes lists of paths, each list ended by a second NUL.
  std::string from = source;
  // This pushed NUL ends the path; the string's own terminator behind it, which c_str exposes, is
  // the second NUL.
  from.push_back('\0');
  std::string to = destination;
  to.push_back('\0');

  SHFILEOPSTRUCTA operation{};
  operation.hwnd = ownerWindow.value_or(nullptr);
  operation.wFunc = FO_COPY;
  operation.pFrom = from.c_str();
  operation.pTo = to.c_str();
  operation.fFlags = static_cast<FILEOP_FLAGS>(flags.value_or(0) & kShellCopyFlagMask);
  operation.fAnyOperationsAborted = FALSE;
  operation.hNameMappings = nullptr;
  operation.lpszProgressTitle = progressTitle ? progressTitle->c_str() : nullptr;
  ShellCopyResult result;
  result.returned = SHFileOperationA(&operation);
  result.anyOperationsAborted = operation.fAnyOperationsAborted != FALSE;
  return result;
}
