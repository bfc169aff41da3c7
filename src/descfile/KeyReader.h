// The key reader: one value of one section of the description file.
#pragma once

#include <string>

// The trimmed value of `TheValue` in section `StrSearchKey` of the file at
// `descriptionFile`, read anew on every call. A file that cannot be opened
// fails; a missing section ends the program after its message.
std::string SetAppearance(const std::string& descriptionFile, const std::string& StrSearchKey,
                          const std::string& TheValue);

// Ends the program with the message that SetAppearance shows when the file
// at `descriptionFile` has no section `StrSearchKey`, found as it finds one;
// reads no key. Fails as SetAppearance does when the file cannot be opened.
void RequireKeyReaderSection(const std::string& descriptionFile, const std::string& StrSearchKey);
