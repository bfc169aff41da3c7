// The copies a caller will ask SHFileOperationA for next, one file each, in
// the order given and by the same Windows paths. While the shell makes one,
// threads of their own write the next ones as unnamed files in their
// folders, so that the shell then only gives each its name: a file still
// gets its name once whole, and a process that dies leaves none of them
// behind. Nothing else changes: a copy is given its name when it is asked
// for, in the order asked, with the shell's own checks and boxes.
//
// A copy is written ahead only into a folder that exists, to a name that is
// missing, from a regular file, all named as written. The shell makes a copy
// itself, as without this, when none was written ahead, when the source it
// finds is not the file read then or has changed since (its size, mode or
// times), or when the destination is not missing in that folder; the copies
// written ahead are then freed first, so that they take no room on the
// disk from it.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/UnnamedFile.h"

namespace platform {

class CopiesAhead {
 public:
  struct Copy {
    std::string from;  // Windows paths, as pFrom and pTo name them
    std::string to;
  };
  // One at a time: the shell serves the newest.
  explicit CopiesAhead(std::vector<Copy> copies);
  ~CopiesAhead();  // waits for its threads; what was not asked for is freed
  CopiesAhead(const CopiesAhead&) = delete;
  CopiesAhead& operator=(const CopiesAhead&) = delete;

  class Work;

 private:
  std::unique_ptr<Work> work_;
};

namespace copiesahead {

// A copy written ahead: its unnamed file, what its source was when it was
// read, and the host folder the file was made in.
struct Written {
  temporaries::UnnamedFile file;
  struct stat source {};
  std::filesystem::path folder;
};

// For the shell, at each copy it is asked for: the copy written ahead for
// `from` and `to`, when they are the next ones announced (else nothing,
// and the announced copies wait for theirs).
std::optional<Written> Take(std::string_view from, std::string_view to);

// For the shell, before it writes a copy itself: frees what was written
// ahead; the shell writes those copies itself too.
void FreeAhead();

// For the shell, once it made folders: copies into a folder that was
// missing are written ahead after all.
void FoldersMade();

// Whether `written` is still the copy of `source` (as the shell found it
// now) for a new file in `folder`.
bool StillFits(const Written& written, const struct stat& source,
               const std::filesystem::path& folder);

}  // namespace copiesahead
}  // namespace platform
