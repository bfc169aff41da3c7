// The files of devices. A new device's file is made under a temporary name
// beside its place, locked for as long as the process adding the device
// lives, and recorded in the catalogue by its identity before it ever bears
// its own name. So a file that a killed process left behind is always known
// for the server's own: under its temporary name, or under its device's name
// with the identity the catalogue holds. A file of someone else's that lies
// where a device would go never has that identity, and is never removed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/files/BesideTemporary.h"

namespace platform {

// What tells one file from every other on the host.
struct FileIdentity {
  int64_t device = 0;
  int64_t inode = 0;
  int64_t bytes = 0;
};

// 5123, quoting the operating system's error as the server quotes it.
[[noreturn]] void RaiseCreateFileError(int error, const std::string& location);

// Creates a file, sparse, `bytes` long, where nothing is. The errno of the
// failure, 0 on success.
int CreateSparseFile(const std::filesystem::path& hostPath, int64_t bytes);

class NewDeviceFile {
 public:
  // Makes the file, sparse, `bytes` long, beside `place` under a temporary
  // name. Fails with 5123 quoting `location` (the Windows path).
  NewDeviceFile(const std::filesystem::path& place, int64_t bytes, std::string location);
  // Removes the file, under whichever name it has, unless it was kept.
  ~NewDeviceFile();
  NewDeviceFile(const NewDeviceFile&) = delete;
  NewDeviceFile& operator=(const NewDeviceFile&) = delete;

  const std::string& TemporaryPath() const { return file_.Path(); }
  const FileIdentity& Identity() const { return identity_; }

  // Gives the file its place. Fails with 5123 when something bears that
  // name already.
  void Name();
  // The device is on the server: the file stays.
  void Keep() { kept_ = true; }

 private:
  temporaries::BesideFile file_;
  std::filesystem::path place_;
  std::string location_;
  FileIdentity identity_;
  bool named_ = false;
  bool kept_ = false;
};

enum class LeftFile {
  None,     // no file of that identity under that name
  Removed,  // its maker had died; the file is gone now
  Kept,     // its maker still holds it (a device being added right now), or
            // it cannot be removed now
};

// Removes the file at `hostPath` when it is still the one of `identity` and
// the process that made it has ended.
LeftFile RemoveIfLeftBehind(const std::filesystem::path& hostPath, const FileIdentity& identity);

}  // namespace platform
