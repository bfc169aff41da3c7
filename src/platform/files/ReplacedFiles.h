// The file a rename replaces is freed by whoever drops the last hold on it.
// On a file system that discards freed blocks at once (ext4 mounted with
// "discard"), that is a wait for the disk of a fifth of a millisecond or
// more; the window's thread, renaming file after file, would wait it each
// time. A file about to be replaced is therefore held open across the rename
// and let go afterwards on a thread of its own, which then does the freeing.
#pragma once

#include <filesystem>

namespace platform::replacedfiles {

// A hold on what `target` names now (the name itself when it is a link);
// -1 when nothing is there, it cannot be held or it is larger than 1 MB,
// which only leaves the freeing to the rename.
int Hold(const std::filesystem::path& target);

// Lets go of a hold from Hold on a thread of its own. At most a few dozen
// holds wait at once: beyond that the caller waits for the oldest to be let
// go, so the room that replaced files keep stays small (32 MB at the most).
void LetGo(int held);

}  // namespace platform::replacedfiles
