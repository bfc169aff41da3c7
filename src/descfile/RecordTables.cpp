#include "descfile/RegistrationState.h"
#include "wizard/frmInstaller.h"

// Frees every slot of the three tables. Only the marker fields are written:
// the other fields of a free slot mean nothing to any reader.
void frmInstaller::InitODBCArrays() {
  for (int slot = 1; slot <= kTableSlots; ++slot) {
    RegistrationState.SQLRegistrantTable[slot].DSN = kNotInUse;
    RegistrationState.AccessRegistrantTable[slot].DSN = kNotInUse;
    RegistrationState.VirtualAliasTable[slot].Alias = kNotInUse;
  }
}
