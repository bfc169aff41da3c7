// Failures and the end of the program.
//
// A failure is what the program's runtime raises when an operation cannot be
// done: a number, a source and a description, as the program's users know
// them from message boxes. Code that must go on after a failure catches
// `Failure` where it must, and nowhere else.
//
// Ending the program is not a failure: `ProgramEnd` derives from nothing the
// program catches, so it passes every `catch (const Failure&)` and every
// `catch (const std::exception&)`. Program code never writes `catch (...)`.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace platform {

// Numbers of the failures that the runtime itself raises.
enum RuntimeError : int32_t {
  kInvalidProcedureCall = 5,  // "Invalid procedure call or argument"
  kOverflow = 6,              // "Overflow"
  kTypeMismatch = 13,         // "Type mismatch"
  kFileNotFound = 53,         // "File not found"
  kFileAlreadyOpen = 55,      // "File already open"
  kDiskFull = 61,             // "Disk full"
  kPermissionDenied = 70,     // "Permission denied"
  kPathFileAccessError = 75,  // "Path/File access error"
  kPathNotFound = 76,         // "Path not found"
};

class Failure : public std::exception {
 public:
  Failure(int32_t number, std::string source, std::string description);

  int32_t Number() const { return number_; }
  const std::string& Source() const { return source_; }
  // Windows-1252 text, shown as it stands in the message box.
  const std::string& Description() const { return description_; }
  const char* what() const noexcept override { return description_.c_str(); }

 private:
  int32_t number_;
  std::string source_;
  std::string description_;
};

// The standard description of a runtime failure number;
// "Application-defined or object-defined error" for numbers it does not know.
std::string RuntimeErrorDescription(int32_t number);

// The application's title, which the program sets when it starts: the source
// of the failures the machine raises on its own, and the title of its message
// boxes (App().title is this same setting). The machine knows no program.
std::string& ApplicationTitle();

// Raises the runtime failure `number` with its standard description.
[[noreturn]] void RaiseRuntimeFailure(int32_t number,
                                      const std::string& source = ApplicationTitle());

// Thrown by EndProgram() on backends that cannot exit the process (the
// scripted backend of the tests). Deliberately not a std::exception.
struct ProgramEnd {
  int exitCode = 0;
};

}  // namespace platform
