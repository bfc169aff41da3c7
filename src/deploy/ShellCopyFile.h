// One file copied through the shell's file operation.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/win32/Types.h"

// The shell flags that a copy may pass on: FOF_CONFIRMMOUSE,
// FOF_WANTMAPPINGHANDLE (the name mappings are never read), FOF_NOERRORUI and
// every higher bit are cleared.
inline constexpr int32_t kShellCopyFlagMask = 0x3DD;

// Copies `source` to `destination` (Windows paths) with FO_COPY. True when the
// shell reports success. The shell may show its own error box, owned by
// `ownerWindow`.
bool ShellCopyFile(const std::string& source, const std::string& destination,
                   std::optional<int32_t> flags = std::nullopt,
                   const std::optional<std::string>& progressTitle = std::nullopt,
                   std::optional<HWND> ownerWindow = std::nullopt);

// What the shell gave back for one copy.
struct ShellCopyResult {
  int returned = 0;                   // 0 for a copy made, else the shell's error
  bool anyOperationsAborted = false;  // the user stopped the copying (Cancel)
};

// The same copy as ShellCopyFile, telling a failure from a stop.
ShellCopyResult ShellCopyFileResult(const std::string& source, const std::string& destination,
                                    std::optional<int32_t> flags = std::nullopt,
                                    const std::optional<std::string>& progressTitle = std::nullopt,
                                    std::optional<HWND> ownerWindow = std::nullopt);
