#include "deploy/SourceFolder.h"

#include "platform/files/FileIO.h"
#include "platform/files/Paths.h"

std::string SourceFolderOf(const std::string& recursedir) {
  return platform::ProgramFolder() + "\\" + recursedir;
}

bool StaysInProgramFolder(const std::string& recursedir, const std::string& sourceFolder) {
  if (recursedir.find(':') != std::string::npos) return false;
  if (!recursedir.empty() && (recursedir.front() == '\\' || recursedir.front() == '/'))
    return false;
  return platform::LiesWithin(sourceFolder, platform::ProgramFolder());
}

bool LinkStaysInProgramFolder(const std::string& link) {
  return platform::LiesWithin(link, platform::ProgramFolder());
}

std::optional<std::string> SourceFolderFault(const std::string& recursedir) {
  const std::string folder = SourceFolderOf(recursedir);
  // Looked at in this order, each answer is true of the folder as named: a
  // folder that is not there is not said to lie anywhere.
  if (!platform::FolderExists(folder)) {
    return platform::PathExists(folder) ? "is a file, not a folder." : "cannot be found.";
  }
  if (!StaysInProgramFolder(recursedir, folder))
    return "lies outside the setup program's folder " + platform::ProgramFolder() + ".";
  return std::nullopt;
}
