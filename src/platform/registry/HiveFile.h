// The hive file on disk. Every read and every change holds a lock (flock on
// HKEY_LOCAL_MACHINE.reg.lock beside the hive): a change reads the file,
// alters the tree and replaces the file whole (written beside, flushed to
// disk, renamed over it), so two processes writing at once lose nothing and
// a crash leaves the old file or the new one. A missing hive is made from
// the seed of a new machine.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/registry/HiveModel.h"

namespace platform::registry {

// The hive cannot be read or written. `code` is the registry's result for it
// (ERROR_BADDB for a file that does not parse, ERROR_REGISTRY_IO_FAILED for
// a file that cannot be read or replaced); the message names the file.
class HiveError : public std::runtime_error {
 public:
  HiveError(int32_t code, const std::string& message) : std::runtime_error(message), code_(code) {}
  int32_t Code() const { return code_; }

 private:
  int32_t code_;
};

class HiveFile {
 public:
  explicit HiveFile(std::filesystem::path path) : path_(std::move(path)) {}

  // The hive as it is now.
  std::unique_ptr<RegKey> Read() const;

  // Reads the hive, lets `change` alter it and, when `change` returns true,
  // writes it back, all under one lock. A hive that does not parse is left
  // as it is.
  void Update(const std::function<bool(RegKey&)>& change) const;

 private:
  std::unique_ptr<RegKey> Load(bool& missing) const;
  void Replace(const RegKey& root) const;

  std::filesystem::path path_;
};

// The hive of a new machine: ODBC's list of data sources and IIS's virtual
// roots with their usual defaults. `windowsDirectory` is the machine's
// (C:\WINNT).
std::unique_ptr<RegKey> SeedHive(const std::string& windowsDirectory);

}  // namespace platform::registry
