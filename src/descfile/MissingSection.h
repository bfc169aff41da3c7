// The message of a section that the description file lacks, shared by the
// key reader and the section walker.
#pragma once

#include <string_view>

// Shows "Initialization Failure: <name> Not found" and ends the program when
// the box is closed. `shownName` is shown as given (callers pass it in upper case).
[[noreturn]] void AbortForMissingSection(std::string_view shownName);
