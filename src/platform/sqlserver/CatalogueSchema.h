// The catalogue's tables and the databases every server has.
#pragma once

#include <cstdint>
#include <string>

#include "platform/runtime/Text.h"

namespace platform::catalogue {

inline constexpr int64_t kBytesPerMB = 1024 * 1024;
inline constexpr int32_t kMasterDeviceMB = 25;
inline constexpr int kCatalogueVersion = 2;

// The databases every server has, with the space they take on the master
// device.
struct SystemDatabase {
  const char* name;
  int32_t sizeMB;
};
inline constexpr SystemDatabase kSystemDatabases[] = {{"master", 17}, {"model", 1}, {"tempdb", 2}};

inline bool IsSystemDatabase(const std::string& name) {
  for (const SystemDatabase& db : kSystemDatabases) {
    if (SameText(name, db.name)) return true;
  }
  return false;
}

// The tables of a new catalogue, and the one a catalogue of the first
// version gains (see CatalogueSchema.cpp).
extern const char* const kSchema;
extern const char* const kDeviceFilesInCreation;

}  // namespace platform::catalogue
