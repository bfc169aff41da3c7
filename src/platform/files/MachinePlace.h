// The machine as the rooms below the machine room see it: its folder and its
// settings (drives, folders, batch interpreter, computer name).
//
// The machine room (platform/machine/) reads machine.ini, makes the folder
// and completes it with the registry hive and the SQL Server's catalogue, so
// it lies above the registry and the SQL Server; those and the file system
// need only the settings it read. So the machine room fills this place when
// it opens a machine, and the rooms below read it here: the dependency runs
// one way, and no room below knows how a machine is made. A process that
// reads the place before it opens a machine gets the one its opener (set by
// the machine room when the program starts) opens at first use, as the
// program always has.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace platform {

struct MachineSettings {
  std::string computerName;                      // empty: from the host name
  std::string windowsDirectory = "C:\\WINNT";
  std::string sqlDataDirectory = "C:\\MSSQL\\DATA";
  bool sqlServerRunning = true;
  std::string batchInterpreter = "/bin/sh";
  // Drive letter (upper case) -> host folder. C: and Z: are always present
  // (C: is drive_c/ of the machine folder, Z: is /) unless the ini overrides.
  std::map<char, std::filesystem::path> drives;
};

class MachinePlace {
 public:
  // The machine of this process. When none is open yet, the opener opens
  // one; without an opener that is a fault of the program's start.
  static const MachinePlace& Current();

  // The machine room: the machine now open, and how to open one at first use.
  static void Open(MachinePlace place);
  static void SetOpener(void (*opener)());

  MachinePlace(std::filesystem::path folder, MachineSettings settings, std::string computerName)
      : folder_(std::move(folder)), settings_(std::move(settings)),
        computerName_(std::move(computerName)) {}

  const std::filesystem::path& Folder() const { return folder_; }
  const MachineSettings& Settings() const { return settings_; }
  // The name the machine answers to: the setting, else the host name's.
  const std::string& ComputerName() const { return computerName_; }
  std::filesystem::path HivePath() const { return folder_ / "HKEY_LOCAL_MACHINE.reg"; }
  std::filesystem::path CataloguePath() const { return folder_ / "sqlserver.db"; }

 private:
  std::filesystem::path folder_;
  MachineSettings settings_;
  std::string computerName_;
};

}  // namespace platform
