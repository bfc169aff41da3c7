// The record tables of the registrant and alias sections, and the state that
// the entry parsers share with the registration.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "registration/RegistryFailures.h"
#include "registration/SysInfo.h"

inline constexpr const char* kNotInUse = "Not In Use";
inline constexpr int kTableSlots = 100;

struct ODBCSQLRegistrant {
  std::string DSN;
  std::string Driver;
  std::string Server;
  std::string UseProcForPrepare;
  std::string Database;
  std::string OEMTOANSI;
};

struct ODBCAccessRegistrant {
  std::string Engine;
  std::string DSN;
  std::string Driver;
  std::string DBQ;
  std::string DefaultDir;
  int32_t DriverID = 0;
};

struct VirtualAlias {
  std::string Alias;
  std::string Path;
  std::string Flags;
};

// A table of exactly slots 1 to 100; there is no slot 0.
template <class Record>
class SlotTable {
 public:
  Record& operator[](int slot) { return records_.at(static_cast<size_t>(slot - 1)); }
  const Record& operator[](int slot) const { return records_.at(static_cast<size_t>(slot - 1)); }

 private:
  std::array<Record, kTableSlots> records_{};
};

struct RegistrationStateData {
  SysInfoRef oSysInfo;
  SlotTable<ODBCSQLRegistrant> SQLRegistrantTable;
  SlotTable<ODBCAccessRegistrant> AccessRegistrantTable;
  SlotTable<VirtualAlias> VirtualAliasTable;
  std::string sRegBase;
  std::vector<FailedRegistryWrite> failedRegistryWrites;
};

// The one registration state of the process. Tests reset it with
// `RegistrationState = RegistrationStateData{};`.
extern RegistrationStateData RegistrationState;
