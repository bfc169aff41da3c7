// Temporary files beside the file they are to replace: a short name of our
// own (".velmora-XXXXXX.tmp", whatever the length of the file's name), and an
// exclusive lock held on the open file for as long as its writer lives. The
// lock is what tells a dead run's leftovers from a live run's file: the
// kernel drops it when the writer's process ends, however it ends.
#pragma once

#include <filesystem>
#include <string>

namespace platform::temporaries {

class BesideFile {
 public:
  // A new, locked temporary file in `folder`; check Made(). When it cannot
  // be made (the folder takes no new entry, the disk is full) errno tells why.
  explicit BesideFile(const std::filesystem::path& folder);
  ~BesideFile();  // removes the file unless it was put in place
  BesideFile(const BesideFile&) = delete;
  BesideFile& operator=(const BesideFile&) = delete;

  bool Made() const { return fd_ >= 0; }
  int Descriptor() const { return fd_; }
  const std::string& Path() const { return path_; }

  // Closes the file where a write error may show only at the close (a
  // network file system) and renames it over `target`, still locked until
  // the rename is done.
  // False with errno set; the file is then removed by the destructor.
  bool PutInPlaceOf(const std::filesystem::path& target);

  // Gives the file the name `target` unless something bears that name
  // already (false with errno EEXIST); the file stays open and locked.
  bool PutWhereNothingIs(const std::filesystem::path& target);

 private:
  int fd_ = -1;
  std::string path_;
  bool placed_ = false;
  bool closeReportsErrors_ = true;
};

// Whether a write error to a file in `folder` may show only when the file
// is closed: true unless the folder lies on a local file system whose close
// reports nothing (ext4, XFS, Btrfs, tmpfs, F2FS).
bool CloseReportsErrors(const std::filesystem::path& folder);

// Closes the descriptor `fd` to learn of write errors (some file systems
// report them only at the close) while a duplicate, which then takes its
// place in `fd`, keeps the file open and its lock held. False with errno set.
bool CloseKeepingTheFile(int& fd);

// Removes from `folder` the temporary files that runs which died while
// writing left behind: names of our form whose lock nobody holds. Swept once
// per folder per run; a BesideFile sweeps its folder before it is made.
void SweepDeadTemporaries(const std::filesystem::path& folder);

// The same, every time it is called: for a program that starts again after
// another one died and must find the folder clean now.
void RemoveDeadTemporaries(const std::filesystem::path& folder);

}  // namespace platform::temporaries
