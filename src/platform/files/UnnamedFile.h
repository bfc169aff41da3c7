// A new file that has no name in its folder until it is given one, whole.
// A process that dies before then leaves nothing behind (the kernel frees
// the file with its last descriptor), so such a file needs neither a
// temporary name, nor a lock to tell it from a dead run's, nor a rename.
// Not every file system makes unnamed files.
#pragma once

#include <sys/types.h>

#include <filesystem>

namespace platform::temporaries {

// How a new unnamed file is made in a folder. Planning sweeps the folder of
// dead runs' temporary files, as for a BesideFile, and learns what the folder
// does to new files: it keeps state of its own, so it is done on one thread;
// the file may then be made on any.
struct UnnamedFilePlan {
  std::filesystem::path folder;
  mode_t mode = 0600;  // the permission bits the file is made with
  bool modeKept = false;
  bool closeReportsErrors = true;
};
// Made with the permission bits `mode` where the umask and the folder keep
// them all (see ModeKept()), else readable and writable by its owner alone.
UnnamedFilePlan PlanUnnamedFile(const std::filesystem::path& folder, mode_t mode = 0600);

class UnnamedFile {
 public:
  // A new file without a name in the folder; check Made(). When it cannot
  // be made (the file system makes no such files, the folder is missing or
  // takes no new entry) errno tells why.
  explicit UnnamedFile(const UnnamedFilePlan& plan);
  explicit UnnamedFile(const std::filesystem::path& folder, mode_t mode = 0600)
      : UnnamedFile(PlanUnnamedFile(folder, mode)) {}
  ~UnnamedFile();  // frees the file unless it was given a name
  UnnamedFile(UnnamedFile&& other) noexcept;
  UnnamedFile& operator=(UnnamedFile&& other) noexcept;
  UnnamedFile(const UnnamedFile&) = delete;
  UnnamedFile& operator=(const UnnamedFile&) = delete;

  bool Made() const { return fd_ >= 0; }
  int Descriptor() const { return fd_; }
  // Whether the file has the mode asked for, so that it needs no fchmod.
  bool ModeKept() const { return modeKept_; }

  // Gives the file the name `target` unless something bears that name
  // already (false with errno EEXIST), closed first where a write error
  // may show only at the close (a network file system). False with errno
  // set; the file is then freed by the destructor.
  bool Name(const std::filesystem::path& target);

 private:
  int fd_ = -1;
  bool modeKept_ = false;
  bool closeReportsErrors_ = true;
};

}  // namespace platform::temporaries
