// Files on the machine, by Windows path. Failures are the runtime's own:
// 53 "File not found", 76 "Path not found", 75 "Path/File access error",
// and Windows' 5 "Access is denied." for a refused access (HostErrors.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// Which bytes end a line of a text file.
enum class LineEnds {
  CrOrCrLf,     // CR or CR LF; a lone LF is an ordinary character
  CrCrLfOrLf,   // also a lone LF, for files that may have been written on Linux
};

// Reads a text file line by line. By default a line ends at CR or CR LF and a
// lone LF is an ordinary character. The last line needs no line end.
class LineReader {
 public:
  explicit LineReader(std::string_view windowsPath,
                      LineEnds ends = LineEnds::CrOrCrLf);  // fails as above
  // Reads no more than the first `headBytes` bytes of the file, whatever its
  // size; a line that this bound cuts is not returned.
  LineReader(std::string_view windowsPath, LineEnds ends, size_t headBytes);
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // False at the end of the file; otherwise the next line, without its end.
  bool ReadLine(std::string& line);
  bool AtEnd() const;
  void Close();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Reading takes regular files only, by lines (a description file) up to
// 256 MB, whole of any size: anything else (a folder, a pipe, a device, a
// larger file by lines) fails with 75.
std::string ReadWholeFile(std::string_view windowsPath);
// Writes the file whole; never leaves it half written (write beside under a
// short temporary name, rename). Where the folder takes no new entry an
// existing file is written in place, its new length taken on the disk before
// an old byte is touched, so a full disk leaves it as it was.
void WriteWholeFile(std::string_view windowsPath, std::string_view bytes);
void DeleteFile(std::string_view windowsPath);      // a file only, never a folder
int64_t FileLength(std::string_view windowsPath);   // in bytes
bool FolderExists(std::string_view windowsPath);
bool PathExists(std::string_view windowsPath);
// Makes the folder, and every folder above it that is missing; true when it
// then exists and this process may make new entries in it.
bool MakeFolderForNewEntries(std::string_view windowsPath);
// True when both paths name one existing file or folder (the same device
// and inode), by whatever names: another letter case, a link, a second drive.
bool SameEntry(std::string_view windowsPath, std::string_view otherWindowsPath);
void MakeFolder(std::string_view windowsPath);      // one level; the parent must exist

// Attributes as Windows keeps them (FILE_ATTRIBUTE_*): read-only is the
// host's write permission; hidden, system and archive live in user.DOSATTRIB.
uint32_t GetFileAttributes(std::string_view windowsPath);  // fails as above
void SetFileAttributes(std::string_view windowsPath, uint32_t attributes);

}  // namespace platform
