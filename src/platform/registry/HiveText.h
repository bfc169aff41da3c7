// The hive's text: REGEDIT4, the format Windows' registry editor exports and
// imports. Windows-1252 bytes, CR LF line ends, "REGEDIT4" first, then one
// [HKEY_LOCAL_MACHINE\...] section per key with its values (a key that holds
// nothing of its own but keys below it is made by their sections):
//   "name"="text"          REG_SZ (\\ and \" escaped)
//   "name"=dword:0000000a  REG_DWORD
//   "name"=hex(7):41,00,.. any other type (hex: for REG_BINARY)
//   @=...                  the key's default value
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/registry/HiveModel.h"

namespace platform::registry {

// A hive whose text does not parse. The message names the file and the line.
class HiveFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr std::string_view kRootName = "HKEY_LOCAL_MACHINE";

// Reads a hive's text; `fileName` only names the file in error messages.
// Lines may end in CR LF or LF (a hive edited on this host). Blank lines and
// lines beginning with ';' are passed over.
std::unique_ptr<RegKey> ParseHive(std::string_view text, const std::string& fileName);

// The hive's text, as the registry editor would export it, less the sections
// of keys that hold nothing but keys below them.
std::string FormatHive(const RegKey& root);

}  // namespace platform::registry
