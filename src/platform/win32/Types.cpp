#include "platform/win32/Types.h"

namespace {
// Per thread, as Windows keeps it.
thread_local DWORD lastError = ERROR_SUCCESS;
}  // namespace

DWORD GetLastError() { return lastError; }
void SetLastError(DWORD error) { lastError = error; }
