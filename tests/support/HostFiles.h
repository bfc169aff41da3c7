// Reading host files whole, for tests that check bytes left on the machine.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// The bytes of a host file; empty when it cannot be read.
inline std::string ReadHostFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}
