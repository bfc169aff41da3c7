// Writing the server's machine name into the installed web and script files.
#pragma once

#include <string>

class frmInstaller;

// Rewrites one file with every occurrence of the placeholder (key replacee of
// [Server Name Replacee] in the description file that `installer` names now)
// replaced by the machine name; its attributes are cleared first. A file that
// cannot be read, cleared or written fails; it then keeps its old contents,
// never half written.
void ReplaceServerNameInFile(frmInstaller& installer, const std::string& path);

// Replaces, left to right, each occurrence of `sought` in `text` by
// `replacement`; an inserted replacement is never searched again. Linear in
// the size of the text. Nothing happens when `sought` is empty or equals
// `replacement`.
void ReplaceAllText(std::string& text, std::string sought, std::string replacement);

// Deletes a file; every failure is suppressed and leaves the file as it was.
void DeleteFileQuiet(const std::string& path);
