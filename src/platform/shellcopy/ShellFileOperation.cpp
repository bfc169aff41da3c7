#include "platform/shellcopy/ShellFileOperation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <system_error>

#include "platform/files/BesideTemporary.h"
#include "platform/files/DosAttributes.h"
#include "platform/files/HostNames.h"
#include "platform/files/InPlaceWrite.h"
#include "platform/files/MachinePlace.h"
#include "platform/files/TestPoints.h"
#include "platform/files/UnnamedFile.h"
#include "platform/runtime/Failure.h"
#include "platform/shellcopy/CopiesAhead.h"
#include "platform/shellcopy/CopyContents.h"
#include "platform/window/Window.h"

namespace {

namespace fs = std::filesystem;
using platform::hostnames::LastEntry;
using platform::shellcopy::CopyRange;
using platform::shellcopy::WriteNewCopy;

DWORD Win32ErrorOf(int error) {
  switch (error) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case ENOSPC:
    case EFBIG: return ERROR_DISK_FULL;
    default: return ERROR_ACCESS_DENIED;
  }
}

// A folder that could not be made: refused (no right to make it, a
// read-only disk), the disk full, or else a path that leads nowhere.
DWORD FolderErrorOf(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS: return ERROR_ACCESS_DENIED;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    default: return ERROR_PATH_NOT_FOUND;
  }
}

// The shell's own text for an error, as its error box shows it.
std::string ShellErrorText(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND: return "The system cannot find the file specified.";
    case ERROR_PATH_NOT_FOUND: return "The system cannot find the path specified.";
    case ERROR_DISK_FULL: return "There is not enough space on the disk.";
    case DE_SAMEFILE: return "The source and destination file names are the same.";
    default: return "Access is denied.";
  }
}

// A folder that takes no new entry while the destination in it is
// writable: the destination is written in place. The temporary file's
// guarantee is lost there, but the copy is made, as the shell makes it, and
// the room for the new bytes is taken before an old byte is touched, so a
// full disk leaves the destination as it was. A read-only destination is
// made writable first, as the shell overwrites one when told not to ask.
DWORD CopyInPlace(int from, const struct stat& sourceStat, const fs::path& destination) {
  struct stat destStat;
  if (::stat(destination.c_str(), &destStat) != 0 || !S_ISREG(destStat.st_mode))
    return ERROR_ACCESS_DENIED;  // nothing to write in place of
  const mode_t oldMode = destStat.st_mode & 07777;
  const bool madeWritable = (oldMode & S_IWUSR) == 0;
  if (madeWritable) ::chmod(destination.c_str(), oldMode | S_IWUSR);
  int to = ::open(destination.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (to < 0) {
    const int openErrno = errno;
    if (madeWritable) ::chmod(destination.c_str(), oldMode);
    return Win32ErrorOf(openErrno);
  }
  bool copied = ::fstat(to, &destStat) == 0 &&
                platform::inplace::Rewrite(to, destStat.st_size, sourceStat.st_size,
                                           [&](off_t offset, off_t length) {
                                             return CopyRange(from, to, offset, length);
                                           });
  int copyErrno = errno;
  const timespec times[2] = {sourceStat.st_atim, sourceStat.st_mtim};
  copied = copied && ::fchmod(to, sourceStat.st_mode & 07777) == 0 && ::futimens(to, times) == 0;
  if (copied) platform::dosattrib::Write(to, platform::dosattrib::Read(from));
  if (!copied && madeWritable) ::fchmod(to, oldMode);
  if (::close(to) != 0 && copied) {
    copied = false;
    copyErrno = errno;
  }
  return copied ? 0 : Win32ErrorOf(copyErrno);
}

// A destination known missing in an existing folder is written as an
// unnamed file and given its name once whole: nothing to lock, rename or
// sweep after a kill. Nothing when this way cannot make the copy (the file
// system makes no unnamed files, the folder is gone or takes no new entry,
// the name appeared meanwhile): the copy is then made beside, which makes
// missing folders, replaces a file, or decides the error.
std::optional<DWORD> CopyUnnamed(int from, const struct stat& sourceStat,
                                 const fs::path& destination) {
  platform::temporaries::UnnamedFile file(destination.parent_path(), sourceStat.st_mode & 07777);
  if (!file.Made()) return std::nullopt;
  if (!WriteNewCopy(from, sourceStat, file.Descriptor(), file.ModeKept()))
    return Win32ErrorOf(errno);
  platform::testpoints::ReachedCopyWritten();
  if (!file.Name(destination)) return std::nullopt;
  return 0;
}

// Copies one host file; 0 or the Windows error code. Per file it asks the
// kernel for little more than cp does: attributes and times go through the
// open files, and the folders are made only when the new file cannot be
// made for want of them.
// What resolving the two paths learnt of them spares a look of its own: a
// regular file (no link) needs no second look, nor a name known missing.
DWORD CopyOneFile(const fs::path& source, const LastEntry& sourceEntry, fs::path destination,
                  const LastEntry& destinationEntry,
                  std::optional<platform::copiesahead::Written> writtenAhead) {
  struct stat sourceStat;
  if (sourceEntry.known && sourceEntry.exists && S_ISREG(sourceEntry.st.st_mode)) {
    sourceStat = sourceEntry.st;
  } else if (::stat(source.c_str(), &sourceStat) != 0) {
    return Win32ErrorOf(errno);
  }
  // Only a regular file is copied: a pipe's open would wait for a writer.
  if (!S_ISREG(sourceStat.st_mode)) return ERROR_ACCESS_DENIED;

  // What the destination names: what resolving saw of a file (no link) or
  // of nothing, else a look of its own; a folder takes the source's name.
  struct stat destStat = destinationEntry.st;
  bool destinationExists = destinationEntry.exists;
  if (!destinationEntry.known ||
      (destinationEntry.exists && !S_ISREG(destinationEntry.st.st_mode))) {
    destinationExists = ::stat(destination.c_str(), &destStat) == 0;
    if (destinationExists && S_ISDIR(destStat.st_mode)) {
      destination /= source.filename();
      destinationExists = ::stat(destination.c_str(), &destStat) == 0;
    }
  }
  // A file copied onto itself, under whatever name the destination gives
  // it: the shell refuses it and touches nothing. Written beside it would
  // come to no harm, but in place it would be emptied before it was read.
  if (destinationExists && destStat.st_dev == sourceStat.st_dev &&
      destStat.st_ino == sourceStat.st_ino)
    return DE_SAMEFILE;

  // A copy written ahead of a source unchanged since needs only its name.
  if (writtenAhead && destinationEntry.known && !destinationEntry.exists &&
      platform::copiesahead::StillFits(*writtenAhead, sourceStat, destination.parent_path())) {
    platform::testpoints::ReachedCopyWritten();
    if (writtenAhead->file.Name(destination)) return 0;
  }
  writtenAhead.reset();
  platform::copiesahead::FreeAhead();

  int from = ::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (from < 0) return Win32ErrorOf(errno);
  // A destination missing in its folder is written unnamed; when that way
  // cannot make the copy, the source is read again from its start below.
  auto unnamedFirst = [&]() -> std::optional<DWORD> {
    const std::optional<DWORD> unnamed = CopyUnnamed(from, sourceStat, destination);
    if (unnamed) return unnamed;
    if (::lseek(from, 0, SEEK_SET) != 0) return Win32ErrorOf(errno);
    return std::nullopt;
  };
  if (destinationEntry.known && !destinationEntry.exists) {
    if (const std::optional<DWORD> done = unnamedFirst()) {
      ::close(from);
      return *done;
    }
  }
  // Beside the destination, then renamed over it: the final name never
  // stands for half a file, and a read-only destination is replaced whole.
  const fs::path folder = destination.parent_path();
  std::optional<platform::temporaries::BesideFile> temporary(std::in_place, folder);
  if (!temporary->Made() && errno == ENOENT) {
    std::error_code folderError;
    const bool folderMade = fs::create_directories(folder, folderError);
    if (folderError) {
      ::close(from);
      return FolderErrorOf(folderError.value());
    }
    platform::copiesahead::FoldersMade();
    // The destination is missing in the folder just made: unnamed too, so
    // that the first file of each new folder, like the others, leaves
    // nothing behind when the program is killed while writing it.
    if (folderMade) {
      if (const std::optional<DWORD> done = unnamedFirst()) {
        ::close(from);
        return *done;
      }
    }
    temporary.emplace(folder);
  }
  if (!temporary->Made()) {
    const int madeErrno = errno;
    DWORD error = madeErrno == EACCES || madeErrno == EPERM
                      ? CopyInPlace(from, sourceStat, destination)
                      : Win32ErrorOf(madeErrno);
    ::close(from);
    return error;
  }
  bool copied = WriteNewCopy(from, sourceStat, temporary->Descriptor());
  int copyErrno = errno;
  ::close(from);
  if (copied) platform::testpoints::ReachedCopyWritten();
  if (copied && !temporary->PutInPlaceOf(destination)) {
    copied = false;
    copyErrno = errno;
  }
  return copied ? 0 : Win32ErrorOf(copyErrno);
}

}  // namespace

int SHFileOperationA(SHFILEOPSTRUCTA* lpFileOp) {
  if (lpFileOp == nullptr || lpFileOp->pFrom == nullptr || lpFileOp->pTo == nullptr ||
      lpFileOp->wFunc != FO_COPY)
    return ERROR_INVALID_PARAMETER;
  lpFileOp->fAnyOperationsAborted = FALSE;
  // The lists end with two NULs; the first entry is the one file to copy.
  const std::string from = lpFileOp->pFrom;
  const std::string to = lpFileOp->pTo;
  const bool showErrors = (lpFileOp->fFlags & FOF_NOERRORUI) == 0;
  std::optional<platform::copiesahead::Written> writtenAhead =
      platform::copiesahead::Take(from, to);
  const auto& drives = platform::MachinePlace::Current().Settings().drives;

  DWORD error = 0;
  fs::path source, destination;
  LastEntry sourceEntry, destinationEntry;
  try {
    source = platform::hostnames::Resolve(drives, from, &sourceEntry);
    destination = platform::hostnames::Resolve(drives, to, &destinationEntry,
                                               platform::hostnames::LastName::kMostlyNew);
  } catch (const platform::Failure&) {
    error = ERROR_PATH_NOT_FOUND;  // an unknown drive or a relative path
  }

  if (error == 0 && (lpFileOp->fFlags & FOF_NOCONFIRMATION) == 0) {
    struct stat st;
    if (::stat(destination.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
      int answer = platform::MsgBox(
          "This folder already contains a file called '" +
              platform::hostnames::AnsiName(destination.filename().string()) +
              "'.\rWould you like to replace the existing file?",
          platform::MB_YESNO | platform::MB_ICONQUESTION, std::string_view("Confirm File Replace"));
      if (answer != platform::IDYES) {
        lpFileOp->fAnyOperationsAborted = TRUE;
        return ERROR_CANCELLED;
      }
    }
  }

  if (error == 0)
    error =
        CopyOneFile(source, sourceEntry, destination, destinationEntry, std::move(writtenAhead));
  if (error != 0 && showErrors && ShowCopyError(from, error)) {
    // Cancel stops the operation, as the shell reports a stop of its own.
    lpFileOp->fAnyOperationsAborted = TRUE;
    return ERROR_CANCELLED;
  }
  return static_cast<int>(error);
}

bool ShowCopyError(std::string_view from, DWORD error) {
  std::string name(from);
  size_t cut = name.find_last_of("\\/");
  if (cut != std::string::npos) name = name.substr(cut + 1);
  return platform::MsgBox("Cannot copy " + name + ": " + ShellErrorText(error),
                          platform::MB_OKCANCEL | platform::MB_ICONERROR,
                          std::string_view("Error Copying File")) == platform::IDCANCEL;
}
