/*
 * Turns a host errno into the runtime failure or Windows error that the file routines report,
 * raising through RaiseRuntimeFailure or a Failure.
 */
#include "platform/files/HostErrors.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/runtime/Failure.h"

namespace platform::hosterrors {

bool IsRefusedAccess(int error) { return error == EACCES || error == EPERM; }

void RaiseAccessDenied() { throw Failure(kAccessDenied, ApplicationTitle(), kAccessDeniedText); }

void RaiseForErrno(int error, const std::filesystem::path& hostPath) {
  // A missing entry reads as 53 when its parent is an existing folder, else 76: for /x/a.txt, 53
  // if /x is a folder, 76 if absent.
  if (error == ENOENT || error == ENOTDIR) {
    struct stat st;
    std::filesystem::path parent = hostPath.parent_path();
    bool folderThere = ::stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    RaiseRuntimeFailure(folderThere ? kFileNotFound : kPathNotFound);
  }
  if (error == ENOSPC || error == EFBIG) RaiseRuntimeFailure(kDiskFull);
  if (IsRefusedAccess(error)) RaiseAccessDenied();
  RaiseRuntimeFailure(kPathFileAccessError);
}

DWORD SearchErrorForErrno(int error) {
  return IsRefusedAccess(error) ? ERROR_ACCESS_DENIED : ERROR_PATH_NOT_FOUND;
}

}  // namespace platform::hosterrors
