/*
 * Builds the runtime's failures with their standard texts: RaiseRuntimeFailure looks up a number's
 * text in RuntimeErrorDescription and throws a Failure carrying it, with the application title as
 * source unless the caller passes another.
 */
#include "platform/runtime/Failure.h"

#include <utility>

namespace platform {

Failure::Failure(int32_t number, std::string source, std::string description)
    : number_(number), source_(std::move(source)), description_(std::move(description)) {}

std::string RuntimeErrorDescription(int32_t number) {
  // The standard texts of the runtime failures, as message boxes show them.
  switch (number) {
    case 3: return "Return without GoSub";
    case 5: return "Invalid procedure call or argument";
    case 6: return "Overflow";
    case 7: return "Out of memory";
    case 9: return "Subscript out of range";
    case 11: return "Division by zero";
    case 13: return "Type mismatch";
    case 52: return "Bad file name or number";
    case 53: return "File not found";
    case 54: return "Bad file mode";
    case 55: return "File already open";
    case 57: return "Device I/O error";
    case 58: return "File already exists";
    case 61: return "Disk full";
    case 62: return "Input past end of file";
    case 67: return "Too many files";
    case 68: return "Device unavailable";
    case 70: return "Permission denied";
    case 71: return "Disk not ready";
    case 75: return "Path/File access error";
    case 76: return "Path not found";
    case 91: return "Object variable or With block variable not set";
    case 94: return "Invalid use of Null";
    default: return "Application-defined or object-defined error";
  }
}

// A single string for the whole process, made on first use; callers assign through the returned
// reference, and each later default source reads the new text.
std::string& ApplicationTitle() {
  static std::string title;
  return title;
}

// The description always comes from the table, so a caller that needs its own text constructs a
// Failure directly.
void RaiseRuntimeFailure(int32_t number, const std::string& source) {
  throw Failure(number, source, RuntimeErrorDescription(number));
}

}  // namespace platform
