// A throwaway machine for one fuzzing process: a fresh machine folder in the
// temporary folder, made once for all inputs, and the scripted window system,
// so that no target needs a display. The folder is removed when the process
// ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class FuzzMachine {
 public:
  FuzzMachine();
  ~FuzzMachine();
  FuzzMachine(const FuzzMachine&) = delete;
  FuzzMachine& operator=(const FuzzMachine&) = delete;

  const std::filesystem::path& Folder() const { return folder_; }

  // Writes a description file of these bytes into the kit folder and
  // returns its Windows path.
  std::string WriteDescriptionFile(std::string_view bytes) const;

  // Puts the registry hive back as the new machine had it, so that what one
  // input registered does not grow the hive for every later input.
  void RestoreHive() const;

  // A fresh scripted window system, so that the message boxes of one input
  // are not kept for the rest of the run.
  static void FreshWindowSystem();

 private:
  std::filesystem::path folder_;
  std::string newHive_;
};

// The parts of an input separated by NUL bytes: the first `count - 1` parts,
// and all the rest as the last part (missing parts are empty).
std::vector<std::string_view> InputParts(const uint8_t* data, size_t size, size_t count);
