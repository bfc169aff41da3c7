// The source tree of step 7: the folder that key recursedir of [appearance]
// names inside the program's folder, and whether it can be copied from.
#pragma once

#include <optional>
#include <string>

// The program's folder, a backslash and `recursedir`: the source folder as
// step 7 records it in SetupState.sSourceFolder.
std::string SourceFolderOf(const std::string& recursedir);

// recursedir names a folder inside the program's folder. A drive, an
// absolute path, or a climb that ends outside it (with ".." or through a
// link) names none, and is taken as a source that is not there: else a
// description file could copy any folder of the host into the destination
// and have its files started as batches.
bool StaysInProgramFolder(const std::string& recursedir, const std::string& sourceFolder);

// True for a link of the source tree whose target lies inside the program's
// folder: only such a link is followed, else a kit could install any file
// of the host (a link to /etc) into the web site.
bool LinkStaysInProgramFolder(const std::string& link);

// Why the source folder that `recursedir` names cannot be copied from, in
// words that follow the folder's name ("cannot be found.", "lies outside the
// setup program's folder C:\Kit."); nothing when it can.
std::optional<std::string> SourceFolderFault(const std::string& recursedir);
