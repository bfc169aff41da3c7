// The process-wide setup state: what the program learns on the way through
// the wizard and keeps for the rest of the run.
#pragma once

#include <string>
#include <vector>

struct SetupStateData {
  bool iAutoNext = false;           // the sequencer runs the next step at once
  std::string sDestFolder;          // destination folder, upper case (step 1)
  std::string sSourceFolder;        // program folder + recursedir (step 7)
  std::string sMachineName;         // GetComputerNameA (step 1)
  std::string sSQLLogin;            // steps 3 and 5
  std::string sSQLPassword;         // never shown, logged or stored
  std::string sSQLDataDir;          // folder of MASTER.DAT (step 8)
  std::vector<std::string> colFoundFiles;  // filled by the lister, emptied by each deploying step
  // The files step 7 installed (copied without failure), by their path below
  // the source folder, in the order copied: step 13 rewrites these and no
  // other file of the destination.
  std::vector<std::string> colInstalledFiles;
  unsigned failuresShown = 0;              // a bit per FailureShown kind (FailuresShown.h)
};

// The one setup state of the process. Tests reset it with
// `SetupState = SetupStateData{};`.
extern SetupStateData SetupState;
