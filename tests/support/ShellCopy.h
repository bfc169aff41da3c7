// One copy through the shell's file operation, as the deployment passes it:
// single paths in double-NUL lists.
#pragma once

#include <string>

#include "platform/files/ShellFileOperation.h"

inline int ShellCopy(const std::string& from, const std::string& to, FILEOP_FLAGS flags) {
  const std::string fromList = from + std::string(2, '\0');
  const std::string toList = to + std::string(2, '\0');
  SHFILEOPSTRUCTA op{};
  op.wFunc = FO_COPY;
  op.pFrom = fromList.c_str();
  op.pTo = toList.c_str();
  op.fFlags = flags;
  return SHFileOperationA(&op);
}
