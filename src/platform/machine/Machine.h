// The machine folder: all state of the machine lives in one folder,
// VELMORA_MACHINE (default ~/.local/share/velmora/machine), created complete
// at first use with machine.ini, drive_c (C:\WINNT\System32,
// C:\MSSQL\DATA\MASTER.DAT), the registry hive and the SQL Server catalogue.
#pragma once

#include <filesystem>
#include <string>

#include "platform/files/MachinePlace.h"

namespace platform {

class Machine {
 public:
  // The machine of this process: opened (and created when missing) at first
  // use from VELMORA_MACHINE. A malformed machine.ini fails with a Failure
  // whose description names the file and the line.
  static Machine& Current();

  // Tests: use the machine folder `folder` from now on (created when missing).
  static void UseFolder(const std::filesystem::path& folder);

  // The program: the machine of VELMORA_MACHINE is opened when a room below
  // first asks for it (MachinePlace::Current()), as a failure to open it is
  // then shown the way every other failure is.
  static void OpenOnFirstUse();

  const std::filesystem::path& Folder() const { return folder_; }
  const MachineSettings& Settings() const { return settings_; }
  std::filesystem::path HivePath() const { return folder_ / "HKEY_LOCAL_MACHINE.reg"; }
  std::filesystem::path CataloguePath() const { return folder_ / "sqlserver.db"; }

  explicit Machine(std::filesystem::path folder);

 private:
  std::filesystem::path folder_;
  MachineSettings settings_;
};

// Reads the settings file `ini` over the defaults already in `settings`; a
// relative drive folder lies in `folder`. Reads only: nothing is created. A
// malformed file fails with a Failure whose description names the file and
// the line.
void ReadMachineSettings(const std::filesystem::path& folder, const std::filesystem::path& ini,
                         MachineSettings& settings);

// Makes the registry hive and the SQL Server's catalogue of the current
// machine when they do not exist yet, so a new machine folder is complete
// from its first use.
void CompleteMachineState();

}  // namespace platform
