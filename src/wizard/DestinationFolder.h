// What the first page accepts as the destination folder.
#pragma once

#include <string_view>

// True for an absolute path "X:\..." (or "X:/...") or a bare drive "X:" (its
// root, kept so, for "X:", "\" and a name make "X:\name") on a drive of the
// machine that can be reached, short enough that the folder can still be
// searched for what is installed in it. Anything else would fail file by
// file, each with its own box, and still end in the completion message.
bool IsInstallableFolder(std::string_view folder);
