#include "wizard/DescriptionFileChecks.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "deploy/ServerNameStep.h"
#include "deploy/SourceFolder.h"
#include "descfile/KeyLookup.h"
#include "descfile/KeyReader.h"
#include "descfile/SectionWalker.h"
#include "lister/FileLister.h"
#include "lister/SetupState.h"

namespace {

constexpr char kReplacee[] = "Server Name Replacee";

// True when the source tree that the file at `path` names holds a file that
// step 13 will rewrite: listed as step 7 lists it (no link out of the
// program's folder followed), so with the same files.
bool SourceTreeHoldsRewrittenFile(const std::string& path) {
  const std::string recursedir = SetAppearance(path, "appearance", "recursedir");
  if (SourceFolderFault(recursedir)) return false;  // nothing is installed from it
  // The lister appends to the found-file list, which step 7 expects empty.
  std::vector<std::string> kept = std::exchange(SetupState.colFoundFiles, {});
  ListFilesRecursive(SourceFolderOf(recursedir) + "\\", {}, LinkStaysInProgramFolder);
  const bool holds = std::any_of(SetupState.colFoundFiles.begin(), SetupState.colFoundFiles.end(),
                                 IsRewrittenKind);
  SetupState.colFoundFiles = std::move(kept);
  return holds;
}

}  // namespace

std::optional<std::string> DescriptionFileRefusal(const std::string& path) {
  if (const std::optional<std::string> fault = DescriptionFileFault(path))
    return "The Description File " + path + " " + *fault;
  const std::string recursedir = SetAppearance(path, "appearance", "recursedir");
  if (const std::optional<std::string> fault = SourceFolderFault(recursedir)) {
    return "The source folder " + SourceFolderOf(recursedir) + " that the Description File " +
           path + " names " + *fault;
  }
  return std::nullopt;
}

void RequireSectionsOfTheSteps(const std::string& path) {
  // Steps 9 to 12.
  for (const char* section :
       {"SQL Devices", "SQL Databases", "ODBC SQL Registrants", "ODBC Access Registrants"})
    RequireWalkedSection(path, section);
  // Step 13 reads its section with the key reader, once per file it
  // rewrites. The tree is listed only when the section is not there.
  if (!KeyIfFileServes(path, kReplacee, "replacee") && SourceTreeHoldsRewrittenFile(path))
    RequireKeyReaderSection(path, kReplacee);
  // Step 14.
  RequireWalkedSection(path, "Virtual Aliases");
  // Step 15 reports a missing [Batches] itself and goes on.
}
