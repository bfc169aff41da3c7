#include "deploy/DestinationInSource.h"

#include <utility>

#include "platform/files/FileIO.h"

DestinationInSource::DestinationInSource(std::string sourceFolder, std::string destFolder)
    : sourceFolder_(std::move(sourceFolder)),
      destFolder_(std::move(destFolder)),
      destExists_(platform::FolderExists(destFolder_)) {}

bool DestinationInSource::Holds(const std::string& relative) {
  // A destination made by this copy holds nothing that was listed before
  // it. A file of the source folder itself is the shell's to refuse when
  // the destination is that folder.
  if (!destExists_) return false;
  const size_t cut = relative.find_last_of('\\');
  return cut != std::string::npos && FolderIsInside(relative.substr(0, cut));
}

bool DestinationInSource::FolderIsInside(const std::string& relativeFolder) {
  const auto found = known_.find(relativeFolder);
  if (found != known_.end()) return found->second;
  const size_t cut = relativeFolder.find_last_of('\\');
  const bool inside =
      (cut != std::string::npos && FolderIsInside(relativeFolder.substr(0, cut))) ||
      platform::SameEntry(sourceFolder_ + "\\" + relativeFolder, destFolder_);
  known_.emplace(relativeFolder, inside);
  return inside;
}
