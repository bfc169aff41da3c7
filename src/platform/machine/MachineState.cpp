// The parts of a new machine that belong to other parts of the machine: the
// registry hive and the SQL Server's catalogue. Both create themselves when
// first opened; opening them here makes the folder complete at first use.
#include "platform/machine/Machine.h"
#include "platform/registry/HiveFile.h"
#include "platform/sqlserver/SQLServerSession.h"

namespace platform {

void CompleteMachineState() {
  const Machine& machine = Machine::Current();
  if (!std::filesystem::exists(machine.HivePath())) registry::HiveFile(machine.HivePath()).Read();
  if (!std::filesystem::exists(machine.CataloguePath())) SQLServerSession session(5000);
}

}  // namespace platform
