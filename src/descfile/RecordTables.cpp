#include "descfile/RecordTables.h"

// Only the marker fields are written: the other fields of a free slot mean
// nothing to any reader.
void InitODBCArrays(RegistrationStateData& state) {
  for (int slot = 1; slot <= kTableSlots; ++slot) {
    state.SQLRegistrantTable[slot].DSN = kNotInUse;
    state.AccessRegistrantTable[slot].DSN = kNotInUse;
    state.VirtualAliasTable[slot].Alias = kNotInUse;
  }
}
