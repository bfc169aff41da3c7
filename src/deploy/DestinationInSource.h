// A destination folder that lies inside the source tree, left there by an
// earlier run: its files are listed with the source's, and copied into it
// again they would make the tree one level deeper on every run.
#pragma once

#include <map>
#include <string>

class DestinationInSource {
 public:
  // Windows paths of the two folders, without a trailing backslash.
  DestinationInSource(std::string sourceFolder, std::string destFolder);

  // True when the file at `relative` (its path below the source folder)
  // lies inside the destination folder, by whatever name the tree gives it.
  bool Holds(const std::string& relative);

 private:
  bool FolderIsInside(const std::string& relativeFolder);

  std::string sourceFolder_;
  std::string destFolder_;
  bool destExists_;
  std::map<std::string, bool> known_;  // by relative folder: one look each
};
