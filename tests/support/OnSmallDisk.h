// Runs an action in a child process that sees a small disk of its own: a
// tmpfs mounted over a host folder in a mount namespace of the child's own,
// so that neither the test nor the host ever sees it, and it is gone with
// the child. Makes a disk fill up for real, which a file-size limit cannot:
// the machine asks that limit before it writes.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

// What `action` returned, kNoSmallDisk where the host lets the test mount
// no disk (the test then skips), or how the child ended.
inline const std::string kNoSmallDisk = "no small disk";
std::string OutcomeOnSmallDisk(const std::filesystem::path& folder, size_t bytes,
                               const std::function<std::string()>& action);

// Fills the disk that holds `folder` with a file of that name until it
// takes no more bytes.
void FillDisk(const std::filesystem::path& file);
